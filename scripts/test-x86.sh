#!/usr/bin/env bash
# Runs the x86 build's tests in the emulated 64-bit machine (scripts/x86-guest.sh), where the
# 32-bit programs run under WOW64 as on 64-bit Windows; its export tables are checked here. The
# trees must be built (scripts/build.sh x64 x86). Extra arguments go to CTest in the guest.
set -euo pipefail
source "$(dirname "$0")/common.sh"

(cd "$BUILD_ROOT/x86" && ctest --output-on-failure -L exports) || status=1
out=$BUILD_ROOT/x86-guest-logs
rm -rf "$out"
shares=(--share "$PROJECT_ROOT")
case $BUILD_ROOT/ in "$PROJECT_ROOT"/*) ;; *) shares+=(--share "$BUILD_ROOT") ;; esac
# X86_PENDING: a pattern of test programs to leave out of the run (none by default).
pending=${X86_PENDING-}
filter=()
[ -z "$pending" ] || filter=(-E "$pending")
# X86_SCOPE=bitness runs only the programs whose behaviour depends on the bitness (the system
# statements and the installer, the shredding libraries and their exports, snapshots, languages,
# cryptography, the suite's libraries, the setup's plug-in and statement runs as a process and
# under WOW64, the installed suite, the calls from Microsoft's compiler's code); CI chooses it,
# since the whole set outlasts its time on a two-core machine with the processor emulated (the
# setup's whole process test program alone takes over 30 minutes there). The default, all, runs
# every program.
case ${X86_SCOPE:-all} in
  all) ;;
  bitness)
    filter+=(-R '^(cipher_tests|language_tests.*|shipped_language_tests|shred_.*|snapwipe_com_tests|setup_engine_system_tests|setup_engine_workers_tests|setup_engine_statements_tests|setup_installer_tests|setup_installer_statements_tests|setup_sysconfig_.*|deployrun_plugin_process_tests|deployrun_wow64_tests|suite_.*|msabi_caller)$') ;;
  *) echo "test-x86.sh: X86_SCOPE is all or bitness" >&2; exit 2 ;;
esac
SECONDS=0
bash "$PROJECT_ROOT/scripts/x86-guest.sh" run "${shares[@]}" --out "$out" -- \
  bash "$PROJECT_ROOT/scripts/x86-guest-tests.sh" "$BUILD_ROOT" "$out" "${filter[@]}" "$@" || status=1
echo "x86 tests in the guest: ${SECONDS}s (logs: $out)"
exit ${status:-0}
