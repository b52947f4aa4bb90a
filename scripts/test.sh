#!/bin/sh
# Installs what is missing, builds the host and the Windows configurations,
# and runs every test; builds and checks the release (build/release); ends
# with the core and the report benchmarks' figures.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
jobs=$(nproc)

"$root/scripts/install-deps.sh"

# The tree's C and C++ in its one format (.clang-format); vendored code as it came.
cd "$root"
git ls-files '*.c' '*.cpp' '*.h' | grep -v '/vendor/' | xargs clang-format --dry-run --Werror
# Includes point down the layers (the order is stated in the script).
python3 -m scripts.check_layers

cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build/native" -j "$jobs"
ctest --test-dir "$build/native" --output-on-failure --timeout 600 -j 4

cmake -S "$root" -B "$build/win32" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DTESSIVANE_DEVSIM="$build/native/tools/devsim/tessivane-devsim"
cmake --build "$build/win32" -j "$jobs"
# Every unittest class under tests/ is run by a ctest entry of one build or
# the other, the release tests run below excepted.
python3 -m tests.ctest_classes check "$build/native" "$build/win32"

# The Windows tests run under Wine, on this display or a private one.
python3 -m tests.support.wine.session "$build/win32/wineprefix" \
  ctest --test-dir "$build/win32" --output-on-failure --timeout 900 -j 4

# The release: the .deb and the zip, built twice, installed here and purged;
# in a Wine session too, where the zip's programs run. Its licences checked
# against what the build put in; the package's life (install, upgrade,
# remove, purge) in a container booted with systemd.
"$root/scripts/release.sh"
python3 -m tests.support.wine.session "$build/win32/wineprefix" python3 -m unittest -v \
  tests.release.test_release tests.release.test_licences tests.release.test_service_lifecycle

"$build/native/bench/core_benchmark" --benchmark_min_time=0.2
python3 -m bench.report_benchmark
