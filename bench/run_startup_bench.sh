#!/usr/bin/env bash
# The setup's silent start to exit with a one-statement script against an empty program loading
# the same libraries, under Wine. Usage: run_startup_bench.sh <x64 build dir> [rounds]
set -euo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-10}
work=$(mktemp -d)
# The one-statement setup makes its installer cache folder in the machine's cache root, as every
# setup does: one of the test scripts' identity that this run leaves would be taken by the setup's
# process tests for a leak of their own. What was not there before goes again at the end.
test_caches() {
  local prefix=$build/wine-prefix/drive_c
  { find "$prefix/ProgramData" "$prefix"/users/*/AppData/Local -mindepth 1 -maxdepth 1 -type d \
    -name '{8A6B2C1D-*' 2>/dev/null || true; } | sort
}
test_caches >"$work/caches-before.txt"
cleanup() {
  test_caches | comm -13 "$work/caches-before.txt" - | while IFS= read -r cache; do
    rm -rf -- "$cache"
  done
  rm -rf "$work"
}
trap cleanup EXIT
winpath() { echo "Z:${1//\//\\}"; }
program=$("$build/wine-run" "$build/bin/startup_bench.exe" write "$(winpath "$work/setup")" | tr -d '\r')
# What the setup loads, static imports and libraries bound at run time alike; only its own
# process's: a desktop process that the trial run starts loads libraries of its own.
name=${program##*\\}
WINEDEBUG=+pid,+loaddll "$build/wine-run" "$program" /qn 2>&1 >/dev/null |
  awk -F: -v name="$name\"" 'index($0, "Loaded L\"") && index($0, name) && !pid { pid = $1 }
    pid && $1 == pid' |
  sed -n 's/.*Loaded L"\([^"]*\)".*/\1/p' | sed 's/.*\\//' | sort -u > "$work/libraries.txt"
echo "the setup loads $(wc -l < "$work/libraries.txt") libraries"
"$build/wine-run" "$build/bin/startup_bench.exe" time "$program" "$(winpath "$work/libraries.txt")" "$rounds" | tr -d '\r'
