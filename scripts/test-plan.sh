#!/usr/bin/env bash
# TREE FILE [REASON SELECTION]...: what a test run of the build tree TREE is to run, for the list
# after the run (scripts/test_skips.py, which reads FILE beside the run's JUnit file): every test
# CTest registered there, a line each, with a tab and "left out: REASON" after those the run
# leaves out on purpose (the first SELECTION, CTest's arguments that pick them as one word list
# such as "-L exports", that picks a test gives its reason); then the tests the configuration did
# not register (the tree's tests-not-registered.txt) with "not registered: REASON".
set -euo pipefail
usage="usage: test-plan.sh TREE FILE [REASON SELECTION]..."
tree=${1:?$usage}
file=${2:?$usage}
shift 2
[ $(($# % 2)) -eq 0 ] || { echo "$usage" >&2; exit 2; }

# names [SELECTION]...: the tests CTest registered in the tree that the selection picks.
names() { (cd "$tree" && ctest -N "$@") | sed -n 's/^ *Test *#[0-9]*: \(.*\)/\1/; T; s/ (Disabled)$//; p'; }

reasons=$(mktemp)
trap 'rm -f "$reasons"' EXIT
while [ $# -gt 0 ]; do
  read -ra selection <<<"$2"
  names "${selection[@]}" | awk -v why="left out: $1" '{ print $0 "\t" why }' >>"$reasons"
  shift 2
done
mkdir -p "$(dirname "$file")"
names | awk -F '\t' 'FILENAME == ARGV[1] { if (!($1 in why)) why[$1] = $2; next }
                     { print $0 ($0 in why ? "\t" why[$0] : "") }' "$reasons" - >"$file"
if [ -f "$tree/tests-not-registered.txt" ]; then
  awk -F '\t' '{ print $1 "\tnot registered: " $2 }' "$tree/tests-not-registered.txt" >>"$file"
fi
