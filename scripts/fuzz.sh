#!/usr/bin/env bash
# Builds one fuzz target with clang and libFuzzer (under AddressSanitizer and
# UndefinedBehaviorSanitizer) in its own tree and runs it for the given seconds on a copy of its
# corpus. New finds stay in the copy (build/fuzz/corpus/<target>); crash inputs land in
# build/fuzz/findings/<target>/. Usage: scripts/fuzz.sh <target> <seconds> [libFuzzer options]
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/fuzz-common.sh"

if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh <target> <seconds> [libFuzzer options]" >&2
  fuzz_list_targets >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
fuzz_check_target "$target"
fuzz_build "$target"

# The committed seeds are copied; what the run adds stays in the build tree.
corpus=$FUZZ_DIR/corpus/$target
findings=$FUZZ_DIR/findings/$target
mkdir -p "$corpus" "$findings"
cp -n "$(fuzz_corpus "$target")"/* "$corpus"/ 2>/dev/null || true
cd "$findings"
exec "$(fuzz_program "$target")" -max_total_time="$seconds" "${FUZZ_OPTIONS[@]}" \
     -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$corpus"
