#!/usr/bin/env bash
# BUILD_DIR STEP: one step of the demo of Vontar Desktop as its users meet it, under the x64 build's
# Wine session; the steps run in this order:
#   install     builds the suite's setup (suite/setup/build_suite_setup.sh) and runs it silently:
#               it installs the suite, writes its registry values and registers its servers; run
#               again, it finds the suite installed and repairs it; the copy in the cache folder,
#               run silently as the Add/Remove Programs entry's Change, gives up without the
#               suite's sources and leaves the cache whole
#   recyclebin  a program of the suite hands the Recycle Bin to the installed Trashwipe
#   explorer    a program that does what Explorer does shows the installed Explorer menu
#   update      the installed Refreshkit asks the update server the setup recorded, which this
#               step serves on 127.0.0.1
#   remove-failed
#               the command of the Add/Remove Programs entry starts a removal that fails: Windows
#               Installer cannot be loaded; the suite is left whole (optional, before remove)
#   remove-cancelled
#               the command of the Add/Remove Programs entry, run as the entry runs it (with its
#               wizard, naming the run log too), is cancelled on the page that asks for the
#               removal; the suite is left whole (optional, before remove)
#   remove      the command of the Add/Remove Programs entry removes the suite; then nothing of it
#               is left, once Windows has restarted and deleted the setup copy that ran the removal
#   remove-with-wizard
#               the suite installed again is removed by the command of the Add/Remove Programs
#               entry run as the entry runs it, its wizard clicked through; then nothing of it is
#               left as after remove (optional, after remove)
#   install-in-use
#               the suite is installed again while a file of it is held open: the install ends
#               waiting for a restart, with the servers registered all the same; after the
#               restart's renames in the suite's folder the removal leaves nothing (optional,
#               after remove)
# State, traces and the update server's files stay in BUILD_DIR/installed-suite (INSTALLED_SUITE_WORK
# names another folder); the pictures of the installed suite's dialogs go to BUILD_DIR/screenshots
# (INSTALLED_SUITE_SCREENSHOTS names another).
set -euo pipefail
# shellcheck source=demo/installed_suite/report_failures.sh
source "$(dirname "$0")/report_failures.sh"
# shellcheck source=demo/wait_for_server.sh
source "$(dirname "$0")/../wait_for_server.sh"

build=$(cd "${1:?usage: run_installed_suite.sh BUILD_DIR STEP}" && pwd)
step=${2:?usage: run_installed_suite.sh BUILD_DIR STEP}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${INSTALLED_SUITE_WORK:-$build/installed-suite}
shots=${INSTALLED_SUITE_SCREENSHOTS:-$build/screenshots}
mkdir -p "$work" "$shots"

