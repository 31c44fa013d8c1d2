#!/usr/bin/env bash
# Installs what is missing, builds the three builds and runs every test: natively under sanitizers,
# the x86 tests under WOW64 (on this machine when it runs 32-bit code, else in the emulated 64-bit
# machine, made first when it is missing: scripts/test-x86.sh) with the export and import tables of the x86
# build, and the x64 tests under Wine. The fuzz programs are built
# with clang as well, unoptimised and without the sanitizers (not run: their corpora run as tests
# of the native build), so that a change one compiler takes and clang refuses fails here. Extra
# arguments go to CTest.
# The output ends with, per build, the tests CTest registered and how many ran (those left out on
# purpose or by the arguments, and those the configuration did not register, with why; one that
# was to run and has no result fails the command), the test cases that were
# skipped and the checks the tests left out (their "not checked" lines), the failed test cases
# with the first lines of each one's first failure, then the x64 run's summary
# again, whose last line is CTest's.
set -euo pipefail
source "$(dirname "$0")/common.sh"

SECONDS=0
bash "$PROJECT_ROOT/scripts/bootstrap.sh"
echo "bootstrap: ${SECONDS}s"
SECONDS=0
# Where the x86 tests run in the emulated machine and only its bitness set there, the x86 tree
# builds what that set needs and no more.
source "$PROJECT_ROOT/scripts/x86-scope.sh"
x86_build=x86
! x86_bitness_only "$(x86_first_runner)" || x86_build=x86-bitness
bash "$PROJECT_ROOT/scripts/build.sh" x64 "$x86_build" native fuzz-check
echo "build: ${SECONDS}s"

SECONDS=0
trap 'bash "$PROJECT_ROOT/scripts/wine-session.sh" stop "$BUILD_ROOT/x64"' EXIT
bash "$PROJECT_ROOT/scripts/wine-session.sh" start "$BUILD_ROOT/x64"
echo "wine session: ${SECONDS}s"

# Each run keeps every test's whole output in a JUnit file, passed tests' too, for the skips, and
# beside it the tests CTest registered (scripts/test-plan.sh), for those that did not run.
junit=Testing/Temporary/test-run.xml
report=(--output-junit "$junit" --test-output-size-passed 4194304)
plan=$(dirname "$junit")/test-plan.txt
rm -f "$BUILD_ROOT/native/$junit" "$BUILD_ROOT/x64/$junit"
for tree in native x64; do
  bash "$PROJECT_ROOT/scripts/test-plan.sh" "$BUILD_ROOT/$tree" "$BUILD_ROOT/$tree/$plan" -- "$@" ||
    echo "the list of the $tree tests registered was not written"
done

status=0
echo "== tests native"
(cd "$BUILD_ROOT/native" && ctest --output-on-failure -j "$(nproc)" "${report[@]}" "$@") || status=1
echo "== tests x86"
SECONDS=0
bash "$PROJECT_ROOT/scripts/test-x86.sh" "${report[@]}" "$@" || status=1
echo "x86 step: ${SECONDS}s"
echo "== tests x64"
x64_log=$BUILD_ROOT/x64/Testing/Temporary/test-run.log
mkdir -p "$(dirname "$x64_log")"
(cd "$BUILD_ROOT/x64" && ctest --output-on-failure -j "$(nproc)" "${report[@]}" "$@") 2>&1 |
  tee "$x64_log" || status=1

# A test it was to run that has no result (a program that never ran) fails the command.
python3 "$PROJECT_ROOT/scripts/test_skips.py" native="$BUILD_ROOT/native/$junit" \
  x86="$BUILD_ROOT/x86-logs/$(basename "$junit")" x64="$BUILD_ROOT/x64/$junit" || status=1
# CTest's closing lines of the x64 run come last, as they did before the list above.
echo "== tests x64, the summary again"
awk '/tests passed, [0-9]+ tests? failed out of/ { keep = 1 } keep' "$x64_log"
exit $status
