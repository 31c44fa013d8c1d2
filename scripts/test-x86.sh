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
exclude=()
[ -z "$pending" ] || exclude=(-E "$pending")
SECONDS=0
bash "$PROJECT_ROOT/scripts/x86-guest.sh" run "${shares[@]}" --out "$out" -- \
  bash "$PROJECT_ROOT/scripts/x86-guest-tests.sh" "$BUILD_ROOT" "$out" "${exclude[@]}" "$@" || status=1
echo "x86 tests in the guest: ${SECONDS}s (logs: $out)"
exit ${status:-0}
