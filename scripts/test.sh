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
# Each run keeps every test's whole output in a JUnit file, passed tests' too, for the skips, and
# beside it the tests CTest registered (scripts/test-plan.sh), for those that did not run.
junit=Testing/Temporary/test-run.xml
report=(--output-junit "$junit" --test-output-size-passed 4194304)
plan=$(dirname "$junit")/test-plan.txt

# A tree's tests start as soon as it is built and run while the next trees build: the x86 tests
# in the emulated machine, and the x64 tests under Wine, wait much of their time (on the machine's
# boot, on the programs they start), and the compilers take what they leave. Those trees build in
# the idle scheduling class, so the tests' own time limits (a reply within 300 ms) see the
# processor as if they ran alone.
idle=(chrt --idle 0)
# Each step's output goes to its own log, shown whole below in the order of the trees.
declare -A step_pid=()
# start_step NAME COMMAND [ARG]...: COMMAND in the background, its output in NAME's log.
start_step() {
  local name=$1
  shift
  ("$@") >"$BUILD_ROOT/$name-step.log" 2>&1 &
  step_pid[$name]=$!
  echo "$name tests: started, their output follows the native tests' ($BUILD_ROOT/$name-step.log)"
}
# finish_step NAME: waits for NAME's step and shows its log; fails where the step failed.
finish_step() {
  local code=0
  wait "${step_pid[$1]}" || code=$?
  unset "step_pid[$1]"
  cat "$BUILD_ROOT/$1-step.log"
  return $code
}
# end_tree PID: PID and every process below it, children first.
end_tree() {
  local child
  for child in $(pgrep -P "$1"); do end_tree "$child"; done
  kill -TERM "$1" 2>/dev/null || true
}
# A command that stops early ends the steps still running (the emulated machine among them).
stop_all() {
  local pid
  for pid in "${step_pid[@]}"; do end_tree "$pid"; done
  bash "$PROJECT_ROOT/scripts/wine-session.sh" stop "$BUILD_ROOT/x64" 2>/dev/null || true
}
trap stop_all EXIT

SECONDS=0
bash "$PROJECT_ROOT/scripts/build.sh" x64
echo "build x64: ${SECONDS}s"
rm -f "$BUILD_ROOT/native/$junit" "$BUILD_ROOT/x64/$junit"
x64_log=$BUILD_ROOT/x64/Testing/Temporary/test-run.log
mkdir -p "$(dirname "$x64_log")"
x64_tests() {
  SECONDS=0
  bash "$PROJECT_ROOT/scripts/wine-session.sh" start "$BUILD_ROOT/x64"
  echo "wine session: ${SECONDS}s"
  bash "$PROJECT_ROOT/scripts/test-plan.sh" "$BUILD_ROOT/x64" "$BUILD_ROOT/x64/$plan" -- "$@" ||
    echo "the list of the x64 tests registered was not written"
  SECONDS=0
  local code=0
  (cd "$BUILD_ROOT/x64" && ctest --output-on-failure -j "$(nproc)" "${report[@]}" "$@") >"$x64_log" 2>&1 ||
    code=$?
  cat "$x64_log"
  echo "x64 tests: ${SECONDS}s"
  return $code
}
start_step x64 x64_tests "$@"

SECONDS=0
# Where the x86 tests run in the emulated machine and only its bitness set there, the x86 tree
# builds what that set needs and no more. Its tests take the x64 tree's programs (the 64-bit
# Explorer menu their installed suite carries): it builds after that tree.
source "$PROJECT_ROOT/scripts/x86-scope.sh"
x86_build=x86
! x86_bitness_only "$(x86_first_runner)" || x86_build=x86-bitness
"${idle[@]}" bash "$PROJECT_ROOT/scripts/build.sh" "$x86_build"
echo "build x86: ${SECONDS}s"
x86_tests() {
  SECONDS=0
  local code=0
  bash "$PROJECT_ROOT/scripts/test-x86.sh" "${report[@]}" "$@" || code=$?
  echo "x86 step: ${SECONDS}s"
  return $code
}
start_step x86 x86_tests "$@"

SECONDS=0
"${idle[@]}" bash "$PROJECT_ROOT/scripts/build.sh" native fuzz-check
echo "build native and fuzz-check: ${SECONDS}s"
bash "$PROJECT_ROOT/scripts/test-plan.sh" "$BUILD_ROOT/native" "$BUILD_ROOT/native/$plan" -- "$@" ||
  echo "the list of the native tests registered was not written"

status=0
echo "== tests native"
(cd "$BUILD_ROOT/native" && ctest --output-on-failure -j "$(nproc)" "${report[@]}" "$@") || status=1
echo "== tests x86"
finish_step x86 || status=1
echo "== tests x64"
finish_step x64 || status=1

# A test it was to run that has no result (a program that never ran) fails the command.
python3 "$PROJECT_ROOT/scripts/test_skips.py" native="$BUILD_ROOT/native/$junit" \
  x86="$BUILD_ROOT/x86-logs/$(basename "$junit")" x64="$BUILD_ROOT/x64/$junit" || status=1
# CTest's closing lines of the x64 run come last, as they did before the list above.
echo "== tests x64, the summary again"
awk '/tests passed, [0-9]+ tests? failed out of/ { keep = 1 } keep' "$x64_log"
exit $status
