#!/usr/bin/env bash
# The whole show headless at four times of day with every gate pressed: one trace and one snapshot
# folder per start time, in OUT/<start>/. Two builds agree on the show when `diff -r` of their
# folders finds nothing.
#   tools/golden-runs.sh BINARY OUT
set -euo pipefail
bin="$1"
out="$2"
keys="$(cat "$(dirname "$0")/../tests/data/full-show.keys")"
for start in 1 3600 43210.5 86399; do
  mkdir -p "$out/$start"
  "$bin" --headless --start-time "$start" --keys "$keys" --trace "$out/$start/trace.txt" \
    --snapshot "$out/$start/snapshots" 2> "$out/$start/stderr.txt"
done
