#!/usr/bin/env bash
# The window's default size on a 1366 x 768 laptop screen: the largest 4:3 within 90 % of it
# (921 x 691), not the 640 x 480 that is the only whole multiple of 640 x 480 to fit; centred.
# --scale still takes whole multiples.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
trap stop_all EXIT
skip_without_window_host "$bin"
need Xvfb xdotool

start_xvfb 1366x768
placed() { xdotool getwindowgeometry "$1" | awk '/Position/ {p = $2} /Geometry/ {print p, $2}'; }
# Each run: the size and place expected, then the options.
for run in "921x691 222,38:" "640x480 363,144:--scale 1"; do
    expected=${run%%:*}
    "$bin" --start-time 3600 ${run#*:} 2> /dev/null &
    show_pid=$!
    wid=$(window_id)
    check "${run#*:} the window opens at ${expected% *}, centred at ${expected#* } ($(placed "$wid"))" \
        "wait_for 5 '[ \"\$(placed $wid)\" = \"${expected#* } ${expected% *}\" ]'"
    kill "$show_pid"; exits_within 5
done

finish
