#!/usr/bin/env bash
# The CRT look in the window under Xvfb (OpenGL from Mesa's llvmpipe): on the introduction page's
# flat blue every source line's rows rise and fall by at least 10 % of the mean, the gap at the
# foot of each line, at scale 2 and at a size that is no whole multiple; the area keeps the sharp
# picture's colour; Alt+C switches to the exact sharp picture and back without the show seeing a
# key, also from a window that opened sharp; too small a window, SDL's software renderer chosen by
# name, and a display without OpenGL show the sharp picture and say why once, on stderr and over the
# picture for 3 s.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
. "$(dirname "$0")/check-lib.bash"
trap stop_all EXIT
skip_without_window_host "$bin"
need Xvfb xdotool import convert compare

"$bin" --headless --start-time 3600 --snapshot "$tmp/ref" 2> /dev/null
intro="$tmp/ref/00-introduction.png"
[ -s "$intro" ] || { echo "FAIL: the headless run pictured no introduction"; exit 1; }
# The flat blue left of the text: 64 screen columns of the lines 1 to 334.
sharp_blue=$(convert "$intro" -crop 64x334+0+1 +repage -format '%[fx:round(mean.b*255)]' info:)

# start_show OPTION...: the window at the introduction page's wait gate.
start_show() {
    rm -rf "$tmp/win"
    "$bin" --start-time 3600 --speed 64 --snapshot "$tmp/win" "$@" 2> "$tmp/err" &
    show_pid=$!
    wid=$(window_id)
    wait_for 30 '[ -s "$tmp/win/00-introduction.png" ]'
    sleep 0.5
}

# shot NAME: a screenshot of the show's window (found anew: switching to OpenGL may replace it).
shot() {
    wid=$(window_id)
    import -window "$wid" "$tmp/$1.png"
}

# settle NAME crt|sharp HEIGHT WIDTH: screenshot NAME, taken again until it shows the CRT look's
# scanlines or the sharp picture (a switch, a new window or a program's first build takes a
# moment), for at most 10 seconds.
settle() {
    local until
    if [ "$2" = crt ]; then
        until="scanline_report '$tmp/$1.png' '$(( $4 / 10 ))x$3+0+0' $3 350 1 334 | awk '{ exit \$2 != 0 }'"
    else
        until="[ \"\$(differing_pixels '$intro' '$tmp/$1.png' '$4x$3')\" = 0 ]"
    fi
    wait_for 10 "shot $1 && $until" || true
}

# crt_checks NAME SIZE WIDTH: the scanline checks on screenshot NAME of a WIDTH x SIZE view.
crt_checks() {
    local width=$(( $3 / 10 ))
    read -r mean flat misplaced worst <<< "$(scanline_report "$tmp/$1.png" "${width}x$2+0+0" "$2" 350 1 334)"
    check "$1: every source line's rows rise and fall by at least 10 % of the mean ($flat of 334 lines do not)" "[ '$flat' = 0 ]"
    check "$1: each line's darkest row is its last ($misplaced lines differ)" "[ '$misplaced' = 0 ]"
    check "$1: every line keeps the same mean, no moire (worst $worst % off)" "awk 'BEGIN { exit !($worst < 3) }'"
    check "$1: the flat blue keeps its colour within 10 % ($mean, sharp $sharp_blue)" \
        "awk 'BEGIN { d = $mean - $sharp_blue; exit !(d < 0.1 * $sharp_blue && -d < 0.1 * $sharp_blue) }'"
}

# sharp_checks NAME WxH: screenshot NAME is the snapshot scaled by nearest sampling, with no swing.
sharp_checks() {
    local n
    n=$(differing_pixels "$intro" "$tmp/$1.png" "$2")
    check "$1: the picture is the sharp one ($n pixels differ)" "[ '$n' = 0 ]"
}

# noticed_then_sharp NAME WxH: screenshot NAME shows the window's notice over the picture, and
# within 3 s more the picture is the sharp one again (screenshot NAME-later).
noticed_then_sharp() {
    local n
    shot "$1"
    n=$(differing_pixels "$intro" "$tmp/$1.png" "$2")
    check "$1: the notice is over the picture ($n pixels differ from the sharp one)" "[ '$n' -gt 0 ]"
    wait_for 6 "shot $1-later && [ \"\$(differing_pixels '$intro' '$tmp/$1-later.png' '$2')\" = 0 ]" || true
    sharp_checks "$1-later" "$2"
}

