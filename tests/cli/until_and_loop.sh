#!/usr/bin/env bash
# --until counts from where the shown run starts, as KEY@T does (after --pattern's unseen run); a
# headless --loop needs it.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"

"$bin" --headless --start-time 3600 --pattern 20 --until 30 --trace "$tmp/u30.txt" 2> "$tmp/err"; rc=$?
check "--pattern 20 --until 30 plays 30 s of the shown run (exit $rc, $(wc -l < "$tmp/u30.txt") lines)" \
    "[ $rc -eq 0 ] && [ \$(wc -l < '$tmp/u30.txt') -gt 100 ]"
check "and says where it stopped, past the pattern it started at" "grep -q 'time limit reached at pattern 2[0-6]' '$tmp/err'"
# The same moment by --until and by a timed key: the traces agree up to it.
"$bin" --headless --start-time 3600 --pattern 20 --until 5 --trace "$tmp/u5.txt" 2> /dev/null
"$bin" --headless --start-time 3600 --pattern 20 --keys "x@5" --until 5.001 --trace "$tmp/k5.txt" 2> /dev/null
check "--until 5 ends where KEY@5 is pressed" "cmp -s '$tmp/u5.txt' <(head -n \$(wc -l < '$tmp/u5.txt') '$tmp/k5.txt')"

"$bin" --headless --start-time 3600 --loop 2> "$tmp/err"; rc=$?
check "--headless --loop without --until is a usage error (exit $rc)" \
    "[ $rc -eq 2 ] && grep -q -- '--loop needs --until in a headless run' '$tmp/err'"

finish
