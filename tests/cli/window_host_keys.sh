#!/usr/bin/env bash
# The host's new keys in the window under Xvfb: Alt+H puts the host's keys over the picture until
# a key, which the show does not get; a click is the space bar; Alt+Right, Alt+Left and Alt+Home
# step through the patterns (the title says where); Alt+G switches the flash guard (the title
# says when it is on).
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
trap stop_all EXIT
skip_without_window_host "$bin"
need Xvfb xdotool xprop import compare

titled() { wait_for 10 "window_title $wid | grep -q -- '$1'"; }
untitled() { wait_for 10 "! window_title $wid | grep -q -- '$1'"; }
# differ A B: how many pixels of two screenshots differ.
differ() { compare -metric AE "$tmp/$1.png" "$tmp/$2.png" "$tmp/diff.png" 2>&1 > /dev/null | cut -d' ' -f1; }
shot() { import -window "$wid" "$tmp/$1.png"; }

start_xvfb 1280x1024
"$bin" --start-time 3600 --scale 1 --snapshot "$tmp/win" 2> "$tmp/err" &
show_pid=$!
wid=$(window_id)
check "the introduction page waits" "wait_for 30 '[ -s \"$tmp/win/00-introduction.png\" ]' && titled 'introduction — press a key'"
sleep 0.5
shot plain
xdotool key --window "$wid" alt+h
wait_for 5 'shot keys && [ "$(differ plain keys)" != 0 ]'
check "Alt+H puts the host's keys over the picture ($(differ plain keys) pixels differ)" "[ '$(differ plain keys)' -gt 1000 ]"
xdotool key --window "$wid" x
wait_for 5 'shot closed && [ "$(differ plain closed)" = 0 ]'
check "a key takes them away ($(differ plain closed) pixels differ)" "[ '$(differ plain closed)' = 0 ]"
check "and the show did not get it" "[ ! -e '$tmp/win/01-four-circles.png' ] && titled 'introduction — press a key'"

xdotool key --window "$wid" alt+g
check "Alt+G puts the flash guard on, as the title says" "titled ' — flash guard'"
xdotool key --window "$wid" alt+g
check "and off again" "untitled 'flash guard'"

xdotool mousemove --window "$wid" 320 240 click 1
check "a click is the space bar: the first pattern starts" "titled '1/26 Four Circles'"
xdotool key --window "$wid" alt+Right
check "Alt+Right goes to the next pattern" "titled '2/26'"
xdotool key --window "$wid" alt+Right
check "and on" "titled '3/26'"
xdotool key --window "$wid" alt+Left
check "Alt+Left to the one before" "titled '2/26'"
xdotool key --window "$wid" alt+Home
check "Alt+Home to the first" "titled '1/26'"
check "none of it ended the show" "kill -0 $show_pid"
xdotool key --window "$wid" Escape
sleep 0.3
xdotool key --window "$wid" Escape
exits_within 10
check "ESC ends the show with status 0 (status $status)" "[ '$status' = 0 ]"
[ $fails -gt 0 ] && { mkdir -p /tmp/window_host_keys-failed; cp "$tmp"/*.png "$tmp/err" /tmp/window_host_keys-failed/ 2> /dev/null; echo "pictures in /tmp/window_host_keys-failed"; }
finish
