#!/usr/bin/env bash
# The output files' contract: everything is checked before anything is opened, so a refused run
# leaves every file as it was; two outputs never share a file; a file the run writes is only ever
# complete under its final name, and nothing planted beside it (a link, a file) is written
# through or removed; a trace that cannot be written (a full disk, a closed pipe, a FIFO with no
# reader) ends the run plainly.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"
run=(--headless --start-time 3600 --keys "space space@1")
# Every gate of the show pressed; and up to Bouncing Line, which then draws until stopped.
read -r -a keys < "$(dirname "$0")/../data/full-show.keys"
whole_show="${keys[*]}"
endless="${keys[*]:0:12} x@100000"
# The entries of a folder, one a line, dot files included.
entries() { ls -A "$1" | sort | tr '\n' ' '; }

# A refused run leaves a trace file that was there as it was, and makes nothing else.
mkdir "$tmp/nobin"
refused=(
  "an unknown recording ending|--record $tmp/r/x.avi"
  "an unwritable snapshot folder|--snapshot /proc/forbidden"
  "an unwritable recording folder|--record /proc/x.mkv"
  "no ffmpeg on PATH|--record $tmp/r/x.mp4|$tmp/nobin"
  "a recording scale too large|--record $tmp/r/x.gif --record-scale 9"
)
for case in "${refused[@]}"; do
  IFS='|' read -r what args path <<< "$case"
  rm -rf "$tmp/r" && mkdir "$tmp/r" && echo precious > "$tmp/r/keep.log"
  # shellcheck disable=SC2086
  PATH="${path:-$PATH}" "$bin" "${run[@]}" --trace "$tmp/r/keep.log" $args 2> "$tmp/err"; rc=$?
  check "$what: exit 2" "[ $rc -eq 2 ]"
  check "$what: the trace file is as it was, and nothing else is made" \
    "[ \"\$(cat '$tmp/r/keep.log')\" = precious ] && [ \"\$(entries '$tmp/r')\" = 'keep.log ' ]"
done

# The trace is written under a temporary name and takes the final one when the run is over.
rm -rf "$tmp/r" && mkdir "$tmp/r" && echo precious > "$tmp/r/keep.log"
"$bin" --headless --start-time 3600 --keys "$endless" --trace "$tmp/r/keep.log" 2> /dev/null &
pid=$!
sleep 0.5
check "during the run the old trace file is untouched" "[ \"\$(cat '$tmp/r/keep.log')\" = precious ]"
check "and the new one grows under a temporary name" "ls -A '$tmp/r' | grep -q '^\\.keep\\.log\\.part-'"
kill -TERM $pid
wait $pid; rc=$?
check "a stopped run keeps its trace under the final name (exit 143)" \
  "[ $rc -eq 143 ] && head -1 '$tmp/r/keep.log' | grep -q '^clockSeconds' && [ \"\$(entries '$tmp/r')\" = 'keep.log ' ]"

# Two outputs on one file, however it is spelt, are refused before anything is written.
rm -rf "$tmp/o" && mkdir "$tmp/o" "$tmp/o/snaps"
echo old > "$tmp/o/hard.gif" && ln "$tmp/o/hard.gif" "$tmp/o/hard-too.gif"
ln -s same.gif "$tmp/o/link.gif"
clashes=(
  "the same name|--trace $tmp/o/same.gif --record $tmp/o/same.gif|same file"
  "two spellings|--trace $tmp/o/./same.gif --record $tmp/o/snaps/../same.gif|same file"
  "a link to the other|--trace $tmp/o/link.gif --record $tmp/o/same.gif|same file"
  "a hard link|--trace $tmp/o/hard.gif --record $tmp/o/hard-too.gif|same file"
  "a trace named like a snapshot|--snapshot $tmp/o/snaps --trace $tmp/o/snaps/00-introduction.png|snapshot folder"
  "a trace in the snapshot folder|--snapshot $tmp/o/snaps --trace $tmp/o/snaps/trace.txt|snapshot folder"
  "a recording in the snapshot folder|--snapshot $tmp/o/snaps/ --record $tmp/o/snaps/show.gif|snapshot folder"
  "a trace where the snapshot folder goes|--snapshot $tmp/o/new --trace $tmp/o/new|snapshot folder"
)
before=$(entries "$tmp/o")
for case in "${clashes[@]}"; do
  IFS='|' read -r what args says <<< "$case"
  # shellcheck disable=SC2086
  "$bin" "${run[@]}" $args 2> "$tmp/err"; rc=$?
  check "$what: exit 2, saying why" "[ $rc -eq 2 ] && grep -q '$says' '$tmp/err'"
  check "$what: nothing written" "[ \"\$(entries '$tmp/o')\" = '$before' ] && [ -z \"\$(ls -A '$tmp/o/snaps')\" ] && [ \"\$(cat '$tmp/o/hard.gif')\" = old ]"
