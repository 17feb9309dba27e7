#!/usr/bin/env bash
# Alt+P in xterm (as a VT340) under Xvfb, typed by xdotool: with xterm's default (metaSendsEscape
# off) Alt comes as the 8-bit meta character, in UTF-8 in a UTF-8 locale and as one byte in the C
# locale; with metaSendsEscape as ESC and the letter. Each way it pauses and resumes the show (the
# title says so), and the show never sees the key: it still waits on the introduction page.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
trap stop_all EXIT
need Xvfb xterm xdotool

start_xvfb 1024x768
title() { xdotool getwindowname "$wid" 2> /dev/null; }
titled() { wait_for 10 "title | grep -q -- '$1'"; }
untitled() { wait_for 10 "! title | grep -q -- '$1'"; }

# run NAME LOCALE [XTERM OPTION...]: Alt+P twice in xterm, then ESC to end the show.
run() {
    local name="$1" locale="$2"
    shift 2
    rm -rf "$tmp/live"
    LC_ALL="$locale" xterm -ti vt340 -b 0 -fn fixed -geometry 100x40 "$@" \
        -e sh -c "'$bin' --terminal --start-time 3600 --snapshot '$tmp/live' 2> '$tmp/err'; echo \$? > '$tmp/$name.status'" \
        2> "$tmp/xterm.log" &
    show_pid=$!
    wid=$(timeout 10 xdotool search --sync --pid "$show_pid" 2> /dev/null | head -1)
    [ -n "$wid" ] || { echo "FAIL: $name: no xterm window"; fails=$((fails + 1)); return; }
    # Keys through XTEST to the focused window: xterm ignores sent events unless allowSendEvents is
    # on, which also keeps the show from setting its title.
    xdotool windowfocus --sync "$wid" 2> /dev/null
    check "$name: the introduction page waits" "wait_for 30 '[ -s \"$tmp/live/00-introduction.png\" ]' && titled 'press a key'"
    xdotool key alt+p 2> /dev/null
    check "$name: Alt+P pauses ($(title))" "titled paused"
    xdotool key alt+p 2> /dev/null
    check "$name: Alt+P again resumes ($(title))" "untitled paused"
    sleep 0.5
    check "$name: the show saw no key: it still waits on the introduction page" \
        "[ ! -e '$tmp/live/01-four-circles.png' ] && [ ! -e '$tmp/$name.status' ] && title | grep -q 'introduction .* press a key'"
    xdotool key Escape 2> /dev/null
    check "$name: ESC ends the show with status 0" "wait_for 10 '[ -s \"$tmp/$name.status\" ]' && [ \"\$(cat '$tmp/$name.status')\" = 0 ]"
    wait "$show_pid" 2> /dev/null
    show_pid=
}

run utf8-meta C.UTF-8
run latin1-meta C
run escape C.UTF-8 -xrm 'XTerm*metaSendsEscape: true'

[ $fails -gt 0 ] && { echo "stderr:"; cat "$tmp/err" "$tmp/xterm.log"; ls "$tmp/live"; }
finish
