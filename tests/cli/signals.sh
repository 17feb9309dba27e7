#!/usr/bin/env bash
# Signals reach a headless run the same way whatever it writes: SIGPIPE from outside is ignored in
# every run (a closed pipe is reported by the write that meets it), SIGTERM and SIGHUP that were
# ignored when the program started (nohup) stay ignored, and SIGINT always stops the run with 130.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'kill $pid 2> /dev/null; rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"
read -r -a keys < "$(dirname "$0")/../data/full-show.keys"
endless="${keys[*]:0:12} x@100000"  # Bouncing Line, drawing until stopped
pid=

# still_running SECONDS: the run is there after that long.
still_running() { sleep "$1"; kill -0 "$pid" 2> /dev/null; }
stop_with_int() { kill -INT "$pid"; wait "$pid"; }

# start IGNORED OUTPUT...: the endless run in the background, with signal IGNORED ignored from the
# start ("" for none), writing the outputs given.
start() {
    local ignored="$1"
    shift
    (if [ -n "$ignored" ]; then trap '' "$ignored"; fi
     exec "$bin" --headless --start-time 3600 --keys "$endless" "$@") 2> "$tmp/err" &
    pid=$!
    sleep 0.5
}

for outputs in "" "--record $tmp/show.gif" "--record $tmp/show.mkv" "--trace $tmp/t.txt"; do
  # shellcheck disable=SC2086
  start "" $outputs
  kill -PIPE "$pid"
  check "SIGPIPE from outside is ignored (outputs: ${outputs:-none})" "still_running 0.3"
  stop_with_int; rc=$?
  check "and SIGINT then stops the run with 130 (outputs: ${outputs:-none})" "[ $rc -eq 130 ]"
  rm -f "$tmp"/show.* "$tmp/t.txt"
done

for signal in HUP TERM; do
  start "$signal"
  kill -"$signal" "$pid"
  check "SIG$signal ignored at start stays ignored" "still_running 0.3"
  stop_with_int; rc=$?
  check "and SIGINT still stops the run with 130" "[ $rc -eq 130 ]"
done

start INT
kill -INT "$pid"
wait "$pid"; rc=$?
check "SIGINT ignored at start (a shell's background job) still stops the run with 130" "[ $rc -eq 130 ]"
start ""
kill -HUP "$pid"
wait "$pid"; rc=$?
check "SIGHUP not ignored at start stops the run with 129" "[ $rc -eq 129 ]"

finish
