# Sourced by the window tests, which also source check-lib.bash (for wait_for): a private Xvfb
# display, the window's id, and picture comparison by the window's own scaling rule (each pixel
# shows the source pixel under its centre).

# A build without the window host (AW_BUILD_SDL=OFF) has nothing to test here: skipped (77, as
# check-lib.bash's skip).
skip_without_window_host() {
    [ -x "$(dirname "$1")/aw_close_window" ] || { echo "SKIP: built without the window host"; exit 77; }
}

# start_xvfb WxH [XVFB OPTION...]: a display of its own for this test, whatever others run at the
# same time.
start_xvfb() {
    local size="$1"
    shift
    rm -f "$tmp/display"
    Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp "$@" 5> "$tmp/display" 2> "$tmp/xvfb.log" &
    xvfb_pid=$!
    wait_for 10 '[ -s "$tmp/display" ]' || { echo "FAIL: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
    export DISPLAY=":$(cat "$tmp/display")"
}

stop_all() {
    [ -n "${show_pid:-}" ] && kill "$show_pid" 2> /dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2> /dev/null
    wait 2> /dev/null
    rm -rf "$tmp"
}

# The window of the show just started ($show_pid), never one left by an earlier show that is
# still going away.
window_id() { timeout 10 xdotool search --sync --onlyvisible --pid "$show_pid" --class '^arcweavers$' 2> /dev/null | head -1; }

# The window's title, as UTF-8.
window_title() { LC_ALL=C.UTF-8 xprop -id "$1" -notype _NET_WM_NAME 2> /dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'; }

# The window's size as WxH.
window_size() { xdotool getwindowgeometry "$1" | awk '/Geometry/ {print $2}'; }

# exits_within SECONDS: the show's process ends in time; its status is left in $status.
exits_within() {
    if wait_for "$1" '! kill -0 "$show_pid" 2> /dev/null'; then
        wait "$show_pid"
        status=$?
        show_pid=
        return 0
    fi
    status=timeout
    return 1
}

# differing_pixels SNAPSHOT SCREENSHOT WxH [CROP]: how many pixels of the screenshot (or of its
# CROP region, WxH+X+Y) differ from the snapshot scaled to WxH by nearest sampling.
differing_pixels() {
    convert "$1" -filter point -resize "$3!" "PNG24:$tmp/expected.png"
    if [ -n "${4:-}" ]; then convert "$2" -crop "$4" +repage "PNG24:$tmp/actual.png"; else convert "$2" "PNG24:$tmp/actual.png"; fi
    compare -metric AE "$tmp/expected.png" "$tmp/actual.png" "$tmp/diff.png" 2>&1 > /dev/null | cut -d' ' -f1
}

# scanline_report PICTURE CROP VIEW_HEIGHT SOURCE_LINES FIRST LAST: the rows of CROP (WxH+X+Y, the
# top of the picture's view at Y) averaged across, grouped by the source line each row shows by the
# sampling rule, for the lines FIRST to LAST. Prints: the mean of the rows (blue, 0-255); how many
# lines swing by less than 10 % of that mean from their brightest row to their darkest; how many
# lines have their darkest row anywhere but at their foot; and the largest difference of a line's
# mean from the mean, in per cent.
scanline_report() {
    local top=${2##*+}
    convert "$1" -crop "$2" +repage -scale "1x$(echo "$2" | sed 's/^[0-9]*x\([0-9]*\).*/\1/')!" -depth 16 txt:- |
        awk -F'[(),: ]+' -v top="$top" -v view="$3" -v lines="$4" -v first="$5" -v last="$6" '
            NR > 1 {
                r = $2 + top; blue = $5 / 257
                line = int((2 * r + 1) * lines / (2 * view))
                if (line < first || line > last) next
                sum[line] += blue; count[line]++
                if (!(line in lo) || blue < lo[line] || (blue == lo[line])) { lo[line] = blue; loRow[line] = r }
                if (!(line in hi) || blue > hi[line]) hi[line] = blue
                if (!(line in lastRow) || r > lastRow[line]) lastRow[line] = r
                total += blue; n++
            }
            END {
                mean = total / n
                for (l in sum) {
                    if (hi[l] - lo[l] < 0.1 * mean) flat++
                    if (loRow[l] != lastRow[l]) misplaced++
                    d = sum[l] / count[l] - mean; if (d < 0) d = -d
                    if (d > worst) worst = d
                }
                printf "%.1f %d %d %.1f\n", mean, flat, misplaced, 100 * worst / mean
            }'
}

# show_share PICTURE [CROP]: the per cent of the picture's pixels (or of CROP's, WxH+X+Y) in one of
# the display's 15 colours other than black.
show_share() {
    convert "$1" ${2:+-crop "$2" +repage} -format %c histogram:info:- | awk -F'[(),]+' '
        { n = $1 + 0; total += n; ega = 1; black = 1
          for (i = 2; i <= 4; i++) { v = $i + 0; if (v != 0 && v != 85 && v != 170 && v != 255) ega = 0; if (v) black = 0 }
          if (ega && !black) shown += n }
        END { printf "%d\n", total ? 100 * shown / total : 0 }'
}
