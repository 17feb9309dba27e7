#!/usr/bin/env bash
# The headless runner's command-line contract: exit codes, determinism, trace and snapshots.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"

"$bin" --headless --start-time 3600 --keys "space" --trace "$tmp/a.txt" 2> "$tmp/err1"; rc=$?
check "a scripted run exits 0" "[ $rc -eq 0 ]"
"$bin" --headless --start-time 3600 --keys "space" --trace "$tmp/b.txt" 2> /dev/null
check "the same command gives the same trace" "cmp -s '$tmp/a.txt' '$tmp/b.txt'"
check "the trace starts by seeding from the clock" "head -1 '$tmp/a.txt' | grep -q '^clockSeconds -> '"
check "the trace names the first pattern" "grep -q '^pattern 1 Four Circles$' '$tmp/a.txt'"
check "stderr says where the script ran out" "grep -q 'key script used up at' '$tmp/err1' || tail -1 '$tmp/a.txt' | grep -q '^endShow$'"

"$bin" --headless --start-time 3600 --keys "esc" --snapshot "$tmp/snaps" --trace "$tmp/c.txt" 2> /dev/null; rc=$?
check "ESC at the introduction exits 0" "[ $rc -eq 0 ]"
check "the trace ends with endShow" "[ \"\$(tail -1 '$tmp/c.txt')\" = endShow ]"
check "the introduction page is pictured" "[ -s '$tmp/snaps/00-introduction.png' ]"

"$bin" --bogus > /dev/null 2> "$tmp/err2"; rc=$?
check "an unknown option exits 2" "[ $rc -eq 2 ]"
check "an unknown option is named" "grep -q 'unknown option \"--bogus\"' '$tmp/err2'"
check "the usage follows the error" "grep -q '^usage: arcweavers' '$tmp/err2'"
"$bin" --headless --keys "space nokey" > /dev/null 2> "$tmp/err3"; rc=$?
check "an unknown key name exits 2 and is named" "[ $rc -eq 2 ] && grep -q 'unknown key \"nokey\"' '$tmp/err3'"
"$bin" --headless --trace /nonexistent/dir/t.txt > /dev/null 2>&1; rc=$?
check "an unwritable trace path exits 2" "[ $rc -eq 2 ]"
"$bin" --headless --snapshot /proc/forbidden > /dev/null 2>&1; rc=$?
check "an unwritable snapshot folder exits 2" "[ $rc -eq 2 ]"
"$bin" --help | grep -q -- '--keys SCRIPT'; check "--help prints the usage" "[ $? -eq 0 ]"
"$bin" --version | grep -q '^arcweavers '; check "--version prints the version" "[ $? -eq 0 ]"
"$bin" --headless --start-time 3600 --until 0.5 > /dev/null 2>&1; rc=$?
check "--until ends a run with exit 0" "[ $rc -eq 0 ]"

finish
