#!/usr/bin/env bash
# Watching without a keyboard: a headless run with no key script plays to the end by itself;
# --pattern starts at a row exactly as a whole run reaches it; --list names the rows; --loop
# starts again; options that mean nothing for the run asked for are refused.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"

"$bin" --headless --start-time 3600 --snapshot "$tmp/all" --trace "$tmp/all.txt" 2> "$tmp/err"; rc=$?
check "a headless run with no keys plays to the end by itself (exit $rc)" "[ $rc -eq 0 ] && [ \"\$(tail -1 '$tmp/all.txt')\" = endShow ]"
check "with a picture of every row that waits, and the last" \
    "[ \$(ls '$tmp/all' | wc -l) -eq 28 ] && [ -s '$tmp/all/19-target.png' ] && [ -s '$tmp/all/26-starburst-flash.png' ]"
check "every pattern was played, in order" "[ \"\$(grep -c '^pattern ' '$tmp/all.txt')\" = 26 ]"

"$bin" --headless --start-time 3600 --pattern 20 --trace "$tmp/p20.txt" --snapshot "$tmp/p20" 2> /dev/null; rc=$?
check "--pattern 20 exits 0" "[ $rc -eq 0 ]"
check "its trace starts at pattern 20" "[ \"\$(head -1 '$tmp/p20.txt')\" = 'pattern 20 Ripple Rings' ]"
check "and is what the whole run draws from there on" "awk '/^pattern 20 /{p=1} p' '$tmp/all.txt' | cmp -s - '$tmp/p20.txt'"
check "its snapshots start at row 20 and match the whole run's" \
    "[ \"\$(ls '$tmp/p20' | head -1)\" = 20-ripple-rings.png ] && cmp -s '$tmp/p20/21-ripple-cycle.png' '$tmp/all/21-ripple-cycle.png'"
"$bin" --headless --start-time 3600 --pattern "ripple RINGS" --trace "$tmp/byname.txt" 2> /dev/null
check "a pattern's name (in any case) starts there too" "cmp -s '$tmp/p20.txt' '$tmp/byname.txt'"

"$bin" --list > "$tmp/list"; rc=$?
check "--list prints the 26 rows" "[ $rc -eq 0 ] && [ \$(wc -l < '$tmp/list') -eq 26 ]"
check "with number, name, mode and ending" "grep -q '^20  Ripple Rings  *640 x 350 x 16  *ends by itself, waits for a key' '$tmp/list' && grep -q '^16  Speckle Paint  *320 x 200 x 16  *draws until a key' '$tmp/list'"

"$bin" --headless --start-time 3600 --loop --until 1500 --trace "$tmp/loop.txt" 2> /dev/null; rc=$?
check "--loop starts the show again when it ends (exit $rc)" "[ $rc -eq 0 ] && [ \$(grep -c '^endShow$' '$tmp/loop.txt') -ge 2 ]"
check "at a new time of day" "[ \"\$(awk 'prev == \"endShow\" { print; exit } { prev = \$0 }' '$tmp/loop.txt')\" != \"\$(head -1 '$tmp/loop.txt')\" ]"
"$bin" --headless --start-time 3600 --loop --until 100000 --keys "space esc" --trace "$tmp/loopesc.txt" 2> /dev/null; rc=$?
check "ESC ends a looping show" "[ $rc -eq 0 ] && [ \$(grep -c '^endShow$' '$tmp/loopesc.txt') -eq 1 ]"

"$bin" --headless --start-time 3600 --auto --auto-hold 0.5 --auto-endless 1 --trace "$tmp/fast.txt" 2> /dev/null; rc=$?
check "--auto-hold and --auto-endless set autoplay's times" "[ $rc -eq 0 ] && [ \"\$(tail -1 '$tmp/fast.txt')\" = endShow ]"
"$bin" --headless --start-time 3600 --keys "space" --trace "$tmp/script.txt" 2> "$tmp/scripterr"; rc=$?
check "with --keys the script works as before: it stops when used up" "[ $rc -eq 0 ] && grep -q 'key script used up at pattern 1 Four Circles' '$tmp/scripterr'"

"$bin" --headless --start-time 3600 --keys space --snapshot "$tmp/big" --snapshot-scale 1 2> /dev/null
convert "$tmp/all/01-four-circles.png" -filter point -resize '640x480!' "PNG24:$tmp/scaled.png"
check "--snapshot-scale 1 writes 640 x 480 pictures by the window's sampling" \
    "[ \"\$(identify -format %wx%h '$tmp/big/01-four-circles.png')\" = 640x480 ] && [ \"\$(compare -metric AE '$tmp/scaled.png' 'PNG24:$tmp/big/01-four-circles.png' /dev/null 2>&1)\" = 0 ]"

# Options that mean nothing for the run asked for, and bad values.
while IFS='|' read -r why args; do
    "$bin" $args > /dev/null 2> "$tmp/usage"; rc=$?
    check "$why: exit 2 with a reason" "[ $rc -eq 2 ] && grep -q '^arcweavers: ' '$tmp/usage'"
done <<'CASES'
--scale headless|--headless --scale 3
--fullscreen headless|--headless --fullscreen
--scale in the terminal|--terminal --scale 2
--record-scale without --record|--headless --record-scale 2
--auto-hold without autoplay|--auto-hold 3
--auto-endless with a key script and no --auto|--headless --keys space --auto-endless 3
--snapshot-scale without --snapshot|--headless --snapshot-scale 2
--pattern 0|--headless --pattern 0
--pattern 27|--headless --pattern 27
an unknown pattern name|--headless --pattern Nowhere
CASES

finish
