#!/bin/sh
# Builds the release from this tree: tessivane_<version>_<arch>.deb (the
# Linux tools), Tessivane-<version>-win32.zip (the Windows programs) and
# SHA256SUMS beside them, in build/release or the folder given.
# Time stamps inside come from the last commit, so that two builds of one
# commit give the same bytes.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build/release"}
mkdir -p "$out"
out=$(cd "$out" && pwd)
# From scratch: a configuration cached by an older tree could differ.
rm -rf "$out/native" "$out/win32"
jobs=$(nproc)
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

# Only the shipped programs are built: the release needs no test.
# Hardened as Debian builds its packages: fortified, read-only relocations.
cmake -S "$root" -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE="-Wl,-z,relro,-z,now"
cmake --build "$out/native" -j "$jobs" --target tessivane-log tessivane-report tessivane-devsim \
  compressed_docs

cmake -S "$root" -B "$out/win32" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s
cmake --build "$out/win32" -j "$jobs" --target tessivane tessivane-report

# CPack makes each package in its build folder; only the package comes out.
package() {
  rm -rf "$out/$1/packages"
  (cd "$out/$1" && cpack -B "$out/$1/packages")
  cp "$out/$1"/packages/*."$2" "$out/"
}
rm -f "$out"/*.deb "$out"/*.zip
package native deb
package win32 zip

cd "$out"
sha256sum -- *.deb *.zip > SHA256SUMS
cat SHA256SUMS
