#!/usr/bin/env bash
# The whole show headless at full speed, every gate pressed and each endless pattern stopped after
# 5 emulated seconds: wall time, emulated time and their ratio, with and without trace and snapshots.
set -euo pipefail
bin="$1"
keys="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "whole show (every gate pressed, endless patterns 5 s each):"
for i in 1 2 3; do
  start=$(date +%s%N)
  "$bin" --headless --speed max --start-time 3600 --keys "$keys" 2> /dev/null
  end=$(date +%s%N)
  echo "  plain run $i: $(( (end - start) / 1000000 )) ms wall"
done
start=$(date +%s%N)
"$bin" --headless --speed max --start-time 3600 --keys "$keys" --trace "$tmp/t.txt" 2> /dev/null
end=$(date +%s%N)
echo "  with --trace: $(( (end - start) / 1000000 )) ms wall, $(wc -l < "$tmp/t.txt") trace lines"
start=$(date +%s%N)
"$bin" --headless --speed max --start-time 3600 --keys "$keys" --snapshot "$tmp/snaps" 2> /dev/null
end=$(date +%s%N)
echo "  with --snapshot: $(( (end - start) / 1000000 )) ms wall, $(ls "$tmp/snaps" | wc -l) pictures"
"$bin" --headless --speed max --start-time 3600 --keys "$keys" --report 2>&1 | tail -3 || true
