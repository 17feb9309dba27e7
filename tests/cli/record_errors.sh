#!/usr/bin/env bash
# Recording's failure contract: problems found before the show exit 2; a write failure during the
# run exits 1; neither leaves a file under the final name or a temporary file beside it.
set -u
bin="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"  # the tests below also run from other folders
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"
need ffmpeg ffprobe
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

# An encoder that ends well but leaves no picture: the file never gets its name.
printf '#!/bin/sh\nfor last; do :; done\ncat > /dev/null\nprintf "not a video" > "${last#file:}"\nexit 0\n' > "$tmp/fakebin/ffmpeg"
PATH="$tmp/fakebin:$PATH" "$bin" "${run[@]}" --record "$tmp/out/show.mkv" 2> "$tmp/err"; rc=$?
check "a file that does not decode ends the run with exit 1" "[ $rc -eq 1 ]"
check "and is removed, saying so" "grep -q 'recording .*show.mkv removed: ffprobe finds no picture in it' '$tmp/err' && empty '$tmp/out'"

# A signal at any moment of the start leaves either nothing or a file that decodes.
for i in 1 2 3 4 5 6 7 8; do
  for ext in mp4 mkv; do
    "$bin" --headless --start-time 3600 --keys "space x@600" --record "$tmp/out/early.$ext" 2> /dev/null &
    pid=$!
    sleep "0.0$((i * 3 % 10))"
    kill -TERM $pid
    wait $pid
    if [ -e "$tmp/out/early.$ext" ]; then
      frames=$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$tmp/out/early.$ext" 2>&1)
      check "an early signal ($i, $ext) leaves a file that decodes" "[ \"\${frames:-0}\" -ge 1 ] 2> /dev/null"
    fi
    check "and nothing temporary ($i, $ext)" "! ls -A '$tmp/out' | grep -q part"
    rm -f "$tmp/out/early.$ext"
  done
done

# Names that ffmpeg would take for addresses are files like any other.
mkdir "$tmp/urls"
for folder in "udp:127.0.0.1:39999" "pipe:x" "file:y" "tcp:z"; do
  mkdir "$tmp/urls/$folder"
  (cd "$tmp/urls" && "$bin" "${run[@]}" --record-scale 1 --record "$folder/show.mp4") > "$tmp/stdout" 2> "$tmp/err"; rc=$?
  check "a folder named $folder: the run records into it, exit 0" "[ $rc -eq 0 ] && ffprobe -v error '$tmp/urls/$folder/show.mp4'"
  check "a folder named $folder: nothing goes elsewhere" "[ ! -s '$tmp/stdout' ] && [ \"\$(ls -A '$tmp/urls/$folder')\" = show.mp4 ]"
done

# A link planted at the temporary name the recording would have had is never written through.
echo precious > "$tmp/victim"
for file in show.gif show.mkv; do
  (ln -s "$tmp/victim" "$tmp/out/.$file.part-$BASHPID"; exec "$bin" "${run[@]}" --record "$tmp/out/$file") 2> /dev/null; rc=$?
  check "$file: a planted temporary name is not used" "[ $rc -eq 0 ] && [ \"\$(cat '$tmp/victim')\" = precious ] && [ -s '$tmp/out/$file' ]"
  rm -f "$tmp/out/$file" "$tmp"/out/.$file.part-*
done

# A stalled encoder does not hold up Ctrl+C: the run ends within a second (allowing for a busy
# machine), gives up the file and exits 130. (The palette animation changes every frame, so the
# encoder has work for far longer than the test waits.)
"$bin" --headless --start-time 3600 --pattern 14 --keys "x@600" --record "$tmp/out/stalled.mkv" 2> "$tmp/err" &
pid=$!
sleep 1
encoder=$(pgrep -P $pid ffmpeg)
kill -STOP $encoder
sleep 1  # the pipe and the queue fill up
start=$(date +%s%N)
kill -INT $pid
for _ in $(seq 50); do kill -0 $pid 2> /dev/null || break; sleep 0.1; done
took=$((($(date +%s%N) - start) / 1000000))
kill -KILL $encoder 2> /dev/null; kill -CONT $encoder 2> /dev/null
wait $pid; rc=$?
check "a stalled encoder: SIGINT ends the run within a second (took $took ms)" "[ $took -lt 2500 ]"
check "with exit 130, saying the file was given up" "[ $rc -eq 130 ] && grep -q 'stalled.mkv given up' '$tmp/err'"
check "and leaving nothing behind" "empty '$tmp/out'"

# The largest scale keeps ffmpeg within 1 GB; a larger one is refused before anything starts.
printf '#!/bin/sh\nexec 3<&0\n/usr/bin/ffmpeg "$@" <&3 3<&- &\nchild=$!\nwhile kill -0 $child 2> /dev/null; do\n  grep VmHWM /proc/$child/status >> %s 2> /dev/null; sleep 0.05\ndone\nwait $child\n' \
  "$tmp/peaks" > "$tmp/fakebin/ffmpeg"
for file in big.mp4 big.mkv big.webm; do
  rm -f "$tmp/peaks"
  PATH="$tmp/fakebin:$PATH" "$bin" --headless --start-time 3600 --until 1 --record-scale 4 --record "$tmp/out/$file" 2> /dev/null; rc=$?
  peak=$(awk '{ if ($2 > m) m = $2 } END { print m + 0 }' "$tmp/peaks")
  check "$file at --record-scale 4: ffmpeg peaks under 1 GB ($peak KiB)" "[ $rc -eq 0 ] && [ $peak -gt 0 ] && [ $peak -lt 976562 ]"
  rm -f "$tmp/out/$file"
done
"$bin" "${run[@]}" --record-scale 5 --record "$tmp/out/show.mp4" 2> "$tmp/err"; rc=$?
check "--record-scale 5 is refused with exit 2" "[ $rc -eq 2 ] && grep -q 'bad value \"5\" for --record-scale' '$tmp/err' && empty '$tmp/out'"

# A file size limit stands in for a full disk (the write fails with an error, no signal).
for file in show.gif show.mkv; do
  (ulimit -f 16; trap '' XFSZ; exec "$bin" "${run[@]}" --record "$tmp/out/$file") 2> "$tmp/err"; rc=$?
  check "$file: a failed write ends the run with exit 1" "[ $rc -eq 1 ] && grep -q 'recording .*$file failed' '$tmp/err'"
  check "$file: a failed write leaves nothing behind" "empty '$tmp/out'"
done
# (A real full disk: full_disk.sh.)

# An interrupted recording is closed properly and kept, with the interrupt's exit status: what
# was still queued for the encoder is dropped, what it has is a whole file. (A pattern that draws
# on: a still picture costs the encoder nothing, and the run would be over before the signal.)
"$bin" --headless --start-time 3600 --pattern 13 --keys "x@100000" --record "$tmp/out/stopped.mkv" 2> /dev/null &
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
