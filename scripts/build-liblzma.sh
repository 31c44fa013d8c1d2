#!/usr/bin/env bash
# Builds liblzma as a static library for the mingw-w64 targets from Debian's xz-utils source package,
# into a cache outside the repository (PROJECT_THIRD_PARTY, default /var/cache/vontar-suite).
# Idempotent: a target already built with these flags is skipped; one built with other flags (the
# key file beside the library) is built again. Arguments: triplets (default both).
set -euo pipefail

# memcpy of a size known only at run time goes to msvcrt's, which Wine implements with string
# instructions that are slow for the short copies of the decoder's matches: those copies are
# inlined, and only large ones call the library. The header put before every source does the
# same for the decoder's memmove, which gcc never inlines; its text is part of the key.
moves=$(cd "$(dirname "$0")" && pwd)/liblzma-short-moves.h
cflags="-O2 -minline-stringops-dynamically -mmemcpy-strategy=unrolled_loop:64:noalign,libcall:-1:noalign"
key="xz-utils 5.4.1; CFLAGS=$cflags; short moves $(sha256sum <"$moves" | cut -c 1-16)"

cache=${PROJECT_THIRD_PARTY:-/var/cache/vontar-suite}
triplets=("$@")
[ ${#triplets[@]} -gt 0 ] || triplets=(x86_64-w64-mingw32 i686-w64-mingw32)

# Builds that start together (two build trees, another clone) wait here for each other: they share
# the cache's work folders.
mkdir -p "$cache"
exec 9>"$cache/.liblzma.lock"
flock 9

todo=()
for triplet in "${triplets[@]}"; do
  [ -f "$cache/liblzma/$triplet/lib/liblzma.a" ] && [ -f "$cache/liblzma/$triplet/include/lzma.h" ] &&
    [ "$(cat "$cache/liblzma/$triplet/build-key" 2>/dev/null)" = "$key" ] ||
    todo+=("$triplet")
done
[ ${#todo[@]} -eq 0 ] && exit 0

source "$(dirname "$0")/debian-source.sh"
source_dir=$(debian_source_dir xz-utils "$cache")

for triplet in "${todo[@]}"; do
  echo "build-liblzma: $triplet"
  work=$cache/work/$triplet
  rm -rf "$work"
  mkdir -p "$work"
  # CFLAGS is split at blanks: the header goes in by a copy in the cache, whose path has none,
  # wherever the checkout is.
  cp "$moves" "$work/liblzma-short-moves.h"
  (
    cd "$work"
    "$source_dir/configure" --host="$triplet" CC="$triplet-gcc-posix" \
      CFLAGS="$cflags -include $work/liblzma-short-moves.h" \
      --prefix="$cache/liblzma/$triplet" --enable-static --disable-shared --disable-threads \
      --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo --disable-lzma-links \
      --disable-scripts --disable-doc --disable-nls >configure.log 2>&1 ||
      { tail -n 30 configure.log >&2; exit 1; }
    make -j 2 -C src/liblzma >make.log 2>&1 || { tail -n 30 make.log >&2; exit 1; }
    make -C src/liblzma install DESTDIR="$work/stage" >install.log 2>&1 ||
      { tail -n 30 install.log >&2; exit 1; }
  )
  # Trees of other checkouts link the cached library: the new one takes its place by renames.
  echo "$key" >"$work/stage$cache/liblzma/$triplet/build-key"
  mkdir -p "$cache/liblzma"
  rm -rf "$cache/liblzma/$triplet.old"
  [ ! -d "$cache/liblzma/$triplet" ] || mv "$cache/liblzma/$triplet" "$cache/liblzma/$triplet.old"
  mv "$work/stage$cache/liblzma/$triplet" "$cache/liblzma/$triplet"
  rm -rf "$cache/liblzma/$triplet.old"
  rm -rf "$work"
done
rmdir "$cache/work" 2>/dev/null || true