start_xvfb 1280x1024

# --look crt at scale 2: 960 rows for 350 lines.
start_show --look crt --scale 2
settle crt crt 960 1280
crt_checks crt 960 1280
grep -q "CRT look" "$tmp/err" && { echo "  it said:"; sed 's/^/    /' "$tmp/err"; }
check "and says nothing about it" "! grep -q 'CRT look' '$tmp/err'"

# Alt+C to the sharp picture and back.
xdotool key --window "$wid" alt+c
settle crt-off sharp 960 1280
sharp_checks crt-off 1280x960
xdotool key --window "$wid" alt+c
settle crt-again crt 960 1280
crt_checks crt-again 960 1280

# At a size that is no whole multiple, 1000 x 750: 2.14 rows per line.
xdotool windowsize "$wid" 1000 750
wait_for 5 "[ \"\$(window_size $wid)\" = 1000x750 ]"
settle crt-1000 crt 750 1000
crt_checks crt-1000 750 1000
check "the show saw no key: it still waits on the introduction page" "[ ! -e '$tmp/win/01-four-circles.png' ] && kill -0 $show_pid"
xdotool key --window "$wid" Escape
exits_within 10
check "ESC ends the show with status 0 (status $status)" "[ '$status' = 0 ]"

# --look sharp (the default) at scale 2: no swing; Alt+C moves the window to OpenGL and the look on.
start_show --scale 2
shot sharp
sharp_checks sharp 1280x960
read -r mean flat misplaced worst <<< "$(scanline_report "$tmp/sharp.png" 128x960+0+0 960 350 1 334)"
check "sharp: no line's rows swing ($((334 - flat)) of 334 do)" "[ '$flat' = 334 ]"
xdotool key --window "$wid" alt+c
settle sharp-to-crt crt 960 1280
crt_checks sharp-to-crt 960 1280
xdotool key --window "$wid" alt+c
settle sharp-again sharp 960 1280
sharp_checks sharp-again 1280x960
check "the show saw no key: it still waits on the introduction page" "[ ! -e '$tmp/win/01-four-circles.png' ] && kill -0 $show_pid"
kill "$show_pid"; wait "$show_pid" 2> /dev/null; show_pid=

# Too small: 480 rows for the 350 lines of the introduction.
start_show --look crt --scale 1
noticed_then_sharp small 640x480
xdotool windowsize "$wid" 700 525
sleep 0.7
n=$(grep -c "too small for the CRT look" "$tmp/err")
check "a window too small says so once ($n times)" "[ '$n' = 1 ]"
kill "$show_pid"; wait "$show_pid" 2> /dev/null; show_pid=

# SDL's software renderer chosen by name: no OpenGL.
SDL_RENDER_DRIVER=software start_show --look crt --scale 2
noticed_then_sharp software 1280x960
check "with SDL_RENDER_DRIVER=software the window says it has no OpenGL for the look" "grep -q 'no OpenGL for the CRT look' '$tmp/err'"
kill "$show_pid"; wait "$show_pid" 2> /dev/null; show_pid=
kill "$xvfb_pid"; wait "$xvfb_pid" 2> /dev/null

# No OpenGL: an X server without GLX.
start_xvfb 1280x1024 -extension GLX
start_show --look crt --scale 2
noticed_then_sharp nogl 1280x960
xdotool key --window "$wid" alt+c
sleep 0.5
n=$(grep -c "no OpenGL for the CRT look" "$tmp/err")
check "without OpenGL the window says so once, also after Alt+C ($n times)" "[ '$n' = 1 ]"
check "in one line" "[ \$(wc -l < '$tmp/err') = 1 ]"
shot nogl-alt-c
sharp_checks nogl-alt-c 1280x960
check "the show saw no key: it still waits on the introduction page" "[ ! -e '$tmp/win/01-four-circles.png' ] && kill -0 $show_pid"

[ $fails -gt 0 ] && { mkdir -p /tmp/window_crt-failed; cp "$tmp"/*.png "$tmp/err" /tmp/window_crt-failed/ 2> /dev/null; echo "pictures in /tmp/window_crt-failed"; }
finish
