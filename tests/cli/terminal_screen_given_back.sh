#!/usr/bin/env bash
# The screen given back in xterm (as a VT340, so with sixel pictures) under Xvfb: what was on the
# screen before the show, and the cursor where it was, are there again once the show has ended,
# here by its time limit in the middle of drawing Four Circles, pictures still on their way. The
# window is the same pixel for pixel as before the show, and xterm's own print of its screen (the
# media copy that a program asks for with CSI i) has the lines that were written before it.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
trap stop_all EXIT
need Xvfb xterm xdotool import compare

cat > "$tmp/session.sh" << SESSION
clear
echo 'first line, written before the show'
echo 'second line: 12345 ABCDE'
printf 'a line without its end, the cursor after it: '
: > '$tmp/ready'
while [ ! -e '$tmp/go' ]; do sleep 0.1; done
'$bin' --terminal --start-time 3600 --keys space --until 5 2> '$tmp/err'
echo \$? > '$tmp/status'
while [ ! -e '$tmp/print' ]; do sleep 0.1; done
printf '\033[i'
while [ ! -e '$tmp/end' ]; do sleep 0.1; done
SESSION

start_xvfb 1024x768
xterm -ti vt340 -b 0 -fn fixed -geometry 80x24 -xrm "XTerm*printerCommand: cat > '$tmp/printed'" \
    -xrm 'XTerm*printerExtent: true' -e bash "$tmp/session.sh" 2> "$tmp/xterm.log" &
show_pid=$!
wid=$(timeout 10 xdotool search --sync --pid "$show_pid" 2> /dev/null | head -1)
[ -n "$wid" ] || { echo "FAIL: no xterm window"; exit 1; }
wait_for 10 '[ -e "$tmp/ready" ]' || { echo "FAIL: the session did not start"; exit 1; }
sleep 0.5
import -window "$wid" "$tmp/before.png"
: > "$tmp/go"

check "the show ends at its time limit with status 0" "wait_for 30 '[ -s \"$tmp/status\" ]' && [ \"\$(cat '$tmp/status')\" = 0 ]"
# xterm may still be drawing the last pictures when the show has ended.
same_as_before() {
    import -window "$wid" "$tmp/after.png"
    [ "$(compare -metric AE "$tmp/before.png" "$tmp/after.png" "$tmp/diff.png" 2>&1 > /dev/null | cut -d' ' -f1)" = 0 ]
}
check "the window is as it was before the show, pixel for pixel" "wait_for 15 same_as_before"
: > "$tmp/print"
check "xterm prints its screen" "wait_for 5 '[ -s \"$tmp/printed\" ]'"
# The print writes each line with its attributes (ESC # 5, SGR 0) and a CR.
sed 's/\x1b#5//; s/\x1b\[[0-9;]*m//g; s/\r$//' "$tmp/printed" > "$tmp/lines" 2> /dev/null
check "with the lines written before the show, on the rows they were on" \
    "[ \"\$(sed -n 1,3p '$tmp/lines')\" = \"\$(printf '%s\n' 'first line, written before the show' 'second line: 12345 ABCDE' 'a line without its end, the cursor after it: ')\" ]"
check "and nothing of the show's" "! grep -q '[^ ]' <(sed -n '4,\$p' '$tmp/lines')"
: > "$tmp/end"

finish
