#!/usr/bin/env bash
# BUILD_DIR: the suite's setup end to end, as the demo runs it, in folders of the test's own: it
# installs and repairs the suite, every client works with the shipped texts (the Recycle Bin
# through Trashwipe, the Explorer menu, the update check), and the removal leaves nothing of the
# suite behind while another product of the vendor keeps its registry value and its file under
# the vendor's key and folder; before it, a removal that fails and one that the user cancels on its
# wizard leave the suite whole, with the user's settings and logs. Installed again, the suite is
# removed by the Add/Remove Programs entry's command run as the entry runs it, with its wizard.
# Installed once more while a file of it is held open, it ends waiting for a restart with its
# servers registered, and after the restart's renames its removal leaves nothing.
# The setup copies that ran the removals are left for the next restart: the tests share the Wine
# session, which a restart would disturb.
set -euo pipefail
# shellcheck source=demo/installed_suite/report_failures.sh
source "$(dirname "$0")/report_failures.sh"

build=$(cd "${1:?usage: test_installed_suite.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
export INSTALLED_SUITE_WORK=${INSTALLED_SUITE_WORK:-$build/installed-suite-test}
export INSTALLED_SUITE_SCREENSHOTS=$INSTALLED_SUITE_WORK/screenshots
export NO_RESTART=1
wine() { "$build/wine-run" "$@" </dev/null; }

# Another product of the vendor, as the user has it beside the suite: a value under its own key
# and a file under its own folder, below the vendor's (the folder reached through the prefix).
other_key='HKCU\Software\Vontar Security\Other Product'
# Two steps, so that a failed cmd ends the test too and says so.
appdata=$(wine cmd /c echo %APPDATA% | tr -d '\r')
appdata=$(wine winepath -u "$appdata" | tr -d '\r')
case $appdata in
  "$build"/wine-prefix/*) ;;
  *) echo "the user's application data folder is not in the build's prefix: $appdata" >&2; exit 1 ;;
esac
other_folder="$appdata/Vontar Security/Other Product"
plant_other_product() {
  wine reg add "$other_key\Settings" /v Kept /d 'another product' /f >/dev/null
  mkdir -p "$other_folder"
  echo 'another product' >"$other_folder/kept.txt"
}
other_product_kept() {
  local ok=0
  wine reg query "$other_key\Settings" /v Kept 2>/dev/null | grep -q 'another product' ||
    { echo "  the other product's registry value went with the suite" >&2; ok=1; }
  grep -q 'another product' "$other_folder/kept.txt" 2>/dev/null ||
    { echo "  the other product's file went with the suite" >&2; ok=1; }
  [ $ok -eq 0 ] && echo "  the other product's registry value and file are still there"
  return $ok
}
# The suite's own settings and logs, as a user's runs leave them: a removal that does not happen
# keeps them, the real one takes them.
suite_key='HKCU\Software\Vontar Security'
suite_logs=("$appdata/Vontar Security/Logs/kept-run.html"
            "$appdata/Vontar Security/Vontar Desktop/Logs/kept-run.html")
plant_suite_data() {
  local key log
  for key in 'Vontar Desktop' 'Recycle Bin Shredder'; do
    wine reg add "$suite_key\$key" /v KeptByTheTest /d 'the user' /f >/dev/null
  done
  for log in "${suite_logs[@]}"; do
    mkdir -p "$(dirname "$log")"
    echo 'a run of the suite' >"$log"
  done
}
suite_data_kept() {
  local ok=0 key log
  for key in 'Vontar Desktop' 'Recycle Bin Shredder'; do
    wine reg query "$suite_key\$key" /v KeptByTheTest 2>/dev/null | grep -q 'the user' ||
      { echo "  the user's setting under $key went with a removal that did not happen" >&2; ok=1; }
  done
  for log in "${suite_logs[@]}"; do
    [ -f "$log" ] || { echo "  the log $log went with a removal that did not happen" >&2; ok=1; }
  done
  [ $ok -eq 0 ] && echo "  the user's settings and logs are still there"
  return $ok
}

remove_other_product() {
  wine reg delete "$other_key" /f >/dev/null 2>&1 || true
  rm -rf "$other_folder"
}

steps=(install recyclebin explorer update remove-failed remove-cancelled remove remove-with-wizard
       install-in-use)
status=0
for step in "${steps[@]}"; do
  echo "== $step"
  case $step in remove | remove-with-wizard | install-in-use) plant_other_product ;; esac
  case $step in remove-*) plant_suite_data ;; esac
  if ! bash "$here/run_installed_suite.sh" "$build" "$step"; then
    echo "FAILED: $step" >&2
    status=1
    # Whatever went wrong, the suite does not stay installed.
    [ "$step" = remove ] || bash "$here/run_installed_suite.sh" "$build" remove >/dev/null 2>&1 || true
    break
  fi
  case $step in
    remove-failed | remove-cancelled)
      suite_data_kept || { echo "FAILED: $step took the user's data" >&2; status=1; } ;;
    remove | remove-with-wizard | install-in-use)
      other_product_kept ||
        { echo "FAILED: $step took another product's value or file" >&2; status=1; } ;;
  esac
done
remove_other_product
exit $status
