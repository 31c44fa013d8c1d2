#!/usr/bin/env bash
# Installs, as root on a Debian machine, every package the builds, the tests and the demo need,
# 32-bit Wine (i386) beside the 64-bit one, and the emulator that runs the shipped 32-bit programs
# under WOW64 in a 64-bit guest (scripts/x86-guest.sh).
# A no-op when all of them are present.
set -euo pipefail

packages=(
  cmake ninja-build ccache pkg-config python3
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 mingw-w64-tools
  libz-mingw-w64-dev
  googletest
  wine wine64 wine32:i386 libwine-dev xvfb xauth fonts-liberation2
  wixl msitools 7zip
  clang lld libclang-rt-dev
  liblzma-dev dpkg-dev zlib1g-dev libjpeg62-turbo-dev libjpeg-turbo-progs libssl-dev
  nginx-light tinyproxy microsocks
  qemu-system-x86 qemu-utils debootstrap e2fsprogs
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "bootstrap: run as root to install the missing packages" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# wine32 comes from the i386 architecture, which a fresh amd64 machine does not list yet.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
