#!/bin/sh
# Installs what the build, the tests and the run command need on Debian,
# skipping what is already there. Needs root (or sudo).
set -eu

packages="cmake make g++ clang clang-format libclang-rt-14-dev googletest libbenchmark-dev python3
  g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 wine64 xvfb xauth
  imagemagick procps fonts-wine tzdata chromium time
  pkg-config libserialport-dev libcli11-dev libncurses-dev tmux man-db
  prometheus-cpp-dev prometheus zlib1g-dev libssl-dev libyaml-cpp-dev libcrypt-dev
  dpkg-dev lintian systemd logrotate strace faketime devscripts debootstrap systemd-container

  libmosquitto-dev mosquitto mosquitto-clients openssl nlohmann-json3-dev
  victoria-metrics nftables vde2 iproute2 curl
  libsystemd-dev libz-mingw-w64-dev"

missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
# npm checks the Grafana dashboard; a machine may have it from Node.js's own packages.
command -v npm >/dev/null || missing="$missing npm"
[ -z "$missing" ] && exit 0

as_root=""
if [ "$(id -u)" != 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install:$missing" >&2; exit 1; }
  as_root="sudo"
fi

echo "install-deps: installing$missing"
# wine32 is an i386 package: without that architecture it has no candidate.
dpkg --print-foreign-architectures | grep -qx i386 || $as_root dpkg --add-architecture i386
$as_root apt-get update -q
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing </dev/null
