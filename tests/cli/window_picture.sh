#!/usr/bin/env bash
# The window under Xvfb shows what the headless run pictures at the same moment, scaled to the
# 4:3 shape: the text mode, the 640 x 350 mode, the 320 x 200 mode, and letterboxed when the
# window is not 4:3. Keys typed into the window reach the show.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
trap stop_all EXIT
skip_without_window_host "$bin"
need Xvfb xdotool import convert compare

"$bin" --headless --start-time 3600 --keys "space" --snapshot "$tmp/ref" 2> /dev/null
[ -s "$tmp/ref/01-four-circles.png" ] || { echo "FAIL: the headless run pictured no Four Circles"; exit 1; }

start_xvfb 1024x768
"$bin" --start-time 3600 --speed 64 --snapshot "$tmp/win" 2> "$tmp/err" &
show_pid=$!
wid=$(window_id)
check "a window titled Arc Weavers opens" "[ -n '$wid' ]"
[ -n "$wid" ] || exit 1
# 90 % of 1024 x 768 is 921 x 691, which is 4:3 as near as whole pixels go: the picture fills it,
# sampled at a size that is no multiple of its own.
check "its default size is the largest 4:3 within 90 % of 1024 x 768" "[ \"\$(window_size $wid)\" = 921x691 ]"

check "the show reaches the introduction page" "wait_for 30 '[ -s \"$tmp/win/00-introduction.png\" ]'"
sleep 0.5
import -window "$wid" "$tmp/intro.png"
n=$(differing_pixels "$tmp/ref/00-introduction.png" "$tmp/intro.png" 921x691)
check "the introduction page in the window is the headless picture scaled to 921 x 691 ($n pixels differ)" "[ '$n' = 0 ]"

xdotool key --window "$wid" space
check "the space bar typed into the window starts Four Circles" "wait_for 30 '[ -s \"$tmp/win/01-four-circles.png\" ]'"
sleep 0.5
import -window "$wid" "$tmp/circles.png"
n=$(differing_pixels "$tmp/ref/01-four-circles.png" "$tmp/circles.png" 921x691)
check "Four Circles in the window is the headless picture scaled to 921 x 691 ($n pixels differ)" "[ '$n' = 0 ]"

# A wide window: the picture keeps its shape, centred between black bars.
xdotool windowmove "$wid" 0 0 windowsize "$wid" 1000 600
wait_for 5 "[ \"\$(window_size $wid)\" = 1000x600 ]"
sleep 0.7
import -window "$wid" "$tmp/wide.png"
n=$(differing_pixels "$tmp/ref/01-four-circles.png" "$tmp/wide.png" 800x600 800x600+100+0)
check "in a 1000 x 600 window the picture fills 800 x 600 in the middle ($n pixels differ)" "[ '$n' = 0 ]"
bars=$(convert "$tmp/wide.png" -crop 100x600+0+0 +repage -format '%[fx:maxima]' info:)$(convert "$tmp/wide.png" -crop 100x600+900+0 +repage -format '%[fx:maxima]' info:)
check "the bars beside it are black" "[ '$bars' = 00 ]"

xdotool key --window "$wid" Escape
exits_within 10
check "ESC at the wait gate ends the show with status 0 (status $status)" "[ '$status' = 0 ]"

# The title, in the 320 x 200 four-colour mode: slow enough to picture it during its pause.
"$bin" --start-time 3600 --speed 0.25 --scale 1 --snapshot "$tmp/slow" 2> /dev/null &
show_pid=$!
wid=$(window_id)
check "the title is pictured" "wait_for 60 '[ -s \"$tmp/slow/00-title.png\" ]'"
sleep 0.5
import -window "$wid" "$tmp/title.png"
n=$(differing_pixels "$tmp/ref/00-title.png" "$tmp/title.png" 640x480)
check "the 320 x 200 title in the window is the headless picture scaled to 640 x 480 ($n pixels differ)" "[ '$n' = 0 ]"
kill "$show_pid"

finish