winpath() { printf 'Z:%s' "${1//\//\\}"; }
wine() { "$build/wine-run" "$@" </dev/null; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vontar Desktop'

# One silent run of the setup with its trace in NAME.log: prints the exit code and what the script
# reported; fails on a bad code.
run_setup() {
  local name=$1
  shift
  : >"$work/runs.txt"
  set +e
  wine "$@" /qn "RUNLOG=$(winpath "$work/runs.txt")" "/l=$(winpath "$work/$name.log")"
  local code=$?
  set -e
  echo "  $name: exit code $code; the script reported:"
  tr -d '\r' <"$work/runs.txt" | sed 's/^/    /'
  [ "$code" -eq 0 ]
}

# The removal command of the Add/Remove Programs entry into $program and $arguments; false when
# there is none.
read_removal_command() {
  local uninstall
  uninstall=$(wine reg query "$uninstall_key" /v UninstallString 2>/dev/null | tr -d '\r' |
    sed -n 's/.*REG_SZ *//p') || true
  [ -n "$uninstall" ] || return 1
  echo "  the Add/Remove Programs entry runs: $uninstall"
  program=$(printf '%s' "$uninstall" | sed -n 's/^"\([^"]*\)".*/\1/p')
  arguments=$(printf '%s' "$uninstall" | sed 's/^"[^"]*" *//')
}

# The removal command of the Add/Remove Programs entry, run silently; nothing when there is none.
remove_installed() {
  local program arguments
  read_removal_command || return 0
  # shellcheck disable=SC2086
  run_setup "${1:-removal}" "$program" $arguments
}

# The removal command of the Add/Remove Programs entry run as the entry starts it, with its
# wizard, which wizard_clicker goes through with PLAN (--removal, --cancel-removal); ARGUMENTS
# after PLAN are added to the entry's. Fails when the clicker does. Run as it is, the setup
# reports to its default run log in the temporary folder, which is copied to runs.txt; given
# RUNLOG=runs.txt, it must report there and not to the default one.
remove_with_wizard() {
  local plan=$1 program arguments runlog code=0
  shift
  read_removal_command || { echo "  the suite is not installed" >&2; return 1; }
  # Read and removed through the host's path: what is found there after the run is what it wrote.
  runlog=$(wine winepath -u "$(wine cmd /c echo %TEMP%\\suite-setup-runs.txt | tr -d '\r')" |
    tr -d '\r')
  case $runlog in
    "$build"/wine-prefix/*) ;;
    *) echo "  the default run log is not in the build's prefix: '$runlog'" >&2; return 1 ;;
  esac
  rm -f "$runlog"
  : >"$work/runs.txt"
  # shellcheck disable=SC2086
  wine "$build/bin/wizard_clicker.exe" "$plan" "$program" - $arguments "$@" || code=$?
  if [ $# -eq 0 ]; then
    { tr -d '\r' <"$runlog" 2>/dev/null || true; } >"$work/runs.txt"
  elif [ -e "$runlog" ]; then
    echo "  the run reported to the default run log, not to the one its command line named:" >&2
    tr -d '\r' <"$runlog" | sed 's/^/    /' >&2
    code=1
  fi
  echo "  the script reported:"
  sed 's/^/    /' "$work/runs.txt"
  return $code
}

# After a removal: what Windows deletes at its next restart, the restart unless NO_RESTART=1,
# and nothing of the suite left.
nothing_left() {
  local pending
  pending=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
    /v PendingFileRenameOperations 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_MULTI_SZ *//p' |
    sed 's/\\0\\0/\n/g; s/\\0$//' | sed -n 's/^\\??\\//p' | paste -sd' ') || true
  echo "  deleted at the next restart (the setup copy that ran the removal): $pending"
  # NO_RESTART=1 leaves that to the next restart (the tests, which share the Wine session).
  if [ "${NO_RESTART:-}" != 1 ]; then
    echo "  Windows restarts (wineboot -r)"
    wine wineboot -r
  fi
  demo leftovers
}

# Copies of the setup that earlier removals left for a restart that this Wine prefix never made (a
# session ended without one) are cleared, so what is left after a removal is its own.
clear_earlier_setup_copies() {
  local copy
  for copy in "$build"/wine-prefix/drive_c/ProgramData/~*; do
    if [ -f "$copy/setup.exe" ] && [ ! -f "$copy/instance.dat" ]; then rm -rf "${copy:?}"; fi
  done
}

# A removal that must not happen: the script's report has the line REPORTED (its start), and the
# suite is whole.
removal_did_not_happen() {
  local code=0
  if ! tr -d '\r' <"$work/runs.txt" | grep -q "^$1"; then
    echo "  the script did not report '$1'" >&2
    code=1
  fi
  echo "  what the suite has now:"
  demo whole || code=1
  return $code
}

