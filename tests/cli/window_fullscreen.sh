#!/usr/bin/env bash
# Full screen under a window manager (Xvfb with evilwm): --fullscreen starts so, the picture is
# the largest centred 4:3 rectangle of the screen, and Alt+Enter switches between window and full
# screen without the show seeing a key.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
# On any failure the window manager's own messages are shown (saved before stop_all removes $tmp).
stop_test() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2> /dev/null
    [ "${fails:-0}" -gt 0 ] && [ -s "$tmp/evilwm.log" ] && { echo "evilwm said:"; sed 's/^/  /' "$tmp/evilwm.log"; }
    stop_all
}
trap stop_test EXIT
skip_without_window_host "$bin"
need Xvfb xdotool import convert compare evilwm

"$bin" --headless --start-time 3600 --snapshot "$tmp/ref" 2> /dev/null
start_xvfb 1280x720
# evilwm's default font ("variable") comes from font packages it only suggests; "fixed" is one
# the X server always has built in.
evilwm -fn fixed > "$tmp/evilwm.log" 2>&1 &
wm_pid=$!
sleep 0.5
kill -0 "$wm_pid" 2> /dev/null || {
    echo "FAIL: the window manager (evilwm) did not start:"; sed 's/^/  /' "$tmp/evilwm.log"; exit 1; }

"$bin" --start-time 3600 --speed 64 --fullscreen --snapshot "$tmp/win" 2> /dev/null &
show_pid=$!
wid=$(window_id)
wait_for 30 '[ -s "$tmp/win/00-introduction.png" ]'
check "--fullscreen fills the screen" "wait_for 5 '[ \"\$(window_size $wid)\" = 1280x720 ]'"
sleep 0.5
import -window root "$tmp/full.png"
n=$(differing_pixels "$tmp/ref/00-introduction.png" "$tmp/full.png" 960x720 960x720+160+0)
check "the picture is the centred 960 x 720 rectangle of a 1280 x 720 screen ($n pixels differ)" "[ '$n' = 0 ]"
bars=$(convert "$tmp/full.png" -crop 160x720+0+0 +repage -format '%[fx:maxima]' info:)$(convert "$tmp/full.png" -crop 160x720+1120+0 +repage -format '%[fx:maxima]' info:)
check "between black bars" "[ '$bars' = 00 ]"

xdotool key --window "$wid" alt+Return
check "Alt+Enter goes back to a window of 864 x 648, the largest 4:3 within 90 % of the screen" "wait_for 5 '[ \"\$(window_size $wid)\" = 864x648 ]'"
xdotool key --window "$wid" alt+Return
check "and Alt+Enter again to full screen" "wait_for 5 '[ \"\$(window_size $wid)\" = 1280x720 ]'"
sleep 0.5
check "the show saw no key: it still waits on the introduction page" "[ ! -e '$tmp/win/01-four-circles.png' ] && kill -0 $show_pid"

xdotool key --window "$wid" Escape
exits_within 5
check "ESC then ends the show with status 0 (status $status)" "[ '$status' = 0 ]"

finish
