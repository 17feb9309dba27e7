#!/usr/bin/env bash
# The window for a viewer: its title says where the show is while autoplay plays, and the host's
# own keys (Alt+P pause, Alt+S screenshot, Alt+F fast forward) work without the show seeing them.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
trap stop_all EXIT
skip_without_window_host "$bin"
need Xvfb xdotool xprop identify import compare

start_xvfb 1024x768
"$bin" --start-time 3600 --auto --auto-hold 0.5 --speed 16 --scale 1 2> "$tmp/auto.err" &
show_pid=$!
wid=$(window_id)
check "autoplay passes the introduction: the title names a pattern and its number" \
    "wait_for 20 'window_title $wid | grep -Eq \"^Arc Weavers — [0-9]+/26 \"'"
check "and says at a wait that it plays by itself, not to press a key" \
    "wait_for 20 'window_title $wid | grep -q \" — playing by itself\$\"' && ! window_title $wid | grep -q 'press a key'"
kill "$show_pid"; exits_within 5

"$bin" --start-time 3600 --scale 3 2> "$tmp/scale.err" &
show_pid=$!
wid=$(window_id)
check "--scale is capped to the desktop, with a message" "grep -q 'does not fit the desktop' '$tmp/scale.err' && [ \"\$(window_size $wid)\" = 640x480 ]"
kill "$show_pid"; exits_within 5

"$bin" --start-time 3600 --scale 1 --trace "$tmp/t.txt" --snapshot "$tmp/snaps" 2> "$tmp/err" &
show_pid=$!
wid=$(window_id)
wait_for 20 '[ -s "$tmp/snaps/00-introduction.png" ]'
xdotool key --window "$wid" space
sleep 1  # Four Circles draws for about 5 s
xdotool key --window "$wid" alt+p
check "Alt+P pauses: the title says so" "wait_for 5 'window_title $wid | grep -q \" — paused\$\"'"
sleep 0.3
import -window "$wid" "$tmp/paused-1.png"
sleep 1.5
import -window "$wid" "$tmp/paused-2.png"
check "and emulated time stands still: the picture does not change" "[ \"\$(compare -metric AE '$tmp/paused-1.png' '$tmp/paused-2.png' /dev/null 2>&1)\" = 0 ]"
xdotool key --window "$wid" alt+s
check "Alt+S writes a screenshot beside the snapshots" "wait_for 5 'ls \"$tmp\"/snaps/screenshot-*.png > /dev/null 2>&1'"
shot=$(ls "$tmp"/snaps/screenshot-*.png 2> /dev/null | head -1)
check "at 4:3, 640 x 480" "[ \"\$(identify -format %wx%h '$shot' 2> /dev/null)\" = 640x480 ]"
check "and says where" "grep -q 'screenshot saved to .*screenshot-01-four-circles.png' '$tmp/err'"
xdotool key --window "$wid" alt+p
sleep 1
import -window "$wid" "$tmp/resumed.png"
check "Alt+P again resumes: the drawing goes on" "[ \"\$(compare -metric AE '$tmp/paused-2.png' '$tmp/resumed.png' /dev/null 2>&1)\" != 0 ]"
xdotool key --window "$wid" alt+f
check "Alt+F switches fast forward on" "wait_for 5 'window_title $wid | grep -q \" — fast forward\"'"
xdotool key --window "$wid" alt+f
xdotool key --window "$wid" Escape
xdotool key --window "$wid" Escape
exits_within 10
check "the show ends on ESC" "[ '$status' = 0 ]"
check "the show saw none of the host's keys" "! grep -Eq '(pollKey|waitKey) -> \"(p|s|f|P|S|F)\"' '$tmp/t.txt'"

finish
