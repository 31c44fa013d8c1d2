#!/usr/bin/env bash
# Inside the emulated x86 machine (scripts/test-x86.sh boots it): the x86 build's tests under
# WOW64 with the fixtures of the x64 run on the host (a Wine session per tree, Xvfb screens, the
# services the tests start themselves). The x64 tree beside it gives the 64-bit side of the
# shipping setup's tests (the 64-bit Explorer's program, the tools that build setups).
# BUILD_ROOT OUT [CTEST ARGS]: CTest's logs go to OUT.
set -uo pipefail
# It changes the build trees as it pleases (their copies in the machine are thrown away).
[ "$(hostname)" = vontar-x86 ] || { echo "x86-guest-tests.sh runs in the emulated x86 machine only" >&2; exit 2; }
source "$(dirname "$0")/common.sh"
build_root=${1:?usage: x86-guest-tests.sh BUILD_ROOT OUT [CTEST ARGS]}
out=${2:?usage: x86-guest-tests.sh BUILD_ROOT OUT [CTEST ARGS]}
shift 2

export WINE_PREFIX_TEMPLATE=/opt/vontar/wine-prefix
SECONDS=0
# The session's start takes under a minute here; once it did not end at all (nothing to show why,
# a Wine process busy for 25 minutes): after five minutes what runs is shown and it starts again.
session() { timeout -k 10 300 bash "$PROJECT_ROOT/scripts/wine-session.sh" "$1" "$build_root/x86"; }
if ! session start; then
  echo "the Wine session did not start within five minutes; what ran:"
  ps -eo pid,etime,time,args | grep -iE 'wine|\.exe|xvfb' | grep -v grep | cut -c1-160
  session stop
  session start || { echo "the Wine session did not start"; exit 1; }
fi
# The x64 tree's programs run in the same 64-bit prefix, on the same screen, as they would on
# 64-bit Windows beside the 32-bit ones.
rm -rf "$build_root/x64/wine-prefix" "$build_root/x64/xvfb.display"
ln -s "$build_root/x86/wine-prefix" "$build_root/x64/wine-prefix"
ln -s "$build_root/x86/xvfb.display" "$build_root/x64/xvfb.display"
echo "wine session in the guest: ${SECONDS}s"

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

# The export tables are read on the host, which has the mingw tools.
cd "$build_root/x86" || exit 1
ctest --output-on-failure -j "$(nproc)" -LE exports "$@"
status=$?
mkdir -p "$out"
cp -r Testing/Temporary/. "$out/" 2>/dev/null
bash "$PROJECT_ROOT/scripts/wine-session.sh" stop "$build_root/x86"
exit $status
