#!/usr/bin/env bash
# Leaving the show from the window: closing it (at a wait gate or while a pattern draws) and ESC
# at a wait gate each end the process at once with status 0.
set -u
bin="$1"
closer="$(dirname "$bin")/aw_close_window"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
trap stop_all EXIT
skip_without_window_host "$bin"
need Xvfb xdotool
[ -x "$closer" ] || { echo "FAIL: $closer is missing (built with the window host's tests)"; exit 1; }

start_xvfb 1024x768

# start_show: the window at the introduction page's wait gate.
start_show() {
    rm -rf "$tmp/snaps"
    "$bin" --start-time 3600 --speed 64 --snapshot "$tmp/snaps" "$@" 2> "$tmp/err" &
    show_pid=$!
    wid=$(window_id)
    wait_for 30 '[ -s "$tmp/snaps/00-introduction.png" ]'
}

start_show
"$closer" "$wid"
exits_within 3
check "closing the window at a wait gate ends the show with status 0 (status $status)" "[ '$status' = 0 ]"
check "and says nothing on stderr" "[ ! -s '$tmp/err' ]"

start_show
xdotool key --window "$wid" Escape
exits_within 3
check "ESC at the wait gate ends the show with status 0 (status $status)" "[ '$status' = 0 ]"

# While the title is being drawn, at the pace of the wall clock.
"$bin" --start-time 3600 --speed 1 2> "$tmp/err" &
show_pid=$!
wid=$(window_id)
sleep 1
"$closer" "$wid"
exits_within 3
check "closing the window while the show draws ends it at once with status 0 (status $status)" "[ '$status' = 0 ]"
[ "$status" = 0 ] || { echo "its stderr:"; cat "$tmp/err"; }

finish
