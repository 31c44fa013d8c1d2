#!/usr/bin/env bash
# Runs the x86 build's tests under WOW64, as on 64-bit Windows: on this machine when it runs
# 32-bit code (in a Wine session of the x86 tree), else in the emulated 64-bit machine
# (scripts/x86-guest.sh). Its export and import tables are checked here. The trees must be built
# (scripts/build.sh x64 x86). Extra arguments go to CTest.
# X86_RUNNER chooses where: auto (the default: here when Wine's 32-bit loader and a test program
# of the tree start), host, or guest.
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$PROJECT_ROOT/scripts/x86-scope.sh"

# A label that selects nothing (renamed or gone) fails the run.
(cd "$BUILD_ROOT/x86" && ctest --output-on-failure --no-tests=error -L "exports|imports") || status=1
out=$BUILD_ROOT/x86-logs
rm -rf "$out"

runner=$x86_runner

# filter RUNNER: CTest's arguments that choose the programs for that runner.
filter() {
  [ -z "${X86_PENDING-}" ] || printf '%s\n' -E "$X86_PENDING"
  ! x86_bitness_only "$1" || printf '%s\n' -R "$bitness_set"
}
# plan RUNNER [CTEST ARGS]: beside the run's results, the kind of run and the programs registered
# and those the runner or the run's own arguments leave out, with why (scripts/test-plan.sh), for
# the list after the run.
plan() {
  local runner=$1
  shift
  mkdir -p "$out"
  x86_run_kind "$runner" >"$out/run-kind.txt"
  local why=("the export and import tables, checked above on this machine" "-L exports|imports")
  [ -z "${X86_PENDING-}" ] || why+=(X86_PENDING "-R $X86_PENDING")
  ! x86_bitness_only "$runner" || why+=("outside the bitness set (X86_SCOPE=$x86_scope)" "-E $bitness_set")
  bash "$PROJECT_ROOT/scripts/test-plan.sh" "$BUILD_ROOT/x86" "$out/test-plan.txt" "${why[@]}" -- "$@"
}

# A run of the bitness set fails when an alternative of the set names no test registered.
check_bitness_set() {
  local unmatched
  x86_bitness_only "$1" || return 0
  unmatched=$(x86_bitness_set_unmatched "$BUILD_ROOT/x86")
  [ -z "$unmatched" ] && return 0
  echo "x86 tests: the bitness set names tests the x86 tree does not register:" $unmatched >&2
  status=1
}

# A machine whose kernel refuses 32-bit code does not even start Wine's 32-bit loader.
if [ "$runner" = auto ]; then
  if x86_runs_here; then
    runner=host
  else
    echo "x86 tests: this machine does not start Wine's 32-bit loader; they run in the emulated machine"
    runner=guest
  fi
fi

if [ "$runner" = host ]; then
  echo "x86 tests: on this machine under WOW64"
  SECONDS=0
  mapfile -t chosen < <(filter host)
  check_bitness_set host
  plan host "${chosen[@]}" "$@" || echo "x86 tests: the list of registered programs was not written"
  code=0
  bash "$PROJECT_ROOT/scripts/x86-wow64-tests.sh" "$BUILD_ROOT" "$out" "${chosen[@]}" "$@" || code=$?
  if [ $code -eq 3 ] && [ "${X86_RUNNER:-auto}" = auto ]; then
    echo "x86 tests: they run in the emulated machine instead"
    runner=guest
  else
    [ $code -eq 0 ] || status=1
    echo "x86 tests on this machine under WOW64: ${SECONDS}s (logs: $out)"
  fi
fi
if [ "$runner" = guest ]; then
  echo "x86 tests: in the emulated machine"
  SECONDS=0
  mapfile -t chosen < <(filter guest)
  check_bitness_set guest
  plan guest "${chosen[@]}" "$@" || echo "x86 tests: the list of registered programs was not written"
  shares=(--share "$PROJECT_ROOT")
  case $BUILD_ROOT/ in "$PROJECT_ROOT"/*) ;; *) shares+=(--share "$BUILD_ROOT") ;; esac
  bash "$PROJECT_ROOT/scripts/x86-guest.sh" run "${shares[@]}" --out "$out" -- \
    bash "$PROJECT_ROOT/scripts/x86-guest-tests.sh" "$BUILD_ROOT" "$out" "${chosen[@]}" "$@" || status=1
  echo "x86 tests in the emulated machine: ${SECONDS}s, boot included (logs: $out)"
fi
exit ${status:-0}
