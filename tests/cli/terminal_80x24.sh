#!/usr/bin/env bash
# The terminal host in tmux at 80 x 24, the usual size: the introduction and the failure page (the
# text mode's 80 x 25 cells) are written as text, one of their blank rows left out, every row
# with text on it there and no block symbols scaling them.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/check-lib.bash"
. "$(dirname "$0")/terminal-lib.bash"
pane() { tm capture-pane -t show -p "$@"; }
on_screen() { pane | grep -qF -- "$1"; }
# Block elements and sextants, which a scaled picture is drawn with.
no_symbols() { ! pane | LC_ALL=C.UTF-8 grep -qP '[\x{2580}-\x{259F}\x{1FB00}-\x{1FB3B}]'; }

tm new-session -d -s show -x 80 -y 24 "env PS1='$ ' bash --norc --noprofile"
wait_for 5 'pane | grep -q "\\$"'
check "the pane is 80 x 24" "[ \"\$(tm display -p -t show '#{pane_width}x#{pane_height}')\" = 80x24 ]"

tm send-keys -t show "clear; env -u DISPLAY -u WAYLAND_DISPLAY '$bin' --terminal --start-time 3600 2> '$tmp/intro.err'; echo \$? > '$tmp/intro.status'" Enter
# The page is printed line by line, its status line first; its last line says it is complete.
check "the introduction appears, as text" "wait_for 15 'on_screen \"arc-weavers.github.io\"'"
for text in "ARC WEAVERS v1.02c" "Arc Weavers is a graphics demo that will create" "time to stop the program and return to DOS." \
    "Notes and fixes are gladly received at:" "The makers" "arc-weavers.github.io"; do
    check "it shows \"$text\"" "on_screen '$text'"
done
check "its heading is on the top row and its status line on the bottom one" \
    "pane | sed -n 1p | grep -q 'ARC WEAVERS' && pane | sed -n 24p | grep -q 'Hit <SPACE> to begin'"
check "with no block symbols" "no_symbols"
tm send-keys -t show Escape
check "ESC ends it" "wait_for 5 '[ -s \"$tmp/intro.status\" ]'"

tm send-keys -t show "clear; env -u DISPLAY '$bin' --terminal --start-time 3600 --terminal-graphics none; echo \$? > '$tmp/failure.status'" Enter
check "the failure page appears, as text" "wait_for 10 'on_screen \"now configured.\"'"
for text in "ARC WEAVERS v1.02c" "ERROR -- Unable to set graphics mode." "Attempted to set mode CGA320x200 4clr -- No CGA" \
    "monitor, or a multiscanning monitor." "Hit <SPACE> to return to DOS"; do
    check "it shows \"$text\"" "on_screen '$text'"
done
check "its status line on the bottom row" "pane | sed -n 24p | grep -q 'Hit <SPACE> to return to DOS'"
check "with no block symbols" "no_symbols"
tm send-keys -t show Space
check "the space bar leaves it with status 0" "wait_for 5 '[ -s \"$tmp/failure.status\" ]' && [ \"\$(cat '$tmp/failure.status')\" = 0 ]"

finish
