#!/bin/sh
# Runs the monitor under Wine against the device simulator, as a user without
# the device would try it. --first-run forgets the stored port first, so the
# port prompt shows (pick Com1: the simulator is on COM1). --linux runs the
# native command tessivane-log instead.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
jobs=$(nproc)

"$root/scripts/install-deps.sh"

# --linux: the native command tessivane-log on this terminal instead, against
# the simulator on a link of its own; the log and readings go to build/run-linux.
if [ "${1:-}" = "--linux" ]; then
  shift
  cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build/native" -j "$jobs" --target tessivane-devsim tessivane-log
  cd "$root"
  exec python3 -m scripts.run_logger --workdir "$build/run-linux" "$@"
fi

cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/native" -j "$jobs" --target tessivane-devsim
cmake -S "$root" -B "$build/win32" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$build/win32" -j "$jobs" --target tessivane

cd "$root"
exec python3 -m scripts.run_monitor \
  --simulator "$build/native/tools/devsim/tessivane-devsim" \
  --monitor "$build/win32/monitor/Tessivane.exe" \
  --workdir "$build/run" "$@"
