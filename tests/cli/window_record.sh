#!/usr/bin/env bash
# Recording from the window: closing it at the introduction page completes the GIF, whose last
# frame is the page's snapshot at the 4:3 recording size.
set -u
bin="$1"
closer="$(dirname "$bin")/aw_close_window"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
trap stop_all EXIT
skip_without_window_host "$bin"
need Xvfb xdotool convert compare

start_xvfb 1024x768
"$bin" --start-time 3600 --speed 64 --snapshot "$tmp/snaps" --record "$tmp/show.gif" --record-scale 1 2> "$tmp/err" &
show_pid=$!
wid=$(window_id)
wait_for 30 '[ -s "$tmp/snaps/00-introduction.png" ]'
"$closer" "$wid"
exits_within 10
check "closing the window while recording exits 0" "[ '$status' = 0 ]"
check "the recording is complete under its own name" "[ -s '$tmp/show.gif' ] && ! ls '$tmp'/.show.gif.part-* > /dev/null 2>&1"
convert "$tmp/show.gif" -coalesce "$tmp/frame-%04d.png" 2> /dev/null
last=$(ls "$tmp"/frame-*.png 2> /dev/null | tail -1)
check "the GIF has frames" "[ -n '$last' ]"
[ -n "$last" ] && diff=$(differing_pixels "$tmp/snaps/00-introduction.png" "$last" 640x480)
check "the last frame is the introduction page (differing pixels: ${diff:-none})" "[ '${diff:-x}' = 0 ]"


# SIGINT wakes the window's wait for a key and ends the run with 130, the recording completed.
"$bin" --start-time 3600 --speed 64 --snapshot "$tmp/snaps2" --record "$tmp/stopped.gif" --record-scale 1 2> "$tmp/err2" &
show_pid=$!
window_id > /dev/null
wait_for 30 '[ -s "$tmp/snaps2/00-introduction.png" ]'
kill -INT "$show_pid"
exits_within 5
check "SIGINT in the window exits 130 (stderr: $(head -c 200 "$tmp/err2"))" "[ '$status' = 130 ]"
check "and completes the recording" "identify '$tmp/stopped.gif' > /dev/null 2>&1 && ! ls '$tmp'/.stopped.gif.part-* > /dev/null 2>&1"

finish
