#!/usr/bin/env bash
# BUILD_DIR: builds the web-media sample setup from the x64 build's Deployrun (web_media_script.txt
# compiled and appended with the file table of web_media_files.txt, the archive library beside it,
# a resource archive holding the licence, and the wixl package of web_media_setup.wxs, whose files
# only the block brings), packs the documents as the web media block Docs.7zip, serves that on
# 127.0.0.1 (nginx when installed, else Python's HTTP server) and runs the setup silently under
# Wine. A folder open to every user, as another user could make it, stands at the setup's cache
# folder's name first: a run whose block cannot be had (its address answers 404) moves it aside,
# makes the cache folder new and, writing no cache, puts it back whole when it ends; the first run
# moves it aside for good (it stays there, whole), downloads, extracts and places the block in the
# setup's cache folder made new and the package installs its files into the product's folder; the
# second finds the block complete, asks
# the server nothing and repairs; the Add/Remove Programs entry's Change command (the copy in the
# cache folder) chooses the release notes, asks the server nothing and keeps the cache whole; its
# removal command finds that choice and removes the product. Every run gets the switches below
# added (silent, its trace log, the run log, the block's address and OVERRIDECACHE naming a folder
# of this script's on the prefix's drive C:, one root for the per-user and the all-users cache).
# Prints each run's exit code and report, the server's requests and the product's folder; stops
# the server at the end.
set -euo pipefail

