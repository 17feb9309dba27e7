#!/usr/bin/env bash
# The opening pictures and the failure pages as the headless runner writes them.
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"

"$bin" --headless --start-time 3600 --keys "esc" --snapshot "$tmp/a" 2> /dev/null; rc=$?
check "ESC at the introduction exits 0" "[ $rc -eq 0 ]"
check "the finished title is pictured" "[ -s '$tmp/a/00-title.png' ]"
check "the introduction page is pictured" "[ -s '$tmp/a/00-introduction.png' ]"

"$bin" --headless --start-time 3600 --without-mode 320x200x4 --keys "esc space" --snapshot "$tmp/b" \
    --trace "$tmp/b.txt" 2> /dev/null; rc=$?
check "the label 10 page leaves on the space bar with exit 0" "[ $rc -eq 0 ] && [ \"\$(tail -1 '$tmp/b.txt')\" = endShow ]"
check "the label 10 page is pictured" "[ -s '$tmp/b/00-failure-page.png' ] && [ ! -e '$tmp/b/00-title.png' ]"
check "the label 10 page names its line" "grep -q '^printNumber 10$' '$tmp/b.txt'"

"$bin" --headless --start-time 3600 --without-mode 640x350x16 --keys "space esc space" --snapshot "$tmp/c" \
    --trace "$tmp/c.txt" 2> /dev/null; rc=$?
check "the label 20 page leaves on the space bar with exit 0" "[ $rc -eq 0 ] && [ \"\$(tail -1 '$tmp/c.txt')\" = endShow ]"
check "the label 20 page follows the title and the introduction" \
    "[ -s '$tmp/c/00-title.png' ] && [ -s '$tmp/c/00-introduction.png' ] && [ -s '$tmp/c/00-failure-page.png' ]"
check "the label 20 page names its line" "grep -q '^printNumber 20$' '$tmp/c.txt'"

finish
