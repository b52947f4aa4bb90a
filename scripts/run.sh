#!/bin/sh
# Runs the monitor under Wine against the device simulator, as a user without
# the device would try it. --first-run forgets the stored port first, so the
# port prompt shows (pick Com1: the simulator is on COM1).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
jobs=$(nproc)

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/native" -j "$jobs" --target tessivane-devsim
cmake -S "$root" -B "$build/win32" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$build/win32" -j "$jobs" --target tessivane

exec python3 "$root/scripts/run_monitor.py" \
  --simulator "$build/native/tools/devsim/tessivane-devsim" \
  --monitor "$build/win32/app/Tessivane.exe" \
  --workdir "$build/run" "$@"
