#!/usr/bin/env bash
# Standard output that does not take what the program prints (a full disk, a closed pipe, a closed
# descriptor) is a failure: exit 1 and one line on stderr that says why, for every command that
# prints; a run that prints nothing there is not troubled by it.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"

commands=(
  "--help"
  "--version"
  "--list"
  "--headless --report --start-time 3600"
)
for command in "${commands[@]}"; do
  # shellcheck disable=SC2086
  "$bin" $command > /dev/full 2> "$tmp/err"; rc=$?
  check "$command on a full disk exits 1" "[ $rc -eq 1 ]"
  check "$command on a full disk says why in one line" \
    "[ \$(wc -l < '$tmp/err') -eq 1 ] && grep -qx 'arcweavers: cannot write to standard output: No space left on device' '$tmp/err'"
  # shellcheck disable=SC2086
  "$bin" $command >&- 2> "$tmp/err"; rc=$?
  check "$command with standard output closed exits 1, saying so" \
    "[ $rc -eq 1 ] && grep -qx 'arcweavers: cannot write to standard output: Bad file descriptor' '$tmp/err'"
  # shellcheck disable=SC2086
  "$bin" $command > "$tmp/out" 2> /dev/null; rc=$?
  check "$command to a file exits 0, with its text" "[ $rc -eq 0 ] && [ -s '$tmp/out' ]"
done

# A run that prints nothing on standard output: a full or closed one does not matter.
"$bin" --headless --start-time 3600 --until 5 > /dev/full 2> "$tmp/err"; rc=$?
check "a headless run with nothing to print ignores a full standard output" "[ $rc -eq 0 ] && ! grep -q 'standard output' '$tmp/err'"
"$bin" --headless --start-time 3600 --until 5 >&- 2> "$tmp/err"; rc=$?
check "and a closed one" "[ $rc -eq 0 ] && ! grep -q 'standard output' '$tmp/err'"

finish
