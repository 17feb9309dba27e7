#!/usr/bin/env bash
# The terminal host as a newcomer meets it, in tmux: with no graphical display the notice that the
# show plays in the terminal (and how to get pictures) is on the screen for a moment before the
# show takes it, and said again once the terminal is given back. The terminal's title is in the
# locale's encoding: UTF-8 dashes where it says UTF-8, ASCII ones elsewhere.
set -u
bin="$1"
command -v tmux > /dev/null || { echo "FAIL: tmux is not installed (make test installs it)"; exit 1; }
tmp=$(mktemp -d)
. "$(dirname "$0")/check-lib.bash"
. "$(dirname "$0")/terminal-lib.bash"
pane() { tm capture-pane -t show -p -J "$@"; }
on_screen() { pane | grep -qF -- "$1"; }
notices() { pane | grep -c 'arcweavers: no graphical display found'; }
title() { tm display-message -p -t show '#{pane_title}'; }
# tmux itself in UTF-8, whatever the caller's locale, so that it shows a title as it is.
export LC_ALL=C.UTF-8

tm new-session -d -s show -x 100 -y 30 "env PS1='$ ' bash --norc --noprofile"
wait_for 5 'pane | grep -q "\\$"'

# run NAME LOCALE: the show with no display and its stderr on the terminal, as `make run` gives
# it; its status lands in $tmp/NAME.status.
run() {
    tm send-keys -t show "clear; env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=$2 '$bin' --start-time 3600 --terminal-graphics none; echo \$? > '$tmp/$1.status'" Enter
}

run utf8 C.UTF-8
check "the notice is on the screen" "wait_for 10 'on_screen \"playing in this terminal\"'"
check "with how to get pictures" "on_screen '--headless --snapshot DIR' && on_screen '--record FILE'"
sleep 0.5
check "and stays there a moment before the show takes the screen" "on_screen 'playing in this terminal' && ! on_screen 'now configured.'"
check "then the show takes it (the failure page)" "wait_for 10 'on_screen \"now configured.\"'"
check "the title has the UTF-8 dash in a UTF-8 locale ($(title))" "[ \"\$(title)\" = 'Arc Weavers — failure page — press a key' ]"
tm send-keys -t show Space
check "the space bar ends the show with status 0" "wait_for 5 '[ -s \"$tmp/utf8.status\" ]' && [ \"\$(cat '$tmp/utf8.status')\" = 0 ]"
check "and the notice is said again on the shell's screen ($(notices) times)" "wait_for 3 '[ \"\$(notices)\" = 2 ]'"

run ascii C
check "in the C locale the show runs as well" "wait_for 10 'on_screen \"now configured.\"'"
check "with an ASCII dash in its title ($(title))" "[ \"\$(title)\" = 'Arc Weavers - failure page - press a key' ]"
tm send-keys -t show Space
check "and ends with status 0" "wait_for 5 '[ -s \"$tmp/ascii.status\" ]' && [ \"\$(cat '$tmp/ascii.status')\" = 0 ]"

finish