build=$(cd "${1:?usage: run_web_media_setup.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=demo/wait_for_server.sh
source "$here/../wait_for_server.sh"
work=$build/web-media-setup
rm -rf "${work:?}"
mkdir -p "$work/served/media" "$work/parts/Docs"

winpath() { printf 'Z:%s' "${1//\//\\}"; }

seven_zip=$(command -v 7z || command -v 7zz || command -v 7za)
cp "$here/readme.txt" "$here/license.txt" "$work/parts/Docs/"
(cd "$work/parts" && "$seven_zip" a -t7z -bd -bso0 "$work/served/media/Docs.7zip" Docs)
(cd "$here" && "$seven_zip" a -t7z -bd -bso0 "$work/parts/web.res" license.txt)
(cd "$work/parts/Docs" && cp "$here/web_media_setup.wxs" . &&
  wixl -o ../docs.msi web_media_setup.wxs && rm web_media_setup.wxs)
# The package's revision names the setup's cache folder.
revision=$(msiinfo suminfo "$work/parts/docs.msi" | sed -n 's/^Revision number (UUID): *//p')

"$build/wine-run" "$build/bin/make_sample_setup.exe" "$(winpath "$work/setup")" \
  "$(winpath "$build/bin/Deployrun.exe")" "$(winpath "$build/bin/qbr.lib")" \
  "$(winpath "$work/parts/web.res")" "$(winpath "$work/parts/docs.msi")" \
  "$(winpath "$here/web_media_script.txt")" "$revision" \
  mode=2 "product={8A6B2C1D-0000-4000-8000-000000000002}" "title=Vontar Wipestation Docs" \
  "files=$(winpath "$here/web_media_files.txt")" >/dev/null
echo "  setup made in $work/setup: $(ls "$work/setup" | tr '\n' ' ')"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vontar Wipestation Docs'
product_folder="$("$build/wine-run" cmd /c echo %LOCALAPPDATA% | tr -d '\r')\\Wipestation Docs"

# The web server, on a free port of 127.0.0.1, for the time of this script.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
server_pid=
stop_server() { [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true; }
trap stop_server EXIT
if command -v nginx >/dev/null; then
  mkdir -p "$work/nginx"
  # Its workers run as the account that runs this script: started by root, they would otherwise
  # run as another user, who may not pass a private folder above the build tree (a clone made by
  # mktemp), and every request would be refused.
  cat >"$work/nginx/nginx.conf" <<CONF
user $(id -un) $(id -gn);
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 16; }
http {
  access_log $work/requests.log;
  client_body_temp_path $work/nginx;
  server { listen 127.0.0.1:$port; root $work/served; }
}
CONF
  nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
  server_pid=$!
  server_name=nginx
else
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/served" \
    2>"$work/requests.log" &
  server_pid=$!
  server_name="Python's HTTP server"
fi
wait_for_server "$port" "$server_name"
url="http://127.0.0.1:$port/media/Docs.7zip"
echo "  $server_name serves $url"

runlog=$(winpath "$work/runs.txt")
# The cache root on the prefix's own drive C:, whose way from the volume's root is the same wherever
# the build tree lies: below a folder every user may change (a clone under /tmp) the setup refuses a
# cache root, as it must.
cache_name=web-media-sample-cache
cache_host=$build/wine-prefix/drive_c/$cache_name
cache="C:\\$cache_name\\"
rm -rf "${cache_host:?}"
# TITLE PROGRAM [ARGUMENTS...]: one silent run with its trace in TITLE.log; the block's address is
# $block_url.
block_url=$url
run_setup() {
  local title=$1
  shift
  : >"$work/runs.txt"
  set +e
  "$build/wine-run" "$@" /qn "RUNLOG=$runlog" "MEDIAURL=$block_url" "OVERRIDECACHE=$cache" \
    "/l=$(winpath "$work/$title.log")"
  local code=$?
  set -e
  echo "  $title: exit code $code; the script reported:"
  tr -d '\r' <"$work/runs.txt" | sed 's/^/    /'
  echo "  the server's requests so far:"
  sed 's/^/    /' "$work/requests.log"
  [ "$code" -eq 0 ]
}

installed() {
  "$build/wine-run" cmd /c dir /b "$product_folder" 2>/dev/null | tr -d '\r' | sort | tr '\n' ' '
}

# TITLE: the trace log's lines of that run, as text.
trace_of() {
  iconv -f UTF-16 -t UTF-8 "$work/$1.log" 2>/dev/null | tr -d '\r' || tr -d '\r\000' <"$work/$1.log"
}

# Another user's folder at the cache folder's name, open to every user, with a file of theirs.
planted=$cache_host/$revision
mkdir -p "$planted"
echo "theirs" >"$planted/theirs.txt"
chmod 0777 "$planted"
echo "  planted at the cache folder's name: $planted (mode 0777)"

# A run whose block is not served: it ends before "Apply Changes", so nothing of the cache stays
# and the planted folder is back at its name, whole.
block_url="http://127.0.0.1:$port/media/Missing.7zip"
if run_setup no-block "$work/setup/setup.exe"; then
  echo "  the run without its block completed" >&2
  exit 1
fi
block_url=$url
[ "$(cat "$planted/theirs.txt" 2>/dev/null)" = theirs ] && [ ! -e "$cache_host/~0" ] || {
  echo "  the planted folder is not back at its name, whole: $(ls -a "$cache_host" | tr '\n' ' ')" >&2
  exit 1
}
trace_of no-block | grep -q 'put back whole' || {
  echo "  the run without its block did not say it put the planted folder back" >&2
  exit 1
}
echo "  the run without its block moved the planted folder aside and put it back whole"

run_setup first-run "$work/setup/setup.exe"
[ "$(cat "$cache_host/~0/theirs.txt" 2>/dev/null)" = theirs ] || {
  echo "  the first run did not leave the planted folder whole at ~0: $(ls -a "$cache_host" | tr '\n' ' ')" >&2
  exit 1
}
trace_of first-run | grep -q '<Moved>.*moved aside whole' || {
  echo "  the first run did not say it moved the planted folder aside" >&2
  exit 1
}
echo "  the first run moved the planted folder aside whole to ~0 and made its cache folder new"
placed=$(find "$cache_host" -path '*Docs/*' -type f -printf '%P\n' | sort | tr '\n' ' ')
echo "  placed in the cache folder: $placed"
echo "  installed in $product_folder: $(installed)"
[ "$(installed)" = "license.txt readme.txt " ] || {
  echo "  the block's files are not in the product's folder" >&2
  exit 1
}
requests=$(wc -l <"$work/requests.log")
run_setup second-run "$work/setup/setup.exe"
[ "$(wc -l <"$work/requests.log")" -eq "$requests" ] || {
  echo "  the second run asked the server again" >&2
  exit 1
}
echo "  the second run found the block complete and asked the server nothing"

# The entry's Change runs the copy in the cache folder, which holds the block: the change completes
# there and the cache stays whole (the running program and its archive library are not copied
# over themselves).
modify=$("$build/wine-run" reg query "$uninstall_key" /v ModifyPath | tr -d '\r' |
  sed -n 's/.*REG_SZ *//p')
modify=${modify#\"}
modify=${modify%\"}
echo "  change command: $modify"
requests=$(wc -l <"$work/requests.log")
run_setup change "$modify" NOTES=TRUE
tr -d '\r' <"$work/runs.txt" | grep -q '^after: RESULT=COMPLETE ' || {
  echo "  the change from the cache did not complete" >&2
  exit 1
}
[ "$(wc -l <"$work/requests.log")" -eq "$requests" ] || {
  echo "  the change asked the server again instead of taking the block from its cache" >&2
  exit 1
}
modify_path=${modify//\\//}
cache_folder=$(dirname "$cache_host/${modify_path#C:/$cache_name/}")
for name in setup.exe setup.msi setup.res qbr.lib setup.dat setup.par instance.dat; do
  [ -f "$cache_folder/$name" ] || { echo "  the change left no $name in the cache" >&2; exit 1; }
done
echo "  the change completed from the cache folder, which is whole: $(ls "$cache_folder" | tr '\n' ' ')"

uninstall=$("$build/wine-run" reg query "$uninstall_key" /v UninstallString | tr -d '\r' |
  sed -n 's/.*REG_SZ *//p')
echo "  uninstall command: $uninstall"
program=$(printf '%s' "$uninstall" | sed -n 's/^"\([^"]*\)".*/\1/p')
arguments=$(printf '%s' "$uninstall" | sed 's/^"[^"]*" *//')
# shellcheck disable=SC2086
run_setup removal "$program" $arguments
tr -d '\r' <"$work/runs.txt" | grep -q '^before: MAINTENANCE=TRUE REMOVE=TRUE NOTES=TRUE,' || {
  echo "  the removal did not find the choice the change recorded" >&2
  exit 1
}
echo "  the removal found the release notes chosen by the change"
[ -z "$(installed)" ] || {
  echo "  the product's files are still there: $(installed)" >&2
  exit 1
}
echo "  removed: the product's folder is empty"
