#!/usr/bin/env bash
# A fuzzing campaign: every fuzz target (or those named) runs for SECONDS, JOBS of them at once
# (default: one per core), each on a copy of its committed corpus. Afterwards the inputs a run
# found that reach code the committed corpus does not are merged into it (libFuzzer's -merge=1,
# which takes the smallest input for each new feature; with -use_counters=0 a feature is an edge,
# not a hit count, so the corpus grows by new edges only), and the crashes, leaks, timeouts and
# memory overruns stay in the results folder (build/fuzz/campaign-<date>/<target>/findings).
# Prints per target the inputs run, the coverage at the end (edges and features), the inputs added
# to the corpus and the findings.
# Usage: bench/fuzz_campaign.sh SECONDS [JOBS] [TARGET...]
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
source "$PROJECT_ROOT/scripts/fuzz-common.sh"

usage() {
  echo "usage: bench/fuzz_campaign.sh SECONDS [JOBS] [TARGET...]" >&2
  fuzz_list_targets >&2
  exit 2
}
[ $# -ge 1 ] && [[ $1 =~ ^[1-9][0-9]*$ ]] || usage
seconds=$1
shift
jobs=$(nproc)
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  [ "$1" -ge 1 ] || usage
  jobs=$1
  shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(fuzz_targets)
for target in "${targets[@]}"; do fuzz_check_target "$target"; done
# libFuzzer's timeout (and its report of slow inputs) counts wall time: with more jobs than cores
# each run gets a share of a core, so both grow with the jobs per core, and an input still means
# the same processor time.
running=$((jobs < ${#targets[@]} ? jobs : ${#targets[@]}))
per_core=$(((running + $(nproc) - 1) / $(nproc)))
timeout=$((FUZZ_TIMEOUT * per_core))

fuzz_build "${targets[@]}"
results=$FUZZ_DIR/campaign-$(date +%Y%m%d-%H%M%S)
mkdir -p "$results"

# run_target TARGET: the run, then the merge into the committed corpus. Each program runs in the
# background and is ended with the script (a shell waiting on it would not pass a TERM on).
run_target() {
  local target=$1 dir=$results/$1 child=
  trap 'kill "$child" 2>/dev/null; exit 143' TERM
  mkdir -p "$dir/corpus" "$dir/findings"
  cp "$(fuzz_corpus "$target")"/* "$dir/corpus"/ 2>/dev/null || true
  cd "$dir/findings"
  "$(fuzz_program "$target")" -max_total_time="$seconds" "${FUZZ_OPTIONS[@]}" -timeout="$timeout" \
    -report_slow_units="$timeout" \
    -print_final_stats=1 -artifact_prefix="$dir/findings/" "$dir/corpus" >"$dir/fuzz.log" 2>&1 &
  child=$!
  local status=0
  wait "$child" || status=$?
  echo "$status" >"$dir/status"
  "$(fuzz_program "$target")" -merge=1 -use_counters=0 "${FUZZ_OPTIONS[@]}" "$(fuzz_corpus "$target")" \
    "$dir/corpus" >"$dir/merge.log" 2>&1 &
  child=$!
  wait "$child" || echo "merge failed" >>"$dir/merge.log"
}

workers=()
trap 'for pid in "${workers[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
trap 'exit 130' INT TERM
echo "fuzz campaign: ${#targets[@]} targets, ${seconds}s each, $jobs at once (timeout ${timeout}s);" \
  "results in $results"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$target" &
  workers+=($!)
done
wait || true
trap - EXIT

# The final stats: inputs run from libFuzzer's own count, coverage from its last status line,
# inputs added from the merge's summary.
printf '\n%-20s %12s %7s %8s %6s  %s\n' target execs cov ft added findings
found=0
for target in "${targets[@]}"; do
  dir=$results/$target
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/fuzz.log" | tail -1)
  line=$(grep -E '^#[0-9]+.*cov: ' "$dir/fuzz.log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$line")
  added=$(sed -n 's/^MERGE-OUTER: \([0-9]*\) new files.*/\1/p' "$dir/merge.log" | tail -1)
  grep -q "merge failed" "$dir/merge.log" && added="failed"
  findings=$(find "$dir/findings" -type f | wc -l)
  summary=$findings
  if [ "$findings" -gt 0 ]; then
    found=$((found + findings))
    summary="$findings: $(cd "$dir/findings" && ls | tr '\n' ' ')"
  elif [ "$(cat "$dir/status")" != 0 ]; then
    summary="0 (the fuzzer ended with $(cat "$dir/status"); see $dir/fuzz.log)"
  fi
  printf '%-20s %12s %7s %8s %6s  %s\n' "$target" "${execs:-?}" "${cov:-?}" "${ft:-?}" \
    "${added:-?}" "$summary"
done
echo
echo "$found findings; logs, corpora and findings in $results"
echo "inputs added to the corpora: git status --short fuzz/corpus"
[ "$found" -eq 0 ]
