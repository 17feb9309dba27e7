#!/usr/bin/env bash
# Full screen fills a 1920 x 1080 screen, without a window manager (a bare X server, as a kiosk
# runs) and then with one (evilwm): the picture is the centred 1440 x 1080 rectangle between black
# bars of 240 pixels, from --fullscreen and from Alt+Enter, and leaving full screen gives back the
# window's size and place, also after Alt+C opened the window anew for the CRT look in between.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
stop_test() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2> /dev/null
    stop_all
}
trap stop_test EXIT
skip_without_window_host "$bin"
need Xvfb xdotool import convert compare evilwm

# The window now: the newest of the show's windows (Alt+C may replace it).
current_window() { xdotool search --onlyvisible --pid "$show_pid" --class '^arcweavers$' 2> /dev/null | tail -1; }
# Its place and size as X,Y WxH.
placed() { xdotool getwindowgeometry "$1" | awk '/Position/ {p = $2} /Geometry/ {print p, $2}'; }
# alt_key KEY: Alt+KEY to the show's window, then a moment for the window to follow.
alt_key() {
    # Alt+C opens the window anew: the key goes to the new one once it is shown.
    local window="" tries=0
    while [ -z "$window" ] && [ $tries -lt 50 ]; do
        window=$(current_window)
        [ -n "$window" ] || sleep 0.1
        tries=$((tries + 1))
    done
    xdotool key --window "$window" "alt+$1"
    sleep 1
}

# fills WHERE: the window fills the screen, and the screen shows the introduction page at 1440 x
# 1080 in the middle with black bars of 240 pixels either side.
fills() {
    check "$1: the window fills the 1920 x 1080 screen" "wait_for 5 '[ \"\$(window_size \$(current_window))\" = 1920x1080 ]'"
    sleep 0.5
    import -window root "$tmp/full.png"
    local n bars
    n=$(differing_pixels "$tmp/ref/00-introduction.png" "$tmp/full.png" 1440x1080 1440x1080+240+0)
    check "$1: the picture is the centred 1440 x 1080 rectangle ($n pixels differ)" "[ '$n' = 0 ]"
    bars=$(convert "$tmp/full.png" -crop 240x1080+0+0 +repage -format '%[fx:maxima]' info:)$(convert "$tmp/full.png" -crop 240x1080+1680+0 +repage -format '%[fx:maxima]' info:)
    check "$1: between black bars of 240 pixels" "[ '$bars' = 00 ]"
}

# back_in_place WHAT: the window has its earlier place and size ($windowed) again.
back_in_place() {
    check "$1 gives back the window's place and size ($windowed; now $(placed "$(current_window)"))" \
        "wait_for 5 '[ \"\$(placed \$(current_window))\" = \"$windowed\" ]'"
}

# start_show OPTION...: the show on the introduction page, in $show_pid. AW_CRT_ON_CPU=0 keeps the
# CRT look on OpenGL, so that Alt+C opens the window anew.
start_show() {
    AW_CRT_ON_CPU=0 "$bin" --start-time 3600 --speed 64 --snapshot "$tmp/win" "$@" 2> "$tmp/err" &
    show_pid=$!
    wait_for 30 '[ -s "$tmp/win/00-introduction.png" ]' || { echo "FAIL: the show did not start"; cat "$tmp/err"; exit 1; }
    sleep 0.5
}

end_show() {
    xdotool key --window "$(current_window)" Escape
    exits_within 10
    check "$1: ESC ends the show with status 0 (status $status)" "[ '$status' = 0 ]"
    rm -rf "$tmp/win"
}

"$bin" --headless --start-time 3600 --snapshot "$tmp/ref" 2> /dev/null
start_xvfb 1920x1080

for manager in none evilwm; do
    if [ "$manager" = evilwm ]; then
        # evilwm's default font comes from font packages it only suggests; "fixed" is built in.
        evilwm -fn fixed > "$tmp/evilwm.log" 2>&1 &
        wm_pid=$!
        sleep 0.5
        kill -0 "$wm_pid" 2> /dev/null || { echo "FAIL: evilwm did not start"; cat "$tmp/evilwm.log"; exit 1; }
    fi
    where="window manager: $manager"

    start_show --fullscreen
    fills "$where, --fullscreen"
    alt_key Return
    windowed=$(placed "$(current_window)")
    check "$where: Alt+Enter leaves full screen for the window's own size ($windowed)" "[ '${windowed#* }' = 1296x972 ]"
    alt_key Return
    fills "$where, Alt+Enter"
    alt_key c
    alt_key Return
    back_in_place "$where: Alt+Enter, Alt+C, Alt+Enter"
    end_show "$where"

    start_show
    windowed=$(placed "$(current_window)")
    alt_key c
    alt_key Return
    check "$where: after Alt+C, Alt+Enter fills the screen" "wait_for 5 '[ \"\$(window_size \$(current_window))\" = 1920x1080 ]'"
    alt_key Return
    back_in_place "$where: Alt+C, Alt+Enter, Alt+Enter"
    end_show "$where"
done

finish
