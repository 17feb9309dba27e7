#!/usr/bin/env bash
# The terminal host, in tmux, with --terminal-graphics none: with no graphical display the show
# says so on stderr and runs in the terminal, where the display then has no graphics modes, so the
# failure page appears; the space bar leaves it (other keys do not), and the terminal is as it was
# before, also after a signal.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/check-lib.bash"
. "$(dirname "$0")/terminal-lib.bash"
pane() { tm capture-pane -t show -p "$@"; }
on_screen() { pane | grep -qF -- "$1"; }

tm new-session -d -s show -x 100 -y 30 "env PS1='$ ' bash --norc --noprofile"
wait_for 5 'pane | grep -q "\\$"'
tm send-keys -t show "stty -a > '$tmp/stty-before'" Enter
wait_for 5 "grep -q '^speed' '$tmp/stty-before' 2> /dev/null"

# run NAME COMMAND: the show in the pane; its process id, its status and the terminal's settings
# afterwards land in $tmp/NAME.pid, NAME.status and NAME.stty.
# same_settings NAME [2]: the terminal's settings after the run (NAME.stty, or NAME.stty2), once the shell has written them (it
# does so after the status), are those from before.
same_settings() { wait_for 5 "cmp -s '$tmp/stty-before' '$tmp/$1.stty${2:-}'"; }

run() {
    printf 'echo $$ > %q\nexec %s\n' "$tmp/$1.pid" "$2" > "$tmp/$1.sh"
    tm send-keys -t show "clear; bash '$tmp/$1.sh' 2> '$tmp/$1.err'; echo \$? > '$tmp/$1.status'; stty -a > '$tmp/$1.stty'" Enter
}

run plain "env -u DISPLAY -u WAYLAND_DISPLAY '$bin' --start-time 3600 --terminal-graphics none"
# The page is printed line by line; its last line says it is complete.
check "the failure page appears in the terminal" "wait_for 10 'on_screen \"now configured.\"'"
for text in "ARC WEAVERS v1.02c" "Error 5 in line 10" "Attempted to set mode CGA320x200 4clr -- No CGA" \
    "Arc Weavers requires that you have an EGA" "ERROR -- Unable to set graphics mode." "Hit <SPACE> to return to DOS"; do
    check "the page shows \"$text\"" "on_screen '$text'"
done
check "its heading is bright white on blue" "pane -e | grep 'ARC WEAVERS v1.02c' | grep -q $'\\e\\\\[97m\\e\\\\[44m\\\\|\\e\\\\[97;44m'"
check "its status line is blue on light grey" "pane -e | grep 'Hit <SPACE>' | grep -q $'\\e\\\\[34m\\e\\\\[47m\\\\|\\e\\\\[34;47m'"
check "stderr says no graphical display was found" "grep -q 'no graphical display found' '$tmp/plain.err'"
check "and how to get pictures" "grep -q -- '--headless --snapshot DIR' '$tmp/plain.err' && grep -q -- '--record FILE' '$tmp/plain.err'"
check "in one line" "[ \$(wc -l < '$tmp/plain.err') = 1 ]"

tm send-keys -t show Escape
sleep 0.3
tm send-keys -t show a Enter Up
sleep 0.5
check "ESC and other keys do not leave the page" "[ ! -e '$tmp/plain.status' ] && on_screen 'Unable to set graphics mode'"
tm send-keys -t show Space
check "the space bar leaves it" "wait_for 5 '[ -s \"$tmp/plain.status\" ]'"
check "with status 0" "[ \"\$(cat '$tmp/plain.status')\" = 0 ]"
check "the terminal's settings are as before" "same_settings plain"
check "and the shell's screen is back" "wait_for 3 '! on_screen \"Unable to set graphics mode\"'"

# --terminal on purpose: no message. SDL's dummy driver counts as no display. A signal still
# gives the terminal back.
run chosen "'$bin' --start-time 3600 --terminal --terminal-graphics=none"
check "--terminal shows the page" "wait_for 10 'on_screen \"now configured.\"'"
check "without the message" "[ ! -s '$tmp/chosen.err' ]"
kill -TERM "$(cat "$tmp/chosen.pid")"
check "SIGTERM ends the run" "wait_for 5 '[ -s \"$tmp/chosen.status\" ]'"
check "with status 143" "[ \"\$(cat '$tmp/chosen.status')\" = 143 ]"
check "and the terminal restored" "same_settings chosen && wait_for 3 '! on_screen \"Unable to set graphics mode\"'"

run dummy "env SDL_VIDEODRIVER=dummy '$bin' --start-time 3600 --terminal-graphics none"
check "SDL's dummy driver counts as no display" "wait_for 10 'on_screen \"now configured.\"' && grep -q 'no graphical display found' '$tmp/dummy.err'"
tm send-keys -t show C-c
check "Ctrl+C ends the run with status 130" "wait_for 5 '[ -s \"$tmp/dummy.status\" ]' && [ \"\$(cat '$tmp/dummy.status')\" = 130 ]"
check "and the terminal restored" "same_settings dummy"

# A recording in the terminal, stopped by Ctrl+C, is completed as in a headless run.
run recorded "'$bin' --start-time 3600 --terminal --terminal-graphics none --record '$tmp/terminal.gif'"
check "the recorded run shows the page" "wait_for 10 'on_screen \"now configured.\"'"
tm send-keys -t show C-c
check "Ctrl+C ends the recorded run with status 130" "wait_for 5 '[ -s \"$tmp/recorded.status\" ]' && [ \"\$(cat '$tmp/recorded.status')\" = 130 ]"
check "and keeps a whole GIF" "identify '$tmp/terminal.gif' > /dev/null 2>&1"
check "and the terminal restored" "same_settings recorded"

# Stopped by SIGTSTP: the shell gets its terminal back; `fg` gives the show raw mode again and a
# fresh picture, and its keys work as before.
printf 'echo $$ > %q\nexec %q --start-time 3600 --terminal --terminal-graphics none\n' "$tmp/stopped.pid" "$bin" > "$tmp/stopped.sh"
tm send-keys -t show "clear; bash '$tmp/stopped.sh' 2> '$tmp/stopped.err'" Enter
check "the page appears before the stop" "wait_for 10 'on_screen \"now configured.\"'"
kill -TSTP "$(cat "$tmp/stopped.pid")"
check "SIGTSTP gives the shell its screen back" "wait_for 5 '! on_screen \"Unable to set graphics mode\"'"
tm send-keys -t show "stty -a > '$tmp/stopped.stty'" Enter
check "and the terminal's settings as before" "same_settings stopped"
tm send-keys -t show "clear; fg; echo \$? > '$tmp/stopped.status'; stty -a > '$tmp/stopped.stty2'" Enter
check "fg draws the page again" "wait_for 5 'on_screen \"now configured.\"'"
tm send-keys -t show Space
check "and the space bar leaves it with status 0" "wait_for 5 '[ -s \"$tmp/stopped.status\" ]' && [ \"\$(cat '$tmp/stopped.status')\" = 0 ]"
check "with the terminal restored" "same_settings stopped 2"

finish
