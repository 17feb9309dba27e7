#!/usr/bin/env bash
# --kiosk on a bare X server (no window manager, as a kiosk runs): full screen at the display's
# size, the pointer hidden over it, playing by itself; ESC and Alt+F4 still end it. A plain window keeps the
# pointer, which shows the check can tell the two apart.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
trap stop_all EXIT
skip_without_window_host "$bin"
pointer="$(dirname "$bin")/aw_pointer_shown"
[ -x "$pointer" ] || skip "built without XFixes (aw_pointer_shown)"
need Xvfb xdotool xprop

start_xvfb 1920x1080
"$bin" --start-time 3600 --speed 16 --scale 1 2> "$tmp/plain.err" &
show_pid=$!
wid=$(window_id)
xdotool mousemove --window "$wid" 100 100
sleep 0.5
check "over a plain window the pointer shows" "[ \"\$('$pointer')\" = shown ]"
kill "$show_pid"; exits_within 5

"$bin" --kiosk --start-time 3600 --speed 16 2> "$tmp/kiosk.err" &
show_pid=$!
wid=$(window_id)
check "--kiosk fills the 1920 x 1080 screen" "wait_for 5 '[ \"\$(window_size $wid)\" = 1920x1080 ]'"
xdotool mousemove 960 540
sleep 0.5
check "with the pointer hidden" "[ \"\$('$pointer')\" = hidden ]"
check "it plays by itself: the title names a pattern" "wait_for 20 'window_title $wid | grep -Eq \"^Arc Weavers — [0-9]+/26 \"'"
check "and at a wait says it plays by itself" "wait_for 20 'window_title $wid | grep -q \" — playing by itself\"'"
xdotool key --window "$wid" Escape
exits_within 5
check "ESC ends it with status 0 (status $status)" "[ '$status' = 0 ]"
check "and it said nothing on stderr" "[ ! -s '$tmp/kiosk.err' ] || { cat '$tmp/kiosk.err'; false; }"

# No window manager is there to take Alt+F4: the show closes itself.
"$bin" --kiosk --start-time 3600 --speed 16 2> /dev/null &
show_pid=$!
wid=$(window_id)
sleep 0.5
xdotool key --window "$wid" alt+F4
exits_within 5
check "Alt+F4 ends it with status 0 (status $status)" "[ '$status' = 0 ]"

finish
