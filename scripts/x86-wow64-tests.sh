#!/usr/bin/env bash
# BUILD_ROOT OUT [CTEST ARGS]: the x86 build's tests under WOW64 in a Wine session of the x86 tree,
# on a machine that runs 32-bit code (this one, or the emulated machine through
# x86-guest-tests.sh), with the fixtures of the x64 run. The x64 tree's programs that the tests
# start (the tools that build setups, the 64-bit Explorer's program) run in the same session, as
# 64-bit Windows runs both bitnesses. CTest's logs go to OUT, where the run's list of tests
# (scripts/test-plan.sh) is; each case pattern of those tests' filters must match a case of its
# program (scripts/case_filters.py). Ends with 3, having run no test, when a test program of the
# tree does not start here.
set -uo pipefail
source "$(dirname "$0")/common.sh"
build_root=${1:?usage: x86-wow64-tests.sh BUILD_ROOT OUT [CTEST ARGS]}
out=${2:?usage: x86-wow64-tests.sh BUILD_ROOT OUT [CTEST ARGS]}
shift 2
tree=$build_root/x86

SECONDS=0
# The session's start takes seconds on the host and under a minute in the emulated machine; once
# there it did not end at all (nothing to show why, a Wine process busy for 25 minutes): after
# five minutes what runs is shown and it starts again.
session() { timeout -k 10 300 bash "$PROJECT_ROOT/scripts/wine-session.sh" "$1" "$tree"; }
trap 'session stop' EXIT
if ! session start; then
  echo "the Wine session did not start within five minutes; what ran:"
  ps -eo pid,etime,time,args | grep -iE 'wine|\.exe|xvfb' | grep -v grep | cut -c1-160
  session stop
  session start || { echo "the Wine session did not start"; exit 1; }
fi
echo "wine session of the x86 tree: ${SECONDS}s"
export WINE_RUN_SESSION=$tree

# A test program of the tree must start and list its cases: the machine may refuse 32-bit code
# even where Wine's 32-bit loader is installed.
probe=$(ls "$tree"/bin/cipher_tests.exe "$tree"/bin/*_tests.exe 2>/dev/null | head -1)
if [ -z "$probe" ] ||
   ! timeout -k 5 120 "$tree/wine-run" "$probe" --gtest_list_tests </dev/null 2>&1 | grep -q '^ '; then
  echo "a 32-bit test program did not start here: ${probe:-none built}"
  exit 3
fi

cd "$tree" || exit 1
# Each case pattern of the entries the run takes must match a case its program lists: a case
# renamed inside a filter of several patterns would otherwise leave its entry short, unseen. The
# run's list of tests (scripts/test-plan.sh) is beside its logs.
filters=0
python3 "$PROJECT_ROOT/scripts/case_filters.py" "$tree" "$out/test-plan.txt" || filters=1
# The export and import tables are read with the mingw tools, on the host.
ctest --output-on-failure -j "$(nproc)" -LE "exports|imports" "$@"
status=$?
[ $filters -eq 0 ] || status=1
mkdir -p "$out"
cp -r Testing/Temporary/. "$out/" 2>/dev/null
exit $status
