#!/usr/bin/env bash
# The show as XScreenSaver's hack: drawn into a window it is given (-window-id, XSCREENSAVER_WINDOW),
# on the root window (-root) or in one of its own (-window); 4:3 in whatever size the window takes;
# keys left alone; SIGTERM ends it at once with status 0. And Debian's xscreensaver, given only this
# hack, shows the show when it blanks and leaves nothing running when it stops.
set -u
bin="$1"
plain="$(dirname "$bin")/aw_plain_window"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
# The processes started with this run's folder in their environment (the saver and its hacks).
tagged_pids() {
    local environ
    for environ in /proc/[0-9]*/environ; do
        grep -qz "^AW_SAVER_TEST=$tmp\$" "$environ" 2> /dev/null && { environ=${environ#/proc/}; echo "${environ%/environ}"; }
    done
}
stop_everything() {
    [ -n "${window_pid:-}" ] && kill "$window_pid" 2> /dev/null
    local pid
    for pid in $(tagged_pids); do kill "$pid" 2> /dev/null; done
    stop_all
}
trap stop_everything EXIT
skip_without_window_host "$bin"
need Xvfb xdotool import convert
[ -x "$plain" ] || { echo "FAIL: $plain is missing (built with the window host's tests)"; exit 1; }

start_xvfb 800x600

# shows_within SECONDS WINDOW [CROP]: a screenshot of the window soon has the show's colours in
# most of it (or of CROP).
shows_within() {
    shot_window="$2" shot_crop="${3:-}"
    wait_for "$1" 'timeout 5 import -window "$shot_window" "$tmp/shot.png" 2> /dev/null &&
        [ "$(show_share "$tmp/shot.png" $shot_crop)" -ge 60 ]'
}
# ends_on_sigterm: SIGTERM ends the show at once with status 0.
ends_on_sigterm() {
    kill -TERM "$show_pid"
    exits_within 2
    check "$1: SIGTERM ends it within 2 s with status 0 (status $status)" "[ '$status' = 0 ]"
}

# A window made by someone else, as the saver's or its preview's.
"$plain" 400x300 > "$tmp/wid" &
window_pid=$!
wait_for 5 '[ -s "$tmp/wid" ]'
wid=$(cat "$tmp/wid")
"$bin" -window-id "$wid" -fps 2> "$tmp/err" &
show_pid=$!
check "-window-id: the show in the given window" "shows_within 10 '$wid'"
xdotool key --window "$wid" Escape
sleep 1
check "takes no keys (ESC does not end it)" "kill -0 $show_pid 2> /dev/null"
xdotool windowsize "$wid" 600 300
wide() {
    timeout 5 import -window "$wid" "$tmp/wide.png" 2> /dev/null &&
        [ "$(show_share "$tmp/wide.png" 90x300+0+0)" -eq 0 ] && [ "$(show_share "$tmp/wide.png" 90x300+510+0)" -eq 0 ] &&
        [ "$(show_share "$tmp/wide.png" 380x300+110+0)" -ge 60 ]
}
check "follows the window's size: black bars left and right of a 4:3 picture" "wait_for 5 wide"
ends_on_sigterm "-window-id"
check "and says nothing on stderr" "[ ! -s '$tmp/err' ]"

# -root: the saver's window where XSCREENSAVER_WINDOW names one, else the root window.
xdotool windowsize "$wid" 400 300
XSCREENSAVER_WINDOW="$wid" "$bin" -root 2> /dev/null &
show_pid=$!
check "-root with XSCREENSAVER_WINDOW: the show in the saver's window" "shows_within 10 '$wid'"
ends_on_sigterm "-root with XSCREENSAVER_WINDOW"
kill "$window_pid"
window_pid=
env -u XSCREENSAVER_WINDOW "$bin" -root 2> /dev/null &
show_pid=$!
check "-root: the show on the root window" "shows_within 10 root"
ends_on_sigterm "-root"

# -window: a window of its own, which takes no keys either.
"$bin" -window 2> /dev/null &
show_pid=$!
own=$(window_id)
check "-window: a window of its own" "[ -n '$own' ] && shows_within 10 '$own'"
[ -n "$own" ] && xdotool key --window "$own" Escape
sleep 1
check "which takes no keys" "kill -0 $show_pid 2> /dev/null"
ends_on_sigterm "-window"

check "a bad window id is a usage error" "'$bin' -window-id 0xnothing 2> /dev/null; [ \$? -eq 2 ]"
"$bin" -window-id 0x1234567 < /dev/null > /dev/null 2> "$tmp/gone"
status=$?
check "a window that is not there: status 1 (status $status), no fall back to the terminal" \
    "[ $status -eq 1 ] && [ \$(grep -c . '$tmp/gone') -eq 1 ] && grep -q 'no X window 0x1234567' '$tmp/gone'"

# Debian's xscreensaver, in a home of its own whose settings name only this hack. It launches no
# hack as root, so under root it runs as nobody.
# skip_the_saver REASON: what ran above passed; the saver's part cannot run here.
skip_the_saver() {
    finish || exit 1
    skip "$1"
}
command -v xscreensaver > /dev/null && command -v xscreensaver-command > /dev/null ||
    skip_the_saver "xscreensaver is not installed (make test installs it)"
as=()
[ "$(id -u)" -eq 0 ] && as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
"${as[@]}" test -x "$bin" || skip_the_saver "${as[*]:-this user} cannot run $bin (xscreensaver runs no hacks as root)"
chmod 755 "$tmp"
mkdir -p "$tmp/home"
printf 'mode:\tone\nselected:\t0\ntimeout:\t1:00:00\nlock:\tFalse\nsplash:\tFalse\nfade:\tFalse\nunfade:\tFalse\nprograms:\t%s -root \\n\n' \
    "$bin" > "$tmp/home/.xscreensaver"
chmod -R a+rwX "$tmp/home"
# The saver and its hacks carry this run's folder in their environment: what they leave is told
# apart from other runs' processes.
saver() { exec "${as[@]}" env HOME="$tmp/home" AW_SAVER_TEST="$tmp" "$@"; }
hack_running() {
    local pid
    for pid in $(tagged_pids); do
        tr '\0' ' ' < "/proc/$pid/cmdline" 2> /dev/null | grep -q arcweavers && return 0
    done
    return 1
}
(saver xscreensaver -no-splash > "$tmp/saver.log" 2>&1) &
saver_pid=$!
wait_for 10 '(saver xscreensaver-command -version > /dev/null 2>&1)'
(saver xscreensaver-command -activate > /dev/null 2>&1)
shown=false
shows_within 10 root && shown=true
check "xscreensaver's blank screen shows the show within 10 s" "$shown"
$shown || { echo "the saver's log:"; tail -n 20 "$tmp/saver.log"; }
(saver xscreensaver-command -deactivate > /dev/null 2>&1)
check "deactivating it ends the hack" "wait_for 5 '! hack_running'"
(saver xscreensaver-command -activate > /dev/null 2>&1)
wait_for 10 hack_running
(saver xscreensaver-command -exit > /dev/null 2>&1)
check "and its exit leaves nothing running" "wait_for 5 '! hack_running && ! kill -0 $saver_pid 2> /dev/null'"
finish
