#!/usr/bin/env bash
# The host's Alt keys in a terminal (tmux), in each form terminals send them: ESC and the letter,
# the 8-bit meta byte, and the meta character in UTF-8. Alt+P pauses and resumes (the title says
# so) and the show never sees the key: it still waits on the introduction page. Alt+C does
# nothing at all; Alt+H writes the host's keys over the picture until a key, which the show does
# not get; Alt+G says the flash guard in the title; Alt+Right, Alt+Left and Alt+Home step through
# the patterns, as CSI 1;3 and as ESC and the arrow.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/check-lib.bash"
. "$(dirname "$0")/terminal-lib.bash"
pane() { tm capture-pane -t show -p -J; }
title() { tm display-message -p -t show '#{pane_title}'; }
titled() { wait_for 5 "title | grep -q -- '$1'"; }
untitled() { wait_for 5 "! title | grep -q -- '$1'"; }
at_introduction() { [ ! -e "$tmp/live/01-four-circles.png" ] && title | grep -q 'introduction — press a key'; }
export LC_ALL=C.UTF-8

tm new-session -d -s show -x 100 -y 40 "env PS1='$ ' bash --norc --noprofile"
wait_for 5 'pane | grep -q "\\$"'
tm send-keys -t show "clear; env -u DISPLAY -u WAYLAND_DISPLAY '$bin' --terminal --start-time 3600 --snapshot '$tmp/live' 2> '$tmp/err'; echo \$? > '$tmp/status'" Enter
check "the introduction page waits" "wait_for 20 '[ -s \"$tmp/live/00-introduction.png\" ]' && titled 'press a key'"

# send FORM...: tmux send-keys arguments for one key.
for form in "M-p" "-H f0" "-l ð"; do
    tm send-keys -t show $form
    check "Alt+P as '$form' pauses" "titled paused"
    tm send-keys -t show $form
    check "and again resumes" "untitled paused"
    check "the show saw no key from '$form'" "at_introduction"
done
for form in "M-c" "-H e3" "-l ã"; do
    tm send-keys -t show $form
    sleep 0.3
    check "Alt+C as '$form' reaches neither the host nor the show" "at_introduction && [ \"\$(title)\" = 'Arc Weavers — introduction — press a key' ]"
done
tm send-keys -t show M-h
check "Alt+H writes the host's keys over the picture" "wait_for 5 'pane | grep -q \"Alt+Right  the next pattern\"'"
check "with the state" "pane | grep -q 'the introduction' && pane | grep -q 'flash guard off'"
check "and no key the terminal has no use for" "! pane | grep -q 'Alt+C\\|Alt+Enter'"
tm send-keys -t show x
check "a key closes it" "wait_for 5 '! pane | grep -q \"Alt+Right  the next pattern\"'"
check "and the show did not get that key" "at_introduction"
tm send-keys -t show M-g
check "Alt+G puts the flash guard on, as the title says" "titled 'flash guard'"
tm send-keys -t show -H e7
check "and its meta byte off" "untitled 'flash guard'"

tm send-keys -t show M-Right
check "Alt+Right from the introduction goes to the first pattern" "titled '1/26 Four Circles'"
tm send-keys -t show -H 1b 1b 5b 43
check "ESC and Right goes to the next" "titled '2/26'"
tm send-keys -t show M-Left
check "Alt+Left to the one before" "titled '1/26'"
tm send-keys -t show M-Right M-Right M-Right
check "three Alt+Right to the fourth" "titled '4/26'"
tm send-keys -t show M-Home
check "Alt+Home to the first" "titled '1/26'"
tm send-keys -t show M-Left
check "Alt+Left at the first starts it again" "sleep 0.5; titled '1/26'"
check "none of it ended the show" "[ ! -e '$tmp/status' ]"
tm send-keys -t show Escape
sleep 0.5
tm send-keys -t show Escape
check "ESC ends the show with status 0" "wait_for 10 '[ -s \"$tmp/status\" ]' && [ \"\$(cat '$tmp/status')\" = 0 ]"
[ $fails -gt 0 ] && { echo "stderr:"; cat "$tmp/err"; }
finish
