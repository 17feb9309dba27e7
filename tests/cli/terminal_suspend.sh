#!/usr/bin/env bash
# Ctrl+Z in the terminal host, in tmux: the show stops (state T) and gives the shell its terminal
# back (its settings, its screen, its title); `fg` takes it again: raw mode, the picture drawn
# anew, the show's title. Ctrl+Z never reaches the show (the introduction, which any key leaves,
# is still there), and emulated time stands still while stopped: --until counts none of it.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/check-lib.bash"
. "$(dirname "$0")/terminal-lib.bash"
pane() { tm capture-pane -t show -p "$@"; }
on_screen() { pane | grep -qF -- "$1"; }
title() { tm display -p -t show '#{pane_title}'; }
state() { awk '{print $3}' "/proc/$pid/stat" 2> /dev/null; }

tm new-session -d -s show -x 100 -y 30 "env PS1='$ ' bash --norc --noprofile"
wait_for 5 'pane | grep -q "\\$"'
tty=$(tm display -p -t show '#{pane_tty}')
tm send-keys -t show "stty -a > '$tmp/stty-before'" Enter
wait_for 5 "grep -q '^speed' '$tmp/stty-before' 2> /dev/null"
shell_title=$(title)

# --until 9: the introduction waits for a key from about 3 s of emulated time on, while emulated
# time runs; stopped for 6 s there, the show has some 6 s left after fg, none if the stop counted.
printf 'echo $$ > %q\nexec env -u DISPLAY -u WAYLAND_DISPLAY %q --terminal --start-time 3600 --until 9\n' "$tmp/show.pid" "$bin" > "$tmp/show.sh"
tm send-keys -t show "clear; bash '$tmp/show.sh' 2> '$tmp/show.err'" Enter
check "the introduction appears" "wait_for 15 'on_screen \"arc-weavers.github.io\"'"
pid=$(cat "$tmp/show.pid")
check "the show's title is the terminal's" "wait_for 3 'title | grep -q \"Arc Weavers\"'"

tm send-keys -t show C-z
check "Ctrl+Z stops the show" "wait_for 5 '[ \"\$(state)\" = T ]'"
check "the shell's prompt comes back, on its own screen" "wait_for 5 'pane | grep -q Stopped' && ! on_screen 'arc-weavers.github.io'"
tm send-keys -t show "stty -a > '$tmp/stty-stopped'" Enter
check "the terminal's settings are the shell's" "wait_for 5 'cmp -s \"$tmp/stty-before\" \"$tmp/stty-stopped\"'"
check "and so is its title" "[ \"\$(title)\" = \"\$shell_title\" ]"
sleep 6

tm send-keys -t show "clear; fg; echo \$? > '$tmp/show.status'" Enter
check "fg continues the show" "wait_for 5 '[ \"\$(state)\" != T ]'"
check "with its picture drawn again, still the introduction" "wait_for 5 'on_screen \"arc-weavers.github.io\" && on_screen \"Hit <SPACE> to begin\"'"
check "the terminal in raw mode again" "stty -F '$tty' -a | grep -q -- '-icanon' && stty -F '$tty' -a | grep -q -- '-echo '"
check "and the show's title" "wait_for 3 'title | grep -Eq \"Arc Weavers (—|-) introduction\"'"
sleep 2
check "the stop did not count as emulated time: the show goes on 2 s after fg" "[ ! -s '$tmp/show.status' ]"
check "and ends at its time limit, status 0" "wait_for 10 '[ -s \"$tmp/show.status\" ]' && [ \"\$(cat '$tmp/show.status')\" = 0 ]"
check "said so" "grep -q 'time limit reached' '$tmp/show.err'"

finish
