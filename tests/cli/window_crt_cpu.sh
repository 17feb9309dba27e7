#!/usr/bin/env bash
# The CRT look drawn on the CPU where OpenGL is a software rasteriser (Mesa's llvmpipe under
# Xvfb), against the shader itself on the same OpenGL (AW_CRT_ON_CPU=0): on the introduction page,
# at scale 2 and at 1000 x 750, in both presets, each channel of every pixel within 2 levels.
# Skipped (status 77) where the display has no OpenGL.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/window-lib.bash"
trap stop_all EXIT
skip_without_window_host "$bin"
need Xvfb xdotool import convert
. "$(dirname "$0")/check-lib.bash"

start_xvfb 1280x1024

# shot_of NAME SIZE OPTION...: the window at the introduction page's wait gate, at SIZE (WxH),
# screenshot NAME; its stderr in NAME.err.
shot_of() {
    local name="$1" size="$2"
    shift 2
    rm -rf "$tmp/win"
    AW_HOST_STATS=1 "$bin" --start-time 3600 --speed 64 --scale 2 --snapshot "$tmp/win" "$@" 2> "$tmp/$name.err" &
    show_pid=$!
    wid=$(window_id)
    wait_for 30 '[ -s "$tmp/win/00-introduction.png" ]'
    if [ "$size" != 1280x960 ]; then
        xdotool windowsize "$wid" "${size%x*}" "${size#*x}"
        wait_for 5 "[ \"\$(window_size $wid)\" = $size ]"
    fi
    sleep 1
    import -window "$wid" "$tmp/$name.png"
    kill "$show_pid"; wait "$show_pid" 2> /dev/null; show_pid=
}

# worst A B: the largest difference of any channel between two pictures, in levels.
worst() {
    convert "$1" "$2" -compose difference -composite -separate -format '%[fx:round(maxima*255)]\n' info: | sort -n | tail -1
}

shot_of probe 1280x960 --look crt
if grep -q "no OpenGL for the CRT look" "$tmp/probe.err"; then echo "SKIP: no OpenGL on this display"; exit 77; fi
check "the stats say the look is drawn on the CPU" "grep -q 'CRT look on the CPU' '$tmp/probe.err'"

for look in crt crt-soft; do
    for size in 1280x960 1000x750; do
        shot_of "cpu-$look-$size" "$size" --look "$look"
        AW_CRT_ON_CPU=0 shot_of "gl-$look-$size" "$size" --look "$look"
        check "$look at $size: the shader drew it (AW_CRT_ON_CPU=0)" "grep -q 'OpenGL (' '$tmp/gl-$look-$size.err'"
        n=$(worst "$tmp/cpu-$look-$size.png" "$tmp/gl-$look-$size.png")
        check "$look at $size: each channel within 2 levels of the shader's (worst $n)" "[ '$n' -le 2 ]"
    done
done

[ $fails -gt 0 ] && { mkdir -p /tmp/window_crt_cpu-failed; cp "$tmp"/*.png "$tmp"/*.err /tmp/window_crt_cpu-failed/ 2> /dev/null; echo "pictures in /tmp/window_crt_cpu-failed"; }
finish
