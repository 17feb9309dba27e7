#!/usr/bin/env bash
# The window under Wayland (weston nested in Xvfb, no GPU): SDL's Wayland driver, the picture drawn
# by the CPU into shared memory rather than through Mesa's llvmpipe, 10 s of autoplay ending with
# status 0. On weston's headless backend, which offers no seat, the show does not crash in SDL: it
# takes X11 with one line on stderr, or, with no X display, says why there is no window. (Keys are
# not typed here: weston's X11 backend takes no XTEST input.)
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
stop_westons() {
    local pid
    for pid in ${weston_pids:-}; do kill "$pid" 2> /dev/null; done
    stop_all
}
trap stop_westons EXIT
skip_without_window_host "$bin"
need Xvfb weston import convert
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_xvfb 1600x1200

# start_weston NAME BACKEND [OPTION...]: a compositor on the socket NAME, waited for.
start_weston() {
    local name="$1" backend="$2"
    shift 2
    weston --backend="$backend" --socket="$name" --idle-time=0 "$@" > "$tmp/$name.log" 2>&1 &
    weston_pids="${weston_pids:-} $!"
    wait_for 10 '[ -S "$XDG_RUNTIME_DIR/$name" ]' || { echo "FAIL: weston ($backend) did not start"; cat "$tmp/$name.log"; exit 1; }
}

start_weston nested x11-backend.so --width=1500 --height=1150
env -u DISPLAY WAYLAND_DISPLAY=nested AW_HOST_STATS=1 timeout 30 "$bin" --auto --start-time 3600 --scale 2 --until 10 \
    > /dev/null 2> "$tmp/stats"
status=$?
check "10 s of --auto in a Wayland window end with status 0 (status $status)" "[ $status -eq 0 ]"
check "on SDL's Wayland driver" "grep -q '^window host: wayland video' '$tmp/stats'"
check "drawn by the CPU into shared memory, not through OpenGL" \
    "grep -q 'software (Wayland shared memory) renderer' '$tmp/stats'"
check "at 2x" "grep -q 'window 1280 x 960' '$tmp/stats'"
mean=$(sed -n 's/.*present \([0-9.]*\) ms mean.*/\1/p' "$tmp/stats")
check "a present takes 2 ms or less on average (${mean:-none} ms)" "[ -n '$mean' ] && awk 'BEGIN { exit !($mean <= 2) }'"

# The title and the app id as the compositor is told them (the protocol's log).
env -u DISPLAY WAYLAND_DISPLAY=nested WAYLAND_DEBUG=1 timeout 30 "$bin" --auto --start-time 3600 --until 2 \
    > /dev/null 2> "$tmp/protocol"
check "the window's title, in UTF-8" "grep -q 'xdg_toplevel@[0-9]*\.set_title(\"Arc Weavers — ' '$tmp/protocol'"
check "and the app id that finds the desktop entry's icon" "grep -q 'xdg_toplevel@[0-9]*\.set_app_id(\"arcweavers\")' '$tmp/protocol'"

# Full screen: the picture reaches the corner of the compositor's output, which a window leaves to
# the desktop (the output is the compositor's X window on Xvfb).
env -u DISPLAY WAYLAND_DISPLAY=nested timeout 30 "$bin" --auto --start-time 3600 --fullscreen --until 8 \
    > /dev/null 2> /dev/null &
show_pid=$!
full() { timeout 5 import -window root "$tmp/full.png" 2> /dev/null && [ "$(show_share "$tmp/full.png" 200x100+0+20)" -ge 90 ]; }
check "--fullscreen: the show reaches the corner of the compositor's output" "wait_for 6 full"
exits_within 10
check "and ends with status 0 (status $status)" "[ '$status' = 0 ]"

start_weston headless headless-backend.so
WAYLAND_DISPLAY=headless timeout 30 "$bin" --auto --start-time 3600 --until 2 > /dev/null 2> "$tmp/headless"
status=$?
check "a compositor without a seat: the window on X11 instead, status 0 (status $status)" "[ $status -eq 0 ]"
check "said in one line" "[ \$(grep -ci 'wayland' '$tmp/headless') -eq 1 ] && grep -q 'offers no seat.*using X11' '$tmp/headless'"
env -u DISPLAY WAYLAND_DISPLAY=headless timeout 30 "$bin" --auto --start-time 3600 --until 2 < /dev/null > /dev/null \
    2> "$tmp/nowindow"
status=$?
check "and with no X display no crash either (status $status)" "[ $status -lt 128 ]"
check "but the reason there is no window" "grep -q 'no graphical display found (the Wayland compositor offers no seat' '$tmp/nowindow'"
finish
