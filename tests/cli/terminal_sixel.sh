#!/usr/bin/env bash
# The terminal host in xterm as a VT340 (sixel graphics, 16 colour registers) under Xvfb: the
# query finds sixel, and the title and Four Circles on the screen are the headless snapshots
# scaled to the picture's size by the shared sampling rule, pixel for pixel (within the rounding
# of sixel's percent colours: 170 becomes 171). Four Circles is drawn as the pieces that change,
# frame by frame; the screen they leave is the one a whole redraw (SIGWINCH at the same size)
# leaves. ESC ends the show with status 0.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
trap stop_all EXIT
need Xvfb xterm xdotool import convert compare

"$bin" --headless --start-time 3600 --keys "space" --snapshot "$tmp/ref" 2> /dev/null
[ -s "$tmp/ref/01-four-circles.png" ] || { echo "FAIL: the headless run pictured no Four Circles"; exit 1; }

start_xvfb 1024x768
# No inner border, so the text area starts at the window's top left; the server's own 6 x 13
# font; synthetic key events accepted.
xterm -ti vt340 -b 0 -fn fixed -geometry 100x40 -xrm 'XTerm*allowSendEvents: true' \
    -e sh -c "AW_HOST_STATS=1 '$bin' --terminal --start-time 3600 --speed 0.5 --snapshot '$tmp/live' 2> '$tmp/err'; echo \$? > '$tmp/status'" \
    2> "$tmp/xterm.log" &
show_pid=$!
wid=$(timeout 10 xdotool search --sync --pid "$show_pid" 2> /dev/null | head -1)
[ -n "$wid" ] || { echo "FAIL: no xterm window"; exit 1; }

# differing SNAPSHOT SHOT: how many pixels of the picture differ from the snapshot scaled. With
# 6 x 13 cells in 100 x 40 the picture is 600 x 450 pixels from row 3, the bottom row left free
# (the host's figures, checked at the end, say so too).
differing() {
    convert "$1" -filter point -resize '600x450!' "PNG24:$tmp/expected.png"
    convert "$2" -crop 600x450+0+26 +repage "PNG24:$tmp/actual.png"
    compare -metric AE -fuzz 1% "$tmp/expected.png" "$tmp/actual.png" "$tmp/diff.png" 2>&1 > /dev/null | cut -d' ' -f1
}

# shows SNAPSHOT NAME SECONDS: the window shows the snapshot, looked at until it does or the time
# is up (xterm may still be drawing); the last look stays in NAME.png, its count in $n.
shows() {
    local deadline=$(($(date +%s%N) + $3 * 1000000000))
    while :; do
        import -window "$wid" "$tmp/$2.png"
        n=$(differing "$1" "$tmp/$2.png")
        [ "$n" = 0 ] && return 0
        [ "$(date +%s%N)" -ge $deadline ] && return 1
        sleep 0.1
    done
}

# The title is finished and paused for 2 s (a second at half speed).
check "the title is finished" "wait_for 20 '[ -s \"$tmp/live/00-title.png\" ]'"
shows "$tmp/ref/00-title.png" title 1
check "the 320 x 200 title in xterm is the snapshot scaled to 600 x 450 ($n pixels differ)" "[ '$n' = 0 ]"
check "the introduction page waits" "wait_for 20 '[ -s \"$tmp/live/00-introduction.png\" ]'"
xdotool key --window "$wid" space 2> /dev/null
check "the space bar starts Four Circles, which ends" "wait_for 40 '[ -s \"$tmp/live/01-four-circles.png\" ]'"
shows "$tmp/ref/01-four-circles.png" circles 5
check "Four Circles in xterm is the snapshot scaled to 600 x 450 ($n pixels differ)" "[ '$n' = 0 ]"
# The show is the shell's child, the shell xterm's.
show=$(pgrep -P "$(pgrep -P "$show_pid" | head -1)" | head -1)
cp "$tmp/circles.png" "$tmp/pieces.png"
kill -WINCH "$show"
sleep 1
shows "$tmp/ref/01-four-circles.png" redrawn 5
check "after a whole redraw the screen is the same ($n pixels differ from the snapshot)" "[ '$n' = 0 ]"
same=$(compare -metric AE "$tmp/pieces.png" "$tmp/redrawn.png" "$tmp/diff.png" 2>&1 > /dev/null | cut -d' ' -f1)
check "the screen the pieces left is the whole redraw's, pixel for pixel ($same differ)" "[ '$same' = 0 ]"
bars=$(convert "$tmp/circles.png" -crop 600x26+0+0 +repage -format '%[fx:maxima]' info:)$(convert "$tmp/circles.png" -crop 600x44+0+476 +repage -format '%[fx:maxima]' info:)
check "above and below it the screen is black" "[ '$bars' = 00 ]"

xdotool key --window "$wid" Escape 2> /dev/null
check "ESC ends the show with status 0" "wait_for 10 '[ -s \"$tmp/status\" ]' && [ \"\$(cat '$tmp/status')\" = 0 ]"
check "the host used sixel, placed as expected ($(head -1 "$tmp/err" 2> /dev/null))" \
    "grep -q '^terminal: sixel, 100 x 40 cells of 6 x 13 px; picture 100 x 35 cells at column 1 row 3, 600 x 450 px;' '$tmp/err'"

finish
