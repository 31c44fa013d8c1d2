#!/usr/bin/env bash
# Inside the emulated x86 machine (scripts/test-x86.sh boots it): what the machine needs beyond
# the host's run, then the x86 build's tests under WOW64 as on a host that runs 32-bit code
# (scripts/x86-wow64-tests.sh).
# BUILD_ROOT OUT [CTEST ARGS]: CTest's logs go to OUT.
set -uo pipefail
# It changes the build trees as it pleases (their copies in the machine are thrown away).
[ "$(hostname)" = vontar-x86 ] || { echo "x86-guest-tests.sh runs in the emulated x86 machine only" >&2; exit 2; }
source "$(dirname "$0")/common.sh"
build_root=${1:?usage: x86-guest-tests.sh BUILD_ROOT OUT [CTEST ARGS]}

# The session's prefix is a linked copy of the one warmed when the machine was made, on the
# machine's disk. A host that runs 32-bit code leaves its own session's prefixes (and, while it
# runs, its screens' files) in the shared tree; used here, such a prefix would lie on the share's
# layer in memory, whose file system on this kernel keeps no user extended attributes (where Wine
# keeps a file's DOS attributes, hidden among them) and is not the disk that holds the bins below
# (a folder deleted into a bin from there is deleted for good). They go, from the layer only.
export WINE_PREFIX_TEMPLATE=/opt/vontar/wine-prefix
rm -rf "$build_root/x86/wine-prefix" "$build_root/x86/wine-prefix-8" \
  "$build_root"/x86/wine-prefix*.desktop-keeper* "$build_root"/x86/xvfb*.pid \
  "$build_root"/x86/xvfb*.display

# Wine's Recycle Bin is one folder of the host's, and a folder deleted into it from another file
# system is deleted for good instead. The shares are file systems of their own, apart from the
# machine's disk that holds the prefix and its temp folder: the tests' bins go on that disk.
bins=/var/tmp/recycle-bins
rm -rf "$bins" "$build_root/x86/suite/recyclebin/xdg_data"
mkdir -p "$bins/recyclebin"
ln -s "$bins/recyclebin" "$build_root/x86/suite/recyclebin/xdg_data"
export INSTALLED_SUITE_WORK=$bins/installed-suite-test

# The emulated processor is several times slower than the host's: each test gets three times the
# time it has there.
find "$build_root/x86" -name CTestTestfile.cmake -exec \
  perl -pi -e 's/TIMEOUT "(\d+)"/"TIMEOUT \"" . ($1 * 3) . "\""/ge' {} +

exec bash "$PROJECT_ROOT/scripts/x86-wow64-tests.sh" "$@"
