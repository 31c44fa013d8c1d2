#!/usr/bin/env bash
# BUILD_DIR: the suite's setup end to end, as the demo runs it, in folders of the test's own: it
# installs and repairs the suite, every client works with the shipped texts (the Recycle Bin
# through Trashwipe, the Explorer menu, the update check), and the removal leaves nothing behind.
# The setup copy that ran the removal is left for the next restart: the tests share the Wine
# session, which a restart would disturb.
set -euo pipefail

build=$(cd "${1:?usage: test_installed_suite.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
export INSTALLED_SUITE_WORK=$build/installed-suite-test
export INSTALLED_SUITE_SCREENSHOTS=$INSTALLED_SUITE_WORK/screenshots
export NO_RESTART=1
status=0
for step in install recyclebin explorer update remove; do
  echo "== $step"
  if ! bash "$here/run_installed_suite.sh" "$build" "$step"; then
    echo "FAILED: $step" >&2
    status=1
    # Whatever went wrong, the suite does not stay installed.
    [ "$step" = remove ] || bash "$here/run_installed_suite.sh" "$build" remove >/dev/null 2>&1 || true
    break
  fi
done
exit $status
