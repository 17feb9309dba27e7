#!/usr/bin/env bash
# Recording's failure contract: problems found before the show exit 2; a write failure during the
# run exits 1; neither leaves a file under the final name or a temporary file beside it.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'umount "$tmp/small" 2>/dev/null; rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"
run=(--headless --start-time 3600 --keys "space space@3")
# Only what a test put there: no final file, no temporary file.
empty() { [ -z "$(ls -A "$1")" ]; }

mkdir "$tmp/out"
"$bin" "${run[@]}" --record "$tmp/out/show.avi" 2> "$tmp/err"; rc=$?
check "an unknown ending exits 2" "[ $rc -eq 2 ] && grep -q 'unknown file ending' '$tmp/err'"
check "an unknown ending writes nothing" "empty '$tmp/out'"
"$bin" "${run[@]}" --record "$tmp/out/show" 2> /dev/null; rc=$?
check "a name without an ending exits 2" "[ $rc -eq 2 ]"

for target in /nonexistent/dir/show.gif /nonexistent/dir/show.mp4 /proc/show.mkv; do
  "$bin" "${run[@]}" --record "$target" 2> "$tmp/err"; rc=$?
  check "an unwritable $target exits 2 and is named" "[ $rc -eq 2 ] && grep -q 'cannot write $target' '$tmp/err'"
done
mkdir "$tmp/out/folder.gif"
"$bin" "${run[@]}" --record "$tmp/out/folder.gif" 2> "$tmp/err"; rc=$?
check "a folder as the file exits 2" "[ $rc -eq 2 ] && grep -q 'folder' '$tmp/err'"
rmdir "$tmp/out/folder.gif"

mkdir "$tmp/nobin"
PATH="$tmp/nobin" "$bin" "${run[@]}" --record "$tmp/out/show.mp4" 2> "$tmp/err"; rc=$?
check "no ffmpeg on PATH exits 2 before the show" "[ $rc -eq 2 ] && grep -q 'ffmpeg' '$tmp/err'"
check "no ffmpeg leaves nothing behind" "empty '$tmp/out'"
PATH="$tmp/nobin" "$bin" "${run[@]}" --record "$tmp/out/show.gif" 2> /dev/null; rc=$?
check "a GIF needs no ffmpeg" "[ $rc -eq 0 ] && [ -s '$tmp/out/show.gif' ]"
rm -f "$tmp/out/show.gif"

# An encoder that gives up after a few frames: the pipe breaks during the run.
mkdir "$tmp/fakebin"
printf '#!/bin/sh\nhead -c 3000000 > /dev/null\necho "encoder gave up" >&2\nexit 1\n' > "$tmp/fakebin/ffmpeg"
chmod +x "$tmp/fakebin/ffmpeg"
PATH="$tmp/fakebin:$PATH" "$bin" "${run[@]}" --record "$tmp/out/show.mp4" 2> "$tmp/err"; rc=$?
check "a broken pipe ends the run with exit 1" "[ $rc -eq 1 ]"
check "a broken pipe reports the encoder's complaint" "grep -q 'recording .*show.mp4 failed: ffmpeg failed: encoder gave up' '$tmp/err'"
check "a broken pipe leaves nothing behind" "empty '$tmp/out'"

# A file size limit stands in for a full disk (the write fails with an error, no signal).
for file in show.gif show.mkv; do
  (ulimit -f 16; trap '' XFSZ; exec "$bin" "${run[@]}" --record "$tmp/out/$file") 2> "$tmp/err"; rc=$?
  check "$file: a failed write ends the run with exit 1" "[ $rc -eq 1 ] && grep -q 'recording .*$file failed' '$tmp/err'"
  check "$file: a failed write leaves nothing behind" "empty '$tmp/out'"
done
# A real full disk where a small memory file system can be mounted (root on Linux).
mkdir "$tmp/small"
if mount -t tmpfs -o size=16k tmpfs "$tmp/small" 2> /dev/null; then
  for file in show.gif show.mkv; do
    "$bin" "${run[@]}" --record "$tmp/small/$file" 2> "$tmp/err"; rc=$?
    check "$file: a full disk ends the run with exit 1" "[ $rc -eq 1 ] && grep -q 'No space left' '$tmp/err'"
    check "$file: a full disk leaves nothing behind" "empty '$tmp/small'"
  done
  umount "$tmp/small"
else
  echo "skipped: the full-disk cases (cannot mount a small file system here)"
fi

# An interrupted recording is closed properly and kept, with the interrupt's exit status.
"$bin" --headless --start-time 3600 --keys "space x@600" --record "$tmp/out/stopped.mkv" 2> /dev/null &
pid=$!
sleep 1.5
kill -INT $pid
wait $pid; rc=$?
check "an interrupted recording exits 130" "[ $rc -eq 130 ]"
check "an interrupted recording is a whole file" "ffprobe -v error '$tmp/out/stopped.mkv' && [ \$(ls -A '$tmp/out' | wc -l) -eq 1 ]"
rm -f "$tmp/out/stopped.mkv"

# The progress line: on a terminal only, and gone at the end.
"$bin" "${run[@]}" --record "$tmp/out/show.gif" 2> "$tmp/err"; rc=$?
check "no progress line when stderr is not a terminal" "[ $rc -eq 0 ] && ! grep -q 'recording:' '$tmp/err'"
if command -v script > /dev/null; then
  script -qec "'$bin' --headless --start-time 3600 --keys 'space space@1' --record '$tmp/out/show2.gif'" /dev/null > "$tmp/tty" 2>&1
  check "a progress line on a terminal, with the pattern, the time and the frames" \
    "grep -aq 'recording: the [a-z]*, 0:[0-9.]* emulated, [0-9]* frames' '$tmp/tty'"
fi

finish
