#!/usr/bin/env bash
# Runs the engine benchmark under Wine and GNU shred -n 1 natively on a file of the same size, then
# the many-small-files benchmark (a call per file and one call on their folder).
# Usage: run_shred_bench.sh <x64 build dir> [MiB] [small files] [rounds]
set -euo pipefail
build=$1
size=${2:-256}
"$build/wine-run" "$build/bin/shred_bench.exe" "$size" | grep -v ';'
file=$(mktemp)
dd if=/dev/zero of="$file" bs=1M count="$size" status=none
start=$(date +%s.%N)
shred -n 1 "$file"
end=$(date +%s.%N)
rm -f "$file"
awk -v s="$size" -v a="$start" -v b="$end" 'BEGIN { printf "GNU shred -n 1 (native): %.1f MiB/s\n", s / (b - a) }'
"$build/wine-run" "$build/bin/small_files_shred_bench.exe" "${3:-2000}" 4 "${4:-5}" | grep -v ';'
