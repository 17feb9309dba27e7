#!/usr/bin/env bash
# The whole show headless at full speed, every gate pressed and each endless pattern stopped after
# 5 emulated seconds: wall time plain, with --trace and with --snapshot. The snapshots' cost is the
# median run with --snapshot minus the median plain run, the two taken in turns so that both meet
# the same load.
set -euo pipefail
bin="$1"
keys="$2"
runs=5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
show=("$bin" --headless --speed max --start-time 3600 --keys "$keys")

# Milliseconds of wall time the command takes (its stderr dropped).
wall_ms() {
  local start end
  start=$(date +%s%N)
  "$@" 2> /dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "whole show (every gate pressed, endless patterns 5 s each):"
plain=() snapshot=()
for i in $(seq $runs); do
  plain+=("$(wall_ms "${show[@]}")")
  rm -rf "$tmp/snaps"
  snapshot+=("$(wall_ms "${show[@]}" --snapshot "$tmp/snaps")")
  echo "  plain run $i: ${plain[-1]} ms wall; with --snapshot: ${snapshot[-1]} ms wall"
done
trace_ms=$(wall_ms "${show[@]}" --trace "$tmp/t.txt")
echo "  with --trace: $trace_ms ms wall, $(wc -l < "$tmp/t.txt") trace lines"
pictures=$(ls "$tmp/snaps" | wc -l)
bytes=$(cat "$tmp"/snaps/*.png | wc -c)
echo "snapshots: $(( $(median "${snapshot[@]}") - $(median "${plain[@]}") )) ms for $pictures pictures ($bytes bytes)" \
  "(median of $runs: $(median "${snapshot[@]}") ms with --snapshot, $(median "${plain[@]}") ms plain)"
