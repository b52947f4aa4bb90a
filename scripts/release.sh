#!/bin/sh
# Builds the release from this tree: tessivane_<version>_<arch>.deb (the
# Linux tools), Tessivane-<version>-win32.zip (the Windows programs) and
# SHA256SUMS beside them, in build/release or the folder given; with "deb"
# or "zip" after the folder, only that one.
# The same sources give the same bytes wherever and by whom they are built:
# time stamps inside come from the last commit, and the builder's umask,
# time zone and locale are set here.
set -eu
umask 022
export TZ=UTC LC_ALL=C.UTF-8
unset LANGUAGE
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build/release"}
parts=${2:-"deb zip"}
mkdir -p "$out"
out=$(cd "$out" && pwd)
# From scratch: a configuration cached by an older tree could differ.
rm -rf "$out/native" "$out/win32"
jobs=$(nproc)
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

# CPack makes each package in its build folder; only the package comes out.
package() {
  rm -rf "$out/$1/packages"
  (cd "$out/$1" && cpack -B "$out/$1/packages")
  cp "$out/$1"/packages/*."$2" "$out/"
}
rm -f "$out"/*.deb "$out"/*.zip

# Only the shipped programs are built: the release needs no test.
case " $parts " in *" deb "*)
  # Hardened as Debian builds its packages: dpkg-buildflags with every
  # hardening feature (stack protector, fortify, relro, bind now; PIE is
  # the compiler's default). No -g: the package ships its programs stripped
  # and no debug package, and the build folder's name would reach the
  # build ID through the debug information.
  flag() {
    (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g \
      dpkg-buildflags --get "$1")
  }
  cmake -S "$root" -B "$out/native" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    -DCMAKE_CXX_FLAGS="$(flag CPPFLAGS) $(flag CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flag LDFLAGS)"
  cmake --build "$out/native" -j "$jobs" --target tessivane-log tessivane-report tessivane-devsim \
    compressed_docs
  package native deb
esac

case " $parts " in *" zip "*)
  cmake -S "$root" -B "$out/win32" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s
  cmake --build "$out/win32" -j "$jobs" --target tessivane tessivane-report
  package win32 zip
esac

cd "$out"
set --
for file in *.deb *.zip; do
  if [ -e "$file" ]; then set -- "$@" "$file"; fi
done
sha256sum -- "$@" > SHA256SUMS
cat SHA256SUMS
