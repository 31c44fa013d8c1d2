#!/usr/bin/env bash
# start|stop BUILD_DIR: the Wine session of a build tree (x64 on the host, x86 in the emulated
# machine: both use a 64-bit prefix).
# start: an Xvfb on a free display, a persistent wineserver, and the prefix inside the build tree,
# warmed once with its standard streams on /dev/null (otherwise Wine's helper processes inherit the
# caller's pipes and every test run waits on them) and with the font replacements; then the
# services and the desktop process. Beside it the same on a 256-colour (8-bit) screen with a
# prefix of its own (wine-prefix-8, xvfb8.*), where the palette paths are tested
# (WINE_RUN_DEPTH=8 with the build's wine-run).
set -euo pipefail

action=${1:?usage: wine-session.sh start|stop BUILD_DIR}
dir=$(cd "${2:?usage: wine-session.sh start|stop BUILD_DIR}" && pwd)

export WINEARCH=win64
export WINELOADER=/usr/lib/wine/wine64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

# start_xvfb NAME DEPTH: an Xvfb of that depth whose pid and display go to NAME.pid and
# NAME.display in the build tree.
start_xvfb() {
  local name=$1 depth=$2
  if [ -f "$dir/$name.pid" ] && kill -0 "$(cat "$dir/$name.pid")" 2>/dev/null; then
    return
  fi
  local n=90
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "1280x1024x$depth" -nolisten tcp </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/$name.pid"
  echo ":$n" >"$dir/$name.display"
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
}

# start_session PREFIX XVFB_NAME: the server, the warmed prefix, the services and the desktop.
start_session() {
  export WINEPREFIX=$dir/$1
  export DISPLAY=$(cat "$dir/$2.display")
  # In the emulated x86 machine the prefix is a linked copy of the one warmed when the machine was
  # made (warming a new one there takes minutes; a whole copy holds 1.3 GB of system libraries).
  # Wine replaces its registry files rather than writing into them, so the copies stay apart.
  if [ ! -e "$WINEPREFIX" ] && [ -n "${WINE_PREFIX_TEMPLATE:-}" ] && [ -d "$WINE_PREFIX_TEMPLATE" ]; then
    local copy
    copy=$WINE_PREFIX_TEMPLATE-copies/$(printf '%s' "$WINEPREFIX" | tr / _)
    mkdir -p "$(dirname "$copy")"
    cp -al "$WINE_PREFIX_TEMPLATE" "$copy"
    ln -s "$copy" "$WINEPREFIX"
    touch "$WINEPREFIX/.project-ready"
  fi
  mkdir -p "$WINEPREFIX"
  # Exits with 2 when this prefix's server already runs; its streams must not hold the caller's.
  $wineserver -p </dev/null >/dev/null 2>&1 || true
  if [ ! -f "$WINEPREFIX/.project-ready" ]; then
    $wine wineboot -i </dev/null >/dev/null 2>&1
    fonts='HKCU\Software\Wine\Fonts\Replacements'
    for pair in "Times New Roman=Liberation Serif" "Arial=Liberation Sans" \
                "Courier New=Liberation Mono"; do
      $wine reg add "$fonts" /v "${pair%%=*}" /d "${pair#*=}" /f </dev/null >/dev/null 2>&1
    done
    touch "$WINEPREFIX/.project-ready"
    # The first boot of a new prefix leaves two service managers behind, and services then
    # hang on start: begin the session afresh on the finished prefix.
    $wineserver -k </dev/null >/dev/null 2>&1 || true
    $wineserver -w </dev/null >/dev/null 2>&1 || true
    $wineserver -p </dev/null >/dev/null 2>&1 || true
  fi
  # No window manager runs on the test screens, and Wine waits two seconds for one to confirm
  # each managed window it hides: every closed message box or dialog would cost that. Windows
  # are left to Wine itself (they look the same; Wine draws their frames either way).
  $wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  # A program that crashes ends with Wine's backtrace on its error stream, instead of waiting
  # for someone to close the crash dialog (which looks like a hang at its exit).
  $wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >/dev/null 2>&1
  # Start the services and the desktop process now, detached from the caller's streams: a test
  # that needs them later would otherwise start them itself and they would hold CTest's pipes.
  $wine wineboot </dev/null >/dev/null 2>&1
  keep_desktop "$1"
  $wine rundll32.exe </dev/null >/dev/null 2>&1
  # wineboot starts the automatic services without waiting for them; tests that run first expect
  # them (the plug-and-play service) to be running already. The state goes through a file, not a
  # pipe, for the same reason as above.
  wait_for_service PlugPlay
  # The task tests need the scheduler, whose start on a slow (emulated) machine can outlast the
  # system's wait for it: it is started here, once.
  $wine sc start Schedule </dev/null >/dev/null 2>&1 || true
  wait_for_service Schedule
}

# keep_desktop PREFIX: a process that stays on the desktop for the whole session. Wine closes the
# desktop a second after its last program ended, and the next program that makes a window starts
# its desktop process again and waits at most ten seconds for it; on a loaded machine that start
# takes longer, and the program (with every other one started meanwhile) then has no display for
# its whole life: its windows and message boxes fail. With this one staying, the desktop process
# starts once, here. It is a command prompt reading a pipe nobody writes to, which the server's
# end of the session (wineserver -k) ends.
keep_desktop() {
  local pipe=$dir/$1.desktop-keeper
  if [ -f "$dir/$1.desktop-keeper.pid" ] && kill -0 "$(cat "$dir/$1.desktop-keeper.pid")" 2>/dev/null; then
    return
  fi
  rm -f "$pipe"
  mkfifo "$pipe"
  # Opened for reading and writing, the pipe never reaches its end.
  $wine cmd.exe /q /k <>"$pipe" >/dev/null 2>&1 &
  echo $! >"$dir/$1.desktop-keeper.pid"
}

# wait_for_service NAME: until the service runs, at most 20 s.
wait_for_service() {
  local state=$WINEPREFIX/.service-state
  for _ in $(seq 100); do
    $wine sc query "$1" </dev/null >"$state" 2>/dev/null || true
    grep -q RUNNING "$state" && break
    sleep 0.2
  done
  rm -f "$state"
}

stop_session() {
  WINEPREFIX=$dir/$1 $wineserver -k 2>/dev/null || true
  rm -f "$dir/$1.desktop-keeper" "$dir/$1.desktop-keeper.pid"
  if [ -f "$dir/$2.pid" ]; then
    kill "$(cat "$dir/$2.pid")" 2>/dev/null || true
    rm -f "$dir/$2.pid" "$dir/$2.display"
  fi
}

case $action in
  start)
    start_xvfb xvfb 24
    start_xvfb xvfb8 8
    start_session wine-prefix xvfb
    start_session wine-prefix-8 xvfb8
    ;;
  stop)
    stop_session wine-prefix xvfb
    stop_session wine-prefix-8 xvfb8
    ;;
  *) echo "wine-session.sh: start or stop" >&2; exit 2 ;;
esac
