#!/usr/bin/env bash
# Installs what is missing, builds the three builds and runs every test: natively under sanitizers,
# the x86 tests under WOW64 in the emulated 64-bit machine (made first when it is missing,
# scripts/x86-guest.sh) with the export tables of the x86 build, and the x64 tests under Wine.
# The fuzz programs are built
# with clang as well (not run: their corpora run as tests of the native build), so that a change
# one compiler takes and clang refuses fails here. Extra arguments go to CTest.
set -euo pipefail
source "$(dirname "$0")/common.sh"

SECONDS=0
bash "$PROJECT_ROOT/scripts/bootstrap.sh"
echo "bootstrap: ${SECONDS}s"
SECONDS=0
bash "$PROJECT_ROOT/scripts/build.sh" x64 x86 native fuzz
echo "build: ${SECONDS}s"

SECONDS=0
trap 'bash "$PROJECT_ROOT/scripts/wine-session.sh" stop "$BUILD_ROOT/x64"' EXIT
bash "$PROJECT_ROOT/scripts/wine-session.sh" start "$BUILD_ROOT/x64"
echo "wine session: ${SECONDS}s"

# The x64 run comes last so that its summary line closes the output.
status=0
echo "== tests native"
(cd "$BUILD_ROOT/native" && ctest --output-on-failure -j "$(nproc)" "$@") || status=1
echo "== tests x86"
bash "$PROJECT_ROOT/scripts/test-x86.sh" "$@" || status=1
echo "== tests x64"
(cd "$BUILD_ROOT/x64" && ctest --output-on-failure -j "$(nproc)" "$@") || status=1
exit $status
