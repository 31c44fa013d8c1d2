# shellcheck shell=bash
# Sourced by the installed-suite scripts after `set -euo pipefail`: a command that fails under
# set -e ends the script, and it says which, where and with what exit code (a failed assignment
# from a Wine call would otherwise end it without a word).
report_failure() {
  [[ $- == *e* ]] || return 0
  echo "  ${BASH_SOURCE[1]##*/}:$2: \"$3\" ended with exit code $1" >&2
}
set -E
trap 'report_failure $? $LINENO "$BASH_COMMAND"' ERR
