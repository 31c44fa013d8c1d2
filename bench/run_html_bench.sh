#!/usr/bin/env bash
# The HTML viewer's core on real pages, in an optimised build: builds html_layout_bench and the
# whole-page harness (fuzz_html_layout) in build/native-release (-O2, no sanitizers), finds the
# largest HTML pages Debian's documentation installs under /usr/share/doc, and prints for each:
# parse, layout and first paint against the tokenizer's pass over the same bytes, the cost of each
# position query, the rate of building at 250 KB against 4 MB, and the whole-page harness's time
# for every page under 1 MB (and for the largest in the sanitizers' tree, build/native, when its
# fuzz_html_layout is built); each figure as min/median/max over RUNS runs, each goal met or not.
# With --nesting it prints instead the layout of 200 paragraphs in nested one-cell tables at
# depths 0 to 32 against no table (min/median/max of several runs; goal: 32 within 3 times), then
# 20 short paragraphs nested in each shape (cells taller than their content, rows whose other cell
# holds 30 lines, DIVs) against the same levels one after another (goal: ten levels within 3 times).
# Usage: bench/run_html_bench.sh [pages]   (default 15 pages; RUNS=3)
#        bench/run_html_bench.sh --nesting
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

count=${1:-15}
runs=${RUNS:-3}
dir=$BUILD_ROOT/native-release
harness_goal=10

bash "$PROJECT_ROOT/scripts/bootstrap.sh"
configure_release() {
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$PROJECT_ROOT" -B "$dir" -G Ninja -DCMAKE_C_COMPILER=gcc \
          -DCMAKE_CXX_COMPILER=g++ -DPROJECT_SANITIZE=OFF >/dev/null
  fi
}
if [ "$count" = "--nesting" ]; then
  configure_release
  echo "== build native-release"
  cmake --build "$dir" --target html_layout_bench
  "$dir/bench/html_layout_bench" --nesting
  exit 0
