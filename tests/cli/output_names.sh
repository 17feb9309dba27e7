#!/usr/bin/env bash
# Output names at their edges: a final name of 255 bytes (the longest a folder takes) is written
# like any other; a file under /proc that names no descriptor is refused at the first check; a
# video whose folder is removed during the run fails with a message that says so.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"

long=$(printf 't%.0s' {1..251}).txt  # 255 bytes
"$bin" --headless --start-time 3600 --until 2 --trace "$tmp/$long" --record "$tmp/${long%.txt}.gif" 2> "$tmp/err"; rc=$?
check "a trace and a recording with 255-byte names are written (exit $rc: $(head -c 200 "$tmp/err"))" \
    "[ $rc -eq 0 ] && [ -s '$tmp/$long' ] && [ -s '$tmp/${long%.txt}.gif' ]"
check "and no temporary is left" "[ \$(find '$tmp' -name '.*part-*' | wc -l) -eq 0 ]"

"$bin" --headless --start-time 3600 --until 2 --trace /proc/self/status > /dev/null 2> "$tmp/err"; rc=$?
check "a trace at /proc/self/status is refused before the run (exit $rc)" \
    "[ $rc -eq 2 ] && grep -q 'cannot write trace /proc/self/status' '$tmp/err'"
"$bin" --headless --start-time 3600 --until 2 --trace /proc/self/fd/1 > "$tmp/out" 2> /dev/null; rc=$?
check "while /proc/self/fd/1 is written through (exit $rc)" "[ $rc -eq 0 ] && grep -q '^clockSeconds' '$tmp/out'"

if command -v ffmpeg > /dev/null; then
    mkdir "$tmp/gone"
    "$bin" --headless --start-time 3600 --until 20 --record "$tmp/gone/v.mp4" 2> "$tmp/err" &
    pid=$!
    # Removed once ffmpeg writes into it (before that, the folder's check or the encoder's start
    # would see it missing, which is another failure).
    wait_for 10 "[ -n \"\$(find '$tmp/gone' -name '.v.mp4.part-*' -size +0 2>/dev/null)\" ]"
    rm -rf "$tmp/gone"
    wait "$pid"; rc=$?
    check "an mp4 whose folder is removed mid-run fails, saying so (exit $rc: $(tail -1 "$tmp/err"))" \
        "[ $rc -eq 1 ] && grep -q 'v.mp4 failed: its file or folder was removed during the run' '$tmp/err'"
else
    echo "SKIPPED: an mp4 whose folder is removed (no ffmpeg)"
fi

finish