# The demo's programs with the suite's libraries where the setup put them; the pictures they take
# turn into PNG files.
demo() {
  local code=0
  # What the libraries print themselves (their trace lines) is marked as theirs; the shred
  # engine's "milliseconds;MiB per second" line and Trashwipe's "errorCode: N" after it read as one,
  # the summary's "any shredded, any failed" flags as words.
  "$build/wine-run" "$build/bin/installed_suite_demo.exe" "$@" "$(winpath "$shots")" </dev/null |
    tr -d '\r' | awk '
      /^[0-9.]+;[0-9.]+$/ { split($0, f, ";"); timing = sprintf("shredded in %s ms", f[1]); next }
      /^errorCode: / && timing != "" {
        code = substr($0, 12)
        printf "    (the library printed) %s, result %s%s\n", timing, code, code == "-100" ? " (done)" : ""
        timing = ""; next }
      timing != "" { print "    (the library printed) " timing; timing = "" }
      /^[01] [01]$/ { printf "    (the library printed) %s (any shredded: %s, any failed: %s)\n", $0,
                      $1 ? "yes" : "no", $2 ? "yes" : "no"; next }
      /^[^ ]/ { print "    (the library printed) " $0; next }
      { print }' || code=$?
  # A program that crashed or was ended prints nothing of its own about it.
  [ "$code" -eq 0 ] || echo "  the demo program's $1 step ended with exit code $code"
  if compgen -G "$shots/installed_*.bmp" >/dev/null; then
    python3 "$root/scripts/bmp_to_png.py" "$shots"/installed_*.bmp >/dev/null
  fi
  return $code
}

