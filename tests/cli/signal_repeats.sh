#!/usr/bin/env bash
# Signals in haste leave whole files: a repeat within 2 s of the first signal (GNU timeout signals
# the process and then its group) lets the orderly end finish its outputs; a third signal ends the
# process at once and still leaves no temporary file; SIGQUIT stops a run as SIGTERM does; and the
# handlers are in place before any library's initializer runs, so an early SIGINT inherited as
# ignored is not lost, from 1 ms after exec on.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"
read -r -a keys < "$(dirname "$0")/../data/full-show.keys"
endless="${keys[*]:0:12} x@100000"  # Bouncing Line, drawing until stopped
trials=50
batch=10  # trials run side by side

run_endless() { exec "$bin" --headless --start-time 3600 --keys "$endless" "$@" 2> /dev/null; }

# leftovers DIR: the temporary files left in it.
leftovers() { find "$1" -name '.*.part-*' | wc -l; }

# trial N KIND: one run in its own folder; its status in DIR/rc.
trial() {
    local dir="$tmp/$2-$1" out
    mkdir -p "$dir"
    if [ $(($1 % 2)) -eq 0 ]; then out=(--record "$dir/r.gif"); else out=(--trace "$dir/t.txt"); fi
    case "$2" in
    timeout) timeout 3 "$bin" --headless --start-time 3600 --keys "$endless" "${out[@]}" 2> /dev/null ;;
    twice)
        run_endless "${out[@]}" &
        local pid=$!
        sleep "0.$((RANDOM % 5 + 3))"
        kill -TERM "$pid"; kill -TERM "$pid"
        wait "$pid" ;;
    thrice)
        run_endless "${out[@]}" &
        local pid=$!
        sleep 0.5
        kill -TERM "$pid"; kill -TERM "$pid"; kill -TERM "$pid"
        wait "$pid" ;;
    esac
    echo $? > "$dir/rc"
}

# trials KIND: every trial of the kind, a batch at a time.
trials() {
    for ((i = 0; i < trials; i += batch)); do
        for ((j = i; j < i + batch && j < trials; ++j)); do trial "$j" "$1" & done
        wait
    done
}

# count KIND TEST: how many of the kind's trial folders pass the shell test (on $d).
count() {
    local n=0 d
    for d in "$tmp/$1"-*; do if eval "$2"; then n=$((n + 1)); fi; done
    echo $n
}

trials timeout
check "timeout 3: no temporary left in $trials trials" "[ \$(leftovers $tmp) -eq 0 ]"
check "timeout 3: every run ends with timeout's 124" "[ \$(count timeout '[ \$(cat \$d/rc) = 124 ]') -eq $trials ]"
check "timeout 3: every run leaves its finished output" \
    "[ \$(count timeout '[ -s \$d/r.gif ] || [ -s \$d/t.txt ]') -eq $trials ]"
rm -rf "$tmp"/timeout-*

trials twice
check "two SIGTERMs at once: no temporary left in $trials trials" "[ \$(leftovers $tmp) -eq 0 ]"
check "two SIGTERMs at once: every run stops with 143" "[ \$(count twice '[ \$(cat \$d/rc) = 143 ]') -eq $trials ]"
check "two SIGTERMs at once: every run leaves its finished output" \
    "[ \$(count twice '[ -s \$d/r.gif ] || [ -s \$d/t.txt ]') -eq $trials ]"
rm -rf "$tmp"/twice-*

trials thrice
check "three SIGTERMs: no temporary left in $trials trials" "[ \$(leftovers $tmp) -eq 0 ]"
check "three SIGTERMs: every run stops with 143" "[ \$(count thrice '[ \$(cat \$d/rc) = 143 ]') -eq $trials ]"
rm -rf "$tmp"/thrice-*

# (A repeat after 2 s, which ends the process at once, is InterruptTest's.)

# SIGQUIT is a stop like the others: the recording is finished, no core, 131.
run_endless --record "$tmp/quit.gif" &
pid=$!
sleep 0.5
kill -QUIT "$pid"
wait "$pid"; rc=$?
check "SIGQUIT stops the run with 131" "[ $rc -eq 131 ]"
check "and finishes its recording" "[ -s $tmp/quit.gif ] && [ \$(leftovers $tmp) -eq 0 ]"

# The handlers come first: the program's own start-up code runs before every library's.
first=$(LD_DEBUG=libs "$bin" --version 2>&1 > /dev/null | grep -m1 -o 'calling [a-z]*: [^ ]*')
check "the handlers are installed before any library's initializer (first: $first)" \
    "[[ '$first' == 'calling preinit: '*arcweavers ]]"
# and an early SIGINT, inherited as ignored, stops the run: the program's first stage is static, so
# its first code runs within microseconds of exec, before the loader maps the window's and the
# terminal's libraries. Each trial signals the process 1 ms after its exec; a trial in which the
# process had less than 0.3 ms of CPU in that time (a loaded machine did not run it) is tried again.
cpu_us() {  # the CPU time of process $1 so far, in microseconds (0 once it is gone)
    local key colon value
    while read -r key colon value; do
        [ "$key" = se.sum_exec_runtime ] && { value=${value/./}; echo $((10#${value:0:-3})); return; }
    done < "/proc/$1/sched" 2> /dev/null
    echo 0
}
lost=0 tried=0 i=50
# A sanitized build's first stage carries the sanitizer's runtime, whose start-up comes before any
# code of the program's: there the check says nothing about the program.
if ldd "$bin" 2> /dev/null | grep -q 'libasan'; then
    echo "note: a sanitized first stage starts with the sanitizer's runtime; the 1 ms check is left out"
else i=0; fi
for ((; i < 50 && tried < 1000; ++tried)); do
    (trap '' INT; run_endless) &
    pid=$!
    until [[ "$(< "/proc/$pid/comm")" == arcweavers ]] 2> /dev/null || ! kill -0 "$pid" 2> /dev/null; do :; done
    ran=$(cpu_us "$pid") start=${EPOCHREALTIME/./}
    while ((${EPOCHREALTIME/./} - start < 1000)); do :; done
    ran=$(($(cpu_us "$pid") - ran))
    kill -INT "$pid" 2> /dev/null
    if ((ran < 300)); then kill -KILL "$pid" 2> /dev/null; wait "$pid"; continue; fi
    i=$((i + 1))
    wait_for 3 "! kill -0 $pid 2> /dev/null" || { lost=$((lost + 1)); kill -KILL "$pid"; }
    wait "$pid"
done
check "a SIGINT 1 ms after exec, inherited ignored, stops every one of $i runs ($lost lost)" \
    "[ $i -eq 50 ] && [ $lost -eq 0 ]"

finish