fi
# The pages the benchmark was first measured on come with these packages; on a machine whose
# documentation has none of them they are installed for the benchmark alone.
if [ ! -f /usr/share/doc/valgrind/html/dist.news.html ] ||
   [ ! -f /usr/share/doc/nettle-dev/nettle.html ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "== installing valgrind and nettle-dev for their HTML documentation"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends valgrind nettle-dev >/dev/null
  else
    echo "run_html_bench: not root, so valgrind's and nettle-dev's pages are not installed" >&2
  fi
fi

configure_release
echo "== build native-release"
cmake --build "$dir" --target html_layout_bench fuzz_html_layout

# Every HTML page under 1 MB, largest first; the benchmark takes the largest `count` of them.
mapfile -t all_pages < <(find /usr/share/doc -type f \( -name '*.html' -o -name '*.htm' \) \
                           -size -1024k -printf '%s %p\n' 2>/dev/null | sort -rn | cut -d' ' -f2-)
if [ ${#all_pages[@]} -eq 0 ]; then
  echo "run_html_bench: no HTML page under /usr/share/doc" >&2
  exit 1
fi
pages=("${all_pages[@]:0:$count}")
echo "== ${#all_pages[@]} pages under 1 MB; the largest ${#pages[@]}:"
for page in "${pages[@]}"; do echo "   $page"; done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bench=$dir/bench/html_layout_bench
harness=$dir/fuzz/fuzz_html_layout
sanitized=$BUILD_ROOT/native/fuzz/fuzz_html_layout

# Each page through the harness: its name, the seconds it took and the processor seconds, or
# FAILED when the harness did not finish well.
harness_times() {
  local binary=$1 file=$2 page times
  shift 2
  : >"$file"
  for page in "$@"; do
    times=$( { TIMEFORMAT='%R %U %S'; time "$binary" "$page" >/dev/null 2>&1; } 2>&1 ) ||
      times="FAILED"
    echo "$(basename "$page") $times" >>"$file"
  done
}

# The largest pages by name, then the slowest page and how many missed the goal or failed.
harness_summary() {
  awk -v count="$count" -v goal="$harness_goal" '
    $2 == "FAILED" { failed++; next }
    NR <= count { printf "%-32s %9.3f %9.3f\n", $1, $2, $3 + $4 }
    { if ($2 > slowest) slowest = $2; if ($3 + $4 > busiest) busiest = $3 + $4
      if ($2 >= goal) over++ }
    END { printf "%-32s %9.3f %9.3f\n%-32s %9d\n%-32s %9d\n", "slowest-page", slowest,
                 busiest, "pages-over-goal", over, "pages-failed", failed }
  ' "$1"
}

for run in $(seq "$runs"); do
  echo "== run $run of $runs"
  "$bench" --pages "${pages[@]}" >"$out/pages.$run"
  "$bench" --linear "${pages[@]:0:3}" >"$out/linear.$run"
  # The whole-page harness: every page under 1 MB in the optimised tree, the largest pages also
  # in the sanitizers' tree where it is built (as its corpus test runs there).
  harness_times "$harness" "$out/harness.$run" "${all_pages[@]}"
  harness_summary "$out/harness.$run" >"$out/harness_top.$run"
  if [ -x "$sanitized" ]; then
    harness_times "$sanitized" "$out/sanitized.$run" "${pages[@]}"
    harness_summary "$out/sanitized.$run" >"$out/sanitized_top.$run"
  fi
done

# Each table cell as min/median/max over the runs (cells of "a/b" take each part alone); the
# goal columns say how many runs met the goal.
summarise() {
  python3 - "$@" <<'EOF'
import statistics, sys

runs = [open(path).read().splitlines() for path in sys.argv[1:]]

def number(token):
    try:
        return float(token)
    except ValueError:
        return None

def spread(values):
    return "%s/%s/%s" % tuple(("%.3g" % v) for v in (min(values), statistics.median(values), max(values)))

def verdict(tokens):
    met = sum(t == "met" for t in tokens)
    return "met" if met == len(tokens) else "MISSED(%d/%d)" % (len(tokens) - met, len(tokens))

for index, line in enumerate(runs[0]):
    tokens = line.split()
    rows = [r[index].split() if index < len(r) else [] for r in runs]
    if not tokens or any(len(r) != len(tokens) for r in rows):
        print(line)
        continue
    # A row of figures: a name, then numbers (or "mean/max" pairs) and goals.
    figures = all(number(t) is not None or "/" in t or t in ("met", "MISSED") for t in tokens[1:])
    cells = [tokens[0]]
    for column in range(1, len(tokens)):
        column_tokens = [r[column] for r in rows]
        parts = [t.split("/") for t in column_tokens]
        if tokens[column] in ("met", "MISSED"):
            cells.append(verdict(column_tokens))
        elif figures and all(all(number(p) is not None for p in ps) for ps in parts):
            cells.append(" ".join(spread([float(ps[k]) for ps in parts]) for k in range(len(parts[0]))))
        else:
            cells.append(tokens[column])
    if figures:
        print(("%-32s " % cells[0]) + "  ".join(cells[1:]))
    else:
        print(" ".join(cells) if any(t in ("met", "MISSED") for t in tokens) else line)
EOF
}

echo
echo "== pages: parse, layout and first paint (ms of processor time), then the position queries"
echo "   (us: the mean's and the max's spread); each figure min/median/max over $runs runs"
summarise "$out"/pages.*
echo
echo "== linearity: building and layout rate at 250 KB and 4 MB"
summarise "$out"/linear.*
echo
echo "== the whole-page harness, optimised: seconds and processor seconds on the largest pages, then"
echo "   the slowest of all ${#all_pages[@]}; goal: every page under ${harness_goal} s"
summarise "$out"/harness_top.*
if [ -x "$sanitized" ]; then
  echo
  echo "== the whole-page harness in the sanitizers' tree ($sanitized), the largest pages"
  summarise "$out"/sanitized_top.*
fi