done

# A link at a name the user gave is followed by every output alike (as a shell's > follows it);
# a link at a name the run gives its pictures is replaced, never written through.
rm -rf "$tmp/l" && mkdir "$tmp/l" "$tmp/l/real" "$tmp/l/snaps"
ln -s real/show.gif "$tmp/l/show.gif"
ln -s real/trace.txt "$tmp/l/trace.txt"
echo precious > "$tmp/l/target"
ln -s ../target "$tmp/l/snaps/00-introduction.png"
"$bin" "${run[@]}" --record "$tmp/l/show.gif" --trace "$tmp/l/trace.txt" --snapshot "$tmp/l/snaps" 2> "$tmp/err"; rc=$?
check "a run through links exits 0" "[ $rc -eq 0 ]"
check "the recording's link stays and its file is written where it points" \
  "[ -L '$tmp/l/show.gif' ] && identify '$tmp/l/real/show.gif' > /dev/null 2>&1"
check "the trace's link stays and its file is written where it points" \
  "[ -L '$tmp/l/trace.txt' ] && head -1 '$tmp/l/real/trace.txt' | grep -q '^clockSeconds'"
check "a link planted at a snapshot's name is replaced by the picture" \
  "[ ! -L '$tmp/l/snaps/00-introduction.png' ] && identify '$tmp/l/snaps/00-introduction.png' > /dev/null 2>&1"
check "and the file it pointed to is untouched" "[ \"\$(cat '$tmp/l/target')\" = precious ]"
check "no temporary file is left anywhere" "[ \"\$(entries '$tmp/l/real')\" = 'show.gif trace.txt ' ] && ! ls -A '$tmp/l' '$tmp/l/snaps' | grep -q part"

# Looking at a snapshot folder touches no name that someone could have put there.
rm -rf "$tmp/p" && mkdir -p "$tmp/p/a" "$tmp/p/b"
echo precious > "$tmp/p/target"
ln -s ../target "$tmp/p/a/.arcweavers-write-test"
echo mine > "$tmp/p/b/.arcweavers-write-test"
"$bin" "${run[@]}" --snapshot "$tmp/p/a" 2> /dev/null && "$bin" "${run[@]}" --snapshot "$tmp/p/b" 2> /dev/null; rc=$?
check "probing a snapshot folder writes through no link in it" "[ $rc -eq 0 ] && [ \"\$(cat '$tmp/p/target')\" = precious ]"
check "and removes no file of the user's" "[ \"\$(cat '$tmp/p/b/.arcweavers-write-test')\" = mine ]"

# An output that cannot be written: one line on stderr naming it and saying why, no usage.
unwritable=(
  "--trace /nonexistent/dir/t.txt|cannot write trace /nonexistent/dir/t.txt: No such file or directory"
  "--trace $tmp|cannot write trace $tmp: it names a folder"
  "--snapshot /proc/forbidden|cannot write to snapshot folder /proc/forbidden: "
  "--snapshot $tmp/r/keep.log|cannot write to snapshot folder $tmp/r/keep.log: .* is not a folder"
)
for case in "${unwritable[@]}"; do
  IFS='|' read -r args says <<< "$case"
  # shellcheck disable=SC2086
  "$bin" "${run[@]}" $args > /dev/null 2> "$tmp/err"; rc=$?
  check "$args: exit 2 with one line that says why" \
    "[ $rc -eq 2 ] && [ \$(wc -l < '$tmp/err') -eq 1 ] && grep -q '$says' '$tmp/err'"
done

# A trace read by a pipe that closes: the run ends with exit 1 and the reason, leaving nothing.
mkdir "$tmp/pipe"
"$bin" --headless --start-time 3600 --keys "$whole_show" --trace /dev/stdout --record "$tmp/pipe/show.gif" 2> "$tmp/err" \
  | head -c 100 > /dev/null