case $step in
  install)
    bash "$root/suite/setup/build_suite_setup.sh" "$build" "$work/suite-setup" | sed 's/^/  setup made in /'
    remove_installed earlier-removal
    rm -f "${shots:?}"/installed_*
    # The update server of the later step, on a port free now.
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' \
      >"$work/port"
    url="http://127.0.0.1:$(cat "$work/port")/update"
    run_setup install "$work/suite-setup/setup/setup.exe" "UPDATEURL=$url"
    # Run again, the setup finds the installed suite and repairs it where it is.
    run_setup maintenance "$work/suite-setup/setup/setup.exe" "UPDATEURL=$url"
    # Add/Remove Programs' Change runs the copy in the cache folder, which keeps no sources of the
    # suite: silently it gives up, never fails, and leaves the cache whole.
    modify=$(wine reg query "$uninstall_key" /v ModifyPath | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
    modify=${modify#\"}
    modify=${modify%\"}
    echo "  the Add/Remove Programs entry's Change runs: $modify"
    run_setup change "$modify" "UPDATEURL=$url"
    if ! tr -d '\r' <"$work/runs.txt" |
      grep -q '^after: RESULT=CANCEL LASTERROR=Original setup sources required'; then
      echo "  the change without the suite's sources did not give up" >&2
      exit 1
    fi
    cache_listing=$(wine cmd /c dir /b "${modify%\\*}" | tr -d '\r' | sort | paste -sd' ')
    echo "  the cache folder after the change: $cache_listing"
    for name in setup.exe setup.msi setup.res qbr.lib setup.dat instance.dat; do
      case " $cache_listing " in
        *" $name "*) ;;
        *) echo "  the change left no $name in the cache folder" >&2; exit 1 ;;
      esac
    done
    folder=$(wine reg query 'HKLM\Software\Vontar Security\Paths\App Paths' /ve | tr -d '\r' |
      sed -n 's/.*REG_SZ *//p')
    printf '%s' "$folder" >"$work/target-folder"
    echo "  installed in $folder:"
    wine cmd /c dir /b "$folder" | tr -d '\r' | paste -sd' ' | fold -s -w 96 | sed 's/^/    /'
    echo "  its log template: $(wine cmd /c dir /b "${folder}Template" "${folder}Template\\img" |
      tr -d '\r' | paste -sd' ')"
    # Each value below a "Vontar Security" key as "key: name = data".
    # Read in the 64-bit view, whatever the bitness of the build's programs (reg.exe among them).
    # A key missing from a view lists nothing.
    values() {
      { wine reg query "$1" /s /reg:64 || true; } | tr -d '\r' | awk '
        /^HKEY_/ { key = $0; sub(/^.*\\Vontar Security\\?/, "", key); next }
        match($0, /REG_[A-Z_]+/) {
          name = substr($0, 1, RSTART - 1); sub(/^ +/, "", name); sub(/ +$/, "", name)
          data = substr($0, RSTART + RLENGTH); sub(/^ +/, "", data)
          print "    " key (key == "" ? "" : ": ") name " = " data
        }'
    }
    # A 64-bit setup writes them in the 64-bit view, the shipping 32-bit one in the 32-bit view;
    # the 64-bit Explorer menu looks in both.
    native=$(values 'HKLM\Software\Vontar Security')
    wow64=$(values 'HKLM\Software\Wow6432Node\Vontar Security')
    echo "  registry values the libraries read, in the 64-bit view:"
    echo "${native:-    (none)}"
    if [ "$native" = "$wow64" ]; then
      echo "  the 32-bit view holds the same values"
    else
      echo "  in the 32-bit view:"
      echo "${wow64:-    (none)}"
    fi
    if [ -z "$native$wow64" ]; then
      echo "  the setup wrote none of the values the libraries read" >&2
      exit 1
    fi
    echo "  the user's settings:"
    values 'HKCU\Software\Vontar Security'
    echo "  registered: Explorer menu handler" \
      "$(wine reg query 'HKCR\*\shellex\ContextMenuHandlers\Vontar Shell Extension' /ve /reg:64 |
        tr -d '\r' | sed -n 's/.*REG_SZ *//p'),"
    echo "    its server $(wine reg query 'HKCR\CLSID\{167A4A27-28EA-4861-8173-963F9900D44C}\InprocServer32' /ve /reg:64 |
      tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
    ;;
  recyclebin)
    # Wine's Recycle Bin in a data folder of the demo's own, not the host's.
    rm -rf "${work:?}/xdg"
    mkdir -p "$work/xdg"
    code=0
    XDG_DATA_HOME=$work/xdg demo recyclebin || code=$?
    # The log as a browser shows it, its pictures from the installed template.
    if [ -f "$shots/installed_trashwipe_log.html" ]; then
      "$build/wine-run" "$build/bin/html_pane_screenshots.exe" "$(winpath "$shots")" \
        "$(winpath "$shots/installed_trashwipe_log.html")" --size 640x900 </dev/null >/dev/null
    fi
    exit $code
    ;;
  explorer)
    # Explorer on 64-bit Windows is a 64-bit program and loads the 64-bit menu: beside an x86
    # tree, the program that does what it does is the x64 tree's.
    if grep -q 'toolchain-mingw-x86' "$build/CMakeCache.txt" 2>/dev/null; then
      build=$(dirname "$build")/x64 demo explorer
    else
      demo explorer
    fi
    ;;
  update)
    mkdir -p "$work/served"
    printf '%s\r\n' '[Update]' 'version=7.2.0.0' 'size=1572864' \
      'access=http://127.0.0.1:9/files/VontarDesktop72.exe' \
      'filename=http://127.0.0.1:9/files/VontarDesktop72.exe' 'updatestatus=1' \
      'updateinfo=%u0056%u0065%u0072%u0073%u0069%u006f%u006e 7.2' 'releasedate=2026-12-01' \
      >"$work/served/update"
    port=$(cat "$work/port")
    python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/served" \
      2>"$work/requests.log" >/dev/null &
    server=$!
    trap 'kill "$server" 2>/dev/null || true' EXIT
    wait_for_server "$port" "the update server"
    echo "  the update server on 127.0.0.1:$port answers:"
    tr -d '\r' <"$work/served/update" | sed 's/^/    /'
    code=0
    demo update || code=$?
    echo "  the requests it got:"
    sed -n 's/.*"\(GET [^"]*\)".*/\1/p' "$work/requests.log" | sed 's/^/    /'
    exit $code
    ;;
  remove)
    clear_earlier_setup_copies
    remove_installed removal
    nothing_left
    ;;
  remove-with-wizard)
    run_setup reinstall "$work/suite-setup/setup/setup.exe" \
      "UPDATEURL=http://127.0.0.1:$(cat "$work/port")/update"
    clear_earlier_setup_copies
    code=0
    remove_with_wizard --removal || code=$?
    # Only a removal the script was told of (REMOVE=TRUE kept from the command line) reaches this.
    if ! grep -q '^after: RESULT=COMPLETE ' "$work/runs.txt"; then
      echo "  the removal did not complete" >&2
      code=1
    fi
    nothing_left || code=1
    exit $code
    ;;
  install-in-use)
    # Where the suite was installed, with a file of its own there already and held open, sharing
    # nothing, for the whole run: Windows Installer can only replace it at the next restart.
    folder=$(cat "$work/target-folder")
    unix_folder=$(wine winepath -u "$folder" | tr -d '\r')
    mkdir -p "$unix_folder"
    printf 'held by the test\r\n' >"$unix_folder/readme.txt"
    : >"$work/holding"
    "$build/wine-run" "$build/bin/installed_suite_demo.exe" hold "${folder}readme.txt" \
      "$(winpath "$work/holding")" </dev/null >"$work/hold.txt" 2>&1 &
    holder=$!
    for _ in $(seq 600); do
      grep -q 'held open' "$work/hold.txt" 2>/dev/null && break
      kill -0 "$holder" 2>/dev/null || break
      sleep 0.1
    done
    code=0
    if ! grep -q 'held open' "$work/hold.txt" 2>/dev/null; then
      echo "  the file could not be held open:" >&2
      cat "$work/hold.txt" >&2
      code=1
    fi
    set +e
    run_setup install-in-use "$work/suite-setup/setup/setup.exe" \
      "UPDATEURL=http://127.0.0.1:$(cat "$work/port")/update"
    set -e
    rm -f "$work/holding"
    wait "$holder" || code=1
    if ! tr -d '\r' <"$work/runs.txt" | grep -q '^after: RESULT=REBOOT '; then
      echo "  the install did not end waiting for a restart" >&2
      code=1
    fi
    if ! tr -d '\r' <"$work/runs.txt" | grep -q '^registered: '; then
      echo "  the setup registered nothing after the install" >&2
      code=1
    fi
    echo "  what the suite has now:"
    demo whole || code=1
    # The restart replaces the held file; then the removal leaves nothing, as after remove.
    demo restart "$folder" || code=1
    if grep -q 'held by the test' "$unix_folder/readme.txt" 2>/dev/null; then
      echo "  the held file was not replaced at the restart" >&2
      code=1
    fi
    clear_earlier_setup_copies
    remove_installed removal || code=1
    nothing_left || code=1
    exit $code
    ;;
  remove-failed)
    # Windows Installer cannot be loaded for this one run (Wine leaves msi.dll out): "Apply
    # Changes" fails where a removal Windows Installer refuses would.
    read_removal_command || { echo "  the suite is not installed" >&2; exit 1; }
    # shellcheck disable=SC2086
    (export WINEDLLOVERRIDES='mscoree,mshtml,msi=;winemenubuilder.exe=d'; run_setup failed-removal "$program" $arguments) ||
      true
    removal_did_not_happen 'after: RESULT=ERROR '
    ;;
  remove-cancelled)
    code=0
    # Its command line names the run log: a value the wizard's run keeps as a silent run does.
    remove_with_wizard --cancel-removal "RUNLOG=$(winpath "$work/runs.txt")" || code=$?
    removal_did_not_happen cancelled || code=1
    exit $code
    ;;
  *)
    echo "run_installed_suite.sh: unknown step '$step'" >&2
    exit 2
    ;;
esac
