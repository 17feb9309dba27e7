#!/usr/bin/env bash
# A real full disk, a small memory file system mounted for the test (as root, or else as root of a
# user namespace of its own): a trace and a recording that fill it end the run with exit 1, saying
# why, and leave nothing behind. Skipped where neither can mount one.
set -u
bin="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
tmp=$(mktemp -d)
trap 'umount "$tmp/small" 2> /dev/null; rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"
need ffmpeg

mkdir "$tmp/small"
if ! mount -t tmpfs -o size=16k tmpfs "$tmp/small" 2> /dev/null; then
  if [ -z "${AW_FULL_DISK_NAMESPACE:-}" ] && unshare --user --map-root-user --mount true 2> /dev/null; then
    rm -rf "$tmp"
    AW_FULL_DISK_NAMESPACE=1 exec unshare --user --map-root-user --mount bash "$0" "$@"
  fi
  skip "cannot mount a small file system here (not root, no user namespaces)"
fi
empty() { [ -z "$(ls -A "$1")" ]; }

# Every gate of the show pressed up to Bouncing Line, which then draws until stopped.
read -r -a keys < "$(dirname "$0")/../data/full-show.keys"
endless="${keys[*]:0:12} x@100000"
"$bin" --headless --start-time 3600 --keys "$endless" --until 2000 --trace "$tmp/small/t.txt" 2> "$tmp/err"; rc=$?
check "a trace on a full disk ends the run with exit 1, saying why" "[ $rc -eq 1 ] && grep -q 'No space left on device' '$tmp/err'"
check "and leaves nothing behind" "empty '$tmp/small'"

for file in show.gif show.mkv; do
  "$bin" --headless --start-time 3600 --keys "space space@3" --record "$tmp/small/$file" 2> "$tmp/err"; rc=$?
  check "$file: a full disk ends the run with exit 1" "[ $rc -eq 1 ] && grep -q 'No space left' '$tmp/err'"
  check "$file: a full disk leaves nothing behind" "empty '$tmp/small'"
done

finish
