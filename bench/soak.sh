#!/usr/bin/env bash
# Runs a built test set many times in a row under a CPU load of its own, to find the tests that
# fail now and then. Prints per test the runs and the failures; each failure's output is kept in
# the results folder (failures/<test>/run-<n>.txt, and each run's whole CTest output in runs/).
# Usage: bench/soak.sh SET RUNS [--load N] [--out DIR] [CTEST ARGUMENTS]
#   SET   x64 (under Wine; the script starts and stops the build's Wine session), native, or x86
#         (in the emulated machine, through scripts/test-x86.sh)
#   RUNS  how many times the set runs
#   --load N  busy loops beside the tests, one per core by default; 0 runs quiet
#   --out DIR the results folder (default build/soak/<set>-<date>)
# It builds nothing: the set's tree must be built (scripts/build.sh).
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

usage() {
  echo "usage: bench/soak.sh x64|native|x86 RUNS [--load N] [--out DIR] [CTEST ARGUMENTS]" >&2
  exit 2
}
[ $# -ge 2 ] || usage
set_name=$1 runs=$2
shift 2
case $set_name in x64 | native | x86) ;; *) usage ;; esac
[[ $runs =~ ^[1-9][0-9]*$ ]] || usage
load=$(nproc)
out=$BUILD_ROOT/soak/$set_name-$(date +%Y%m%d-%H%M%S)
ctest_args=()
while [ $# -gt 0 ]; do
  case $1 in
    --load) load=${2:?--load needs a number}; shift 2 ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    *) ctest_args+=("$1"); shift ;;
  esac
done
[[ $load =~ ^[0-9]+$ ]] || usage
tree=$BUILD_ROOT/$set_name
[ -f "$tree/CTestTestfile.cmake" ] || { echo "soak.sh: $tree is not built (scripts/build.sh $set_name)" >&2; exit 2; }
mkdir -p "$out/runs" "$out/failures"

# The load: one busy shell loop per requested core, all ended with the script however it ends.
loaders=()
stop_all() {
  for pid in "${loaders[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ "$set_name" = x64 ]; then
    bash "$PROJECT_ROOT/scripts/wine-session.sh" stop "$tree" >/dev/null 2>&1 || true
  fi
}
trap stop_all EXIT
trap 'exit 130' INT TERM
for _ in $(seq "$load"); do
  (while :; do :; done) &
  loaders+=($!)
done

if [ "$set_name" = x64 ]; then
  bash "$PROJECT_ROOT/scripts/wine-session.sh" start "$tree"
fi

# CTest writes its per-test results as JUnit XML, passed tests' whole output too (their skipped
# cases and "not checked" lines); the path is relative to the build tree, whose
# Testing/Temporary the x86 run copies to x86-logs.
junit=Testing/Temporary/soak-junit.xml
report=(--output-junit "$junit" --test-output-size-passed 4194304)
echo "soak: $set_name, $runs runs, $load busy loops, results in $out"
for run in $(seq "$runs"); do
  SECONDS=0
  log=$out/runs/run-$run.log
  status=0
  case $set_name in
    x86)
      bash "$PROJECT_ROOT/scripts/test-x86.sh" "${report[@]}" ${ctest_args[@]+"${ctest_args[@]}"} \
        >"$log" 2>&1 || status=$?
      results=$BUILD_ROOT/x86-logs/soak-junit.xml ;;
    *)
      rm -f "$tree/$junit"
      (cd "$tree" && ctest --output-on-failure -j "$(nproc)" "${report[@]}" \
        ${ctest_args[@]+"${ctest_args[@]}"}) >"$log" 2>&1 || status=$?
      results=$tree/$junit ;;
  esac
  if [ -f "$results" ]; then
    cp "$results" "$out/runs/run-$run.xml"
  else
    echo "run $run: no per-test results (CTest's exit status $status); see $log"
  fi
  echo "run $run: CTest's exit status $status, ${SECONDS}s"
done

# Per test: runs, failures, skipped cases and "not checked" lines over all runs, and the test
# cases that failed (GoogleTest's FAILED lines) and were skipped; each failure's output goes to
# failures/<test>/run-<n>.txt.
python3 - "$out" "$PROJECT_ROOT/scripts" <<'EOF'
import collections, glob, os, re, sys
import xml.etree.ElementTree as ET

out = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from test_skips import skips_in

runs = collections.Counter()
failures = collections.Counter()
skipped = collections.Counter()
unchecked = collections.Counter()
skipped_cases = collections.defaultdict(collections.Counter)
cases = collections.defaultdict(collections.Counter)
for path in sorted(glob.glob(os.path.join(out, "runs", "run-*.xml"))):
    run = re.search(r"run-(\d+)\.xml$", path).group(1)
    for case in ET.parse(path).getroot().iter("testcase"):
        name = case.get("name")
        if case.get("status") in ("disabled", "notrun"):
            # A program CTest skipped (its skip exit code) counts as one skipped case.
            if case.find("skipped") is not None:
                skipped[name] += 1
                skipped_cases[name]["(the whole program)"] += 1
            continue
        runs[name] += 1
        output = case.findtext("system-out") or ""
        cases_skipped, lines_unchecked = skips_in(output)
        skipped[name] += len(cases_skipped)
        unchecked[name] += len(lines_unchecked)
        for skipped_case, _ in cases_skipped:
            skipped_cases[name][skipped_case] += 1
        if case.get("status") != "fail":
            continue
        failures[name] += 1
        folder = os.path.join(out, "failures", re.sub(r"[^\w.-]", "_", name))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"run-{run}.txt"), "w") as f:
            f.write(output if output else "(no output: the test timed out or crashed; see runs/run-%s.log)\n" % run)
        for line in output.splitlines():
            m = re.match(r"\[  FAILED  \] (\S+)", line)
            if m and "," not in line and "listed below" not in line:
                cases[name][m.group(1)] += 1
names = set(runs) | set(skipped)
width = max([len(n) for n in names] + [4])
print(f"\n{'test':<{width}}  runs  failures  skipped  not checked")
for name in sorted(names, key=lambda n: (-failures[n], -skipped[n] - unchecked[n], n)):
    print(f"{name:<{width}}  {runs[name]:>4}  {failures[name]:>8}  {skipped[name]:>7}  {unchecked[name]:>11}")
    for case, count in sorted(cases[name].items()):
        print(f"{'':<{width}}        {count}x {case}")
    for case, count in sorted(skipped_cases[name].items()):
        print(f"{'':<{width}}        {count}x skipped {case}")
total = sum(failures.values())
print(f"\n{len(names)} tests, {sum(runs.values())} test runs, {total} failures, "
      f"{sum(skipped.values())} skipped test cases, {sum(unchecked.values())} 'not checked' lines"
      + (f" (outputs in {out}/failures)" if total else ""))
EOF
