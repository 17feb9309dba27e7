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
check "the refusal is one line that points to --help" "[ \$(wc -l < '$tmp/err2') -eq 1 ] && grep -q 'see --help' '$tmp/err2'"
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

# Bare keys still in the script when a pattern that never waits starts: no key can come, so the
# run stops after 600 emulated seconds, saying which key was left (a bound on the test: 60 s).
read -r -a keys < "$(dirname "$0")/../data/full-show.keys"
timeout 60 "$bin" --headless --start-time 3600 --keys "${keys[*]:0:12} space space esc" --trace "$tmp/left.txt" \
  2> "$tmp/err4"; rc=$?
check "bare keys left at an endless pattern: the run ends with exit 0" "[ $rc -eq 0 ]"
check "saying where and which key was left" \
  "grep -q 'no wait for a key in 600 emulated seconds, at pattern 13 Bouncing Line, with 3 keys of the script left (the next, item 13 \"space\"' '$tmp/err4'"
check "and its trace stays small" "[ -s '$tmp/left.txt' ] && [ \$(stat -c %s '$tmp/left.txt') -lt 100000000 ]"

# Numbers are plain decimals; each option is given once; --report takes only what it uses.
refused=(
  "--headless --start-time 0x10|bad value \"0x10\" for --start-time"
  "--headless --until 1e2|bad value \"1e2\" for --until"
  "--headless --keys x@0x10|bad time \"0x10\""
  "--headless --until 1 --until 2|option --until given more than once"
  "--headless --speed max --speed 0.25|option --speed given more than once"
  "--headless --report --keys space|--report runs the show by itself and takes no --keys"
  "--headless --report --until 5|--report runs the show by itself and takes no --until"
  "--headless --report --record $tmp/r.gif|--report runs the show by itself and takes no --record"
  "--headless --report --snapshot $tmp/snaps|--report runs the show by itself and takes no --snapshot"
  "--headless --trace-limit 1000|--trace-limit needs --trace"
)
for case in "${refused[@]}"; do
  IFS='|' read -r args says <<< "$case"
  # shellcheck disable=SC2086
  "$bin" $args > /dev/null 2> "$tmp/err5"; rc=$?
  check "$args: exit 2, naming the fault" "[ $rc -eq 2 ] && grep -qF -- '$says' '$tmp/err5'"
done
"$bin" --headless --start-time " 5" --until 1 > /dev/null 2>&1; rc=$?
check "a number with a leading space is refused" "[ $rc -eq 2 ]"

# What the user typed is shown with its control characters escaped, never obeyed by the terminal.
"$bin" --headless --keys $'space \e[31mx\a' > /dev/null 2> "$tmp/err6"; rc=$?
check "an escape sequence in a key name is shown escaped" \
  "[ $rc -eq 2 ] && grep -qF 'unknown key \"\\x1b[31mx\\x07\"' '$tmp/err6' && ! grep -q \$'\\e' '$tmp/err6'"
"$bin" --headless --speed $'\e]0;title\a' --trace $'/nonexistent/\e[2J' > /dev/null 2> "$tmp/err7"; rc=$?
check "and so is one in an option's value" "[ $rc -eq 2 ] && grep -qF '\\x1b]0;title\\x07' '$tmp/err7' && ! grep -q \$'\\e' '$tmp/err7'"

finish
