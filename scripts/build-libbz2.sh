#!/usr/bin/env bash
# Builds libbz2 as a static library for the mingw-w64 targets from Debian's bzip2 source package,
# into a cache outside the repository (PROJECT_THIRD_PARTY, default /var/cache/vontar-suite).
# Idempotent: a target that is already built is skipped. Arguments: triplets (default both).
set -euo pipefail

cache=${PROJECT_THIRD_PARTY:-/var/cache/vontar-suite}
triplets=("$@")
[ ${#triplets[@]} -gt 0 ] || triplets=(x86_64-w64-mingw32 i686-w64-mingw32)

# Builds that start together (two build trees, another clone) wait here for each other: they share
# the cache's work folders.
mkdir -p "$cache"
exec 9>"$cache/.libbz2.lock"
flock 9

todo=()
for triplet in "${triplets[@]}"; do
  [ -f "$cache/libbz2/$triplet/lib/libbz2.a" ] && [ -f "$cache/libbz2/$triplet/include/bzlib.h" ] ||
    todo+=("$triplet")
done
[ ${#todo[@]} -eq 0 ] && exit 0

source "$(dirname "$0")/debian-source.sh"
source_dir=$(debian_source_dir bzip2 "$cache")

# The library's sources; the programs and their tests are not needed.
sources=(blocksort huffman crctable randtable compress decompress bzlib)
for triplet in "${todo[@]}"; do
  echo "build-libbz2: $triplet"
  work=$cache/work/bz2-$triplet
  prefix=$cache/libbz2/$triplet
  rm -rf "$work" "$prefix"
  mkdir -p "$work" "$prefix/lib" "$prefix/include"
  for name in "${sources[@]}"; do
    "$triplet-gcc-posix" -O2 -c "$source_dir/$name.c" -o "$work/$name.o"
  done
  objects=()
  for name in "${sources[@]}"; do objects+=("$work/$name.o"); done
  "$triplet-ar" rcs "$work/libbz2.a" "${objects[@]}"
  cp "$work/libbz2.a" "$prefix/lib/libbz2.a"
  cp "$source_dir/bzlib.h" "$prefix/include/bzlib.h"
  rm -rf "$work"
done
rmdir "$cache/work" 2>/dev/null || true
