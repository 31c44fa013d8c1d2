#!/usr/bin/env bash
# Runs the x86 build's tests under WOW64, as on 64-bit Windows: on this machine when it runs
# 32-bit code (in a Wine session of the x86 tree), else in the emulated 64-bit machine
# (scripts/x86-guest.sh). Its export and import tables are checked here. The trees must be built
# (scripts/build.sh x64 x86). Extra arguments go to CTest.
# X86_RUNNER chooses where: auto (the default: here when Wine's 32-bit loader and a test program
# of the tree start), host, or guest.
set -euo pipefail
source "$(dirname "$0")/common.sh"

(cd "$BUILD_ROOT/x86" && ctest --output-on-failure -L "exports|imports") || status=1
out=$BUILD_ROOT/x86-logs
rm -rf "$out"

# X86_SCOPE=bitness runs only the programs whose behaviour depends on the bitness (the core's
# 32-bit string and the fault guard's x86 exception path, the setup's helper library's WINAPI
# exports, the archive library's x86 imports and callbacks with liblzma's 32-bit build, media and
# downloads with their hand-declared WINAPI pointers and COM callbacks, the system statements and
# the installer, the shredding libraries and their exports, snapshots, languages, cryptography,
# the suite's libraries, the setup's plug-in and statement runs as a process and under WOW64, the
# installed suite, the calls from Microsoft's compiler's code), for a machine
# that must emulate the processor to run them in a short time; emulated-bitness runs those in the
# emulated machine and every program here. The default, all, runs every program.
# X86_PENDING: a pattern of test programs to leave out of the run (none by default).
scope=${X86_SCOPE:-all}
case $scope in all | bitness | emulated-bitness) ;; *) echo "test-x86.sh: X86_SCOPE is all, bitness or emulated-bitness" >&2; exit 2 ;; esac
runner=${X86_RUNNER:-auto}
case $runner in auto | host | guest) ;; *) echo "test-x86.sh: X86_RUNNER is auto, host or guest" >&2; exit 2 ;; esac
bitness_set='^(core_tests|setup_rtl_tests|process_tests|qbr_archive_tests|setup_media_tests|setup_engine_media_tests|setup_media_net_.*|setup_media_download_.*|cipher_tests|language_tests.*|shipped_language_tests|shred_.*|snapwipe_com_tests|setup_engine_system_tests|setup_engine_workers_tests|setup_engine_statements_tests|setup_installer_tests|setup_installer_statements_tests|setup_sysconfig_.*|deployrun_plugin_process_tests|deployrun_wow64_tests|suite_.*|msabi_caller)$'
# bitness_only RUNNER: whether that runner runs the bitness set alone.
bitness_only() {
  [ "$scope" = bitness ] || { [ "$scope" = emulated-bitness ] && [ "$1" = guest ]; }
}
# filter RUNNER: CTest's arguments that choose the programs for that runner.
filter() {
  [ -z "${X86_PENDING-}" ] || printf '%s\n' -E "$X86_PENDING"
  ! bitness_only "$1" || printf '%s\n' -R "$bitness_set"
}
# plan RUNNER [CTEST ARGS]: beside the run's results, the programs registered and those the
# runner or the run's own arguments leave out, with why (scripts/test-plan.sh), for the list after
# the run.
plan() {
  local runner=$1
  shift
  local why=("the export and import tables, checked above on this machine" "-L exports|imports")
  [ -z "${X86_PENDING-}" ] || why+=(X86_PENDING "-R $X86_PENDING")
  ! bitness_only "$runner" || why+=("outside the bitness set (X86_SCOPE=$scope)" "-E $bitness_set")
  bash "$PROJECT_ROOT/scripts/test-plan.sh" "$BUILD_ROOT/x86" "$out/test-plan.txt" "${why[@]}" -- "$@"
}

# A machine whose kernel refuses 32-bit code does not even start Wine's 32-bit loader.
if [ "$runner" = auto ]; then
  if /usr/lib/wine/wine --version </dev/null >/dev/null 2>&1; then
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
  plan guest "${chosen[@]}" "$@" || echo "x86 tests: the list of registered programs was not written"
  shares=(--share "$PROJECT_ROOT")
  case $BUILD_ROOT/ in "$PROJECT_ROOT"/*) ;; *) shares+=(--share "$BUILD_ROOT") ;; esac
  bash "$PROJECT_ROOT/scripts/x86-guest.sh" run "${shares[@]}" --out "$out" -- \
    bash "$PROJECT_ROOT/scripts/x86-guest-tests.sh" "$BUILD_ROOT" "$out" "${chosen[@]}" "$@" || status=1
  echo "x86 tests in the emulated machine: ${SECONDS}s, boot included (logs: $out)"
fi
exit ${status:-0}
