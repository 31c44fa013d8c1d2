#!/usr/bin/env bash
# TREE FILE [REASON SELECTION]... [-- CTEST ARGS]: what a test run of the build tree TREE is to
# run, for the list after the run (scripts/test_skips.py, which reads FILE beside the run's JUnit
# file): every test CTest registered there, a line each, with a tab and "left out: REASON" after
# those the run leaves out on purpose (the first SELECTION, CTest's arguments that pick them as
# one word list such as "-L exports", that picks a test gives its reason); those the run's own
# CTest arguments after "--" do not choose (a user's -R or -E) are left out as not chosen. Then
# the tests the configuration did not register (the tree's tests-not-registered.txt) with
# "not registered: REASON".
set -euo pipefail
usage="usage: test-plan.sh TREE FILE [REASON SELECTION]... [-- CTEST ARGS]"
tree=${1:?$usage}
file=${2:?$usage}
shift 2
pairs=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
  pairs+=("$1" "$2")
  shift 2
done
[ $# -eq 0 ] || shift
# Of the run's arguments, only those that choose tests: the rest (its JUnit file among them)
# must not act on a listing.
chosen=()
while [ $# -gt 0 ]; do
  case $1 in
    -R | -E | -L | -LE | -I | -FA | -FS | -FC | --tests-regex | --exclude-regex | --label-regex | \
      --label-exclude | --tests-information | --fixture-exclude-any | --fixture-exclude-setup | \
      --fixture-exclude-cleanup | --tests-from-file | --exclude-from-file)
      [ $# -ge 2 ] || { echo "test-plan.sh: $1 wants a value" >&2; exit 2; }
      chosen+=("$1" "$2")
      shift 2 ;;
    -U | --union) chosen+=("$1"); shift ;;
    *) shift ;;
  esac
done

# names [SELECTION]...: the tests CTest registered in the tree that the selection picks.
names() { (cd "$tree" && ctest -N "$@") | sed -n 's/^ *Test *#[0-9]*: \(.*\)/\1/; T; s/ (Disabled)$//; p'; }

reasons=$(mktemp)
picked=$(mktemp)
trap 'rm -f "$reasons" "$picked"' EXIT
set -- "${pairs[@]}"
while [ $# -gt 0 ]; do
  read -ra selection <<<"$2"
  names "${selection[@]}" | awk -v why="left out: $1" '{ print $0 "\t" why }' >>"$reasons"
  shift 2
done
if [ ${#chosen[@]} -gt 0 ]; then
  names "${chosen[@]}" >"$picked"
  names | awk 'FILENAME == ARGV[1] { picked[$0] = 1; next }
               !($0 in picked) { print $0 "\tleft out: not chosen by the run'"'"'s own arguments" }' \
    "$picked" - >>"$reasons"
fi
mkdir -p "$(dirname "$file")"
names | awk -F '\t' 'FILENAME == ARGV[1] { if (!($1 in why)) why[$1] = $2; next }
                     { print $0 ($0 in why ? "\t" why[$0] : "") }' "$reasons" - >"$file"
if [ -f "$tree/tests-not-registered.txt" ]; then
  awk -F '\t' '{ print $1 "\tnot registered: " $2 }' "$tree/tests-not-registered.txt" >>"$file"
fi