rc=${PIPESTATUS[0]}
check "a closed pipe ends the run with exit 1 (not a silent SIGPIPE)" "[ $rc -eq 1 ]"
check "and says so" "grep -q 'cannot write trace /dev/stdout: Broken pipe' '$tmp/err'"
check "and leaves no file, final or temporary" "[ -z \"\$(ls -A '$tmp/pipe')\" ]"

# A trace on a full disk: the run ends at once with exit 1 and the reason; the cut trace is gone.
mkdir "$tmp/full"
(ulimit -f 16; trap '' XFSZ; exec "$bin" --headless --start-time 3600 --keys "$endless" --until 2000 --trace "$tmp/full/t.txt") \
  2> "$tmp/err"; rc=$?
check "a trace past the file size limit ends the run with exit 1" "[ $rc -eq 1 ]"
check "saying why and where" "grep -q 'cannot write trace .*t.txt: File too large, at ' '$tmp/err'"
check "and leaves nothing under the final or a temporary name" "[ -z \"\$(ls -A '$tmp/full')\" ]"
# (A real full disk: full_disk.sh.)

# A snapshot on a full disk: exit 1 and one line saying why (libpng's own complaint kept back).
mkdir "$tmp/fullsnaps"
(ulimit -f 4; trap '' XFSZ; exec "$bin" "${run[@]}" --snapshot "$tmp/fullsnaps") 2> "$tmp/err"; rc=$?
check "a snapshot past the file size limit ends the run with exit 1" "[ $rc -eq 1 ]"
check "with one line that says why" "[ \$(wc -l < '$tmp/err') -eq 1 ] && grep -q 'cannot write .*png: File too large' '$tmp/err'"
check "and leaves no cut picture" "! ls -A '$tmp/fullsnaps' | grep -q part && [ ! -e '$tmp/fullsnaps/00-introduction.png' ]"

# The trace's limit: the run ends with exit 1, keeping the whole lines up to the limit.
"$bin" --headless --start-time 3600 --keys "$endless" --until 2000 --trace "$tmp/limited.txt" --trace-limit 100000 2> "$tmp/err"; rc=$?
check "--trace-limit ends the run with exit 1 and says so" "[ $rc -eq 1 ] && grep -q 'reached its limit of 100000 bytes' '$tmp/err'"
check "the trace keeps whole lines up to the limit" \
  "[ \$(stat -c %s '$tmp/limited.txt') -le 100000 ] && [ \$(stat -c %s '$tmp/limited.txt') -gt 99000 ] && [ \"\$(tail -c 1 '$tmp/limited.txt' | od -An -c | tr -d ' ')\" = '\\n' ]"

# A FIFO: written as it is read; with no reader, a signal ends the wait with 128 + the signal.
mkfifo "$tmp/fifo"
cat "$tmp/fifo" > "$tmp/from-fifo" &
"$bin" "${run[@]}" --trace "$tmp/fifo" 2> /dev/null; rc=$?
wait
check "a trace into a FIFO reaches its reader" "[ $rc -eq 0 ] && head -1 '$tmp/from-fifo' | grep -q '^clockSeconds' && [ -p '$tmp/fifo' ]"
"$bin" "${run[@]}" --trace "$tmp/fifo" 2> "$tmp/err" &
pid=$!
sleep 0.5
kill -INT $pid
wait $pid; rc=$?
check "a FIFO with no reader gives way to SIGINT with exit 130" "[ $rc -eq 130 ] && grep -q interrupted '$tmp/err'"

# On a terminal the run ends with one line saying what it wrote; elsewhere it says nothing more.
( cd "$tmp" && script -qec "'$bin' --headless --pattern 1 --until 20 --trace said.txt --snapshot said" /dev/null \
    > "$tmp/said.out" 2>&1 )
check "a run on a terminal says what it wrote and where" \
  "grep -q 'wrote the trace said.txt ([0-9.]* [kM]*B) and 2 snapshots in said' '$tmp/said.out'"
"$bin" --headless --pattern 1 --until 20 --trace "$tmp/quiet.txt" 2> "$tmp/quiet.err"
check "and off a terminal it does not" "! grep -q wrote '$tmp/quiet.err'"

finish
