#!/usr/bin/env bash
# Records the whole show headless (the gallery's key script) in each format at the default scale
# and prints the wall time against the show's emulated length (the recording's duration).
set -euo pipefail
bin="$1"
keys="$(cat "$(dirname "$0")/gallery.keys")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '%-6s %10s %10s %7s %10s\n' format emulated wall ratio size
for format in ${FORMATS:-mp4 mkv webm gif}; do
  start=$(date +%s%N)
  "$bin" --headless --start-time 3600 --keys "$keys" --record "$tmp/show.$format" 2> /dev/null
  end=$(date +%s%N)
  wall=$(awk "BEGIN { print ($end - $start) / 1e9 }")
  length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$tmp/show.$format")
  size=$(du -m "$tmp/show.$format" | cut -f1)
  printf '%-6s %9.1fs %9.1fs %7.2f %8s MB\n' "$format" "$length" "$wall" "$(awk "BEGIN { print $wall / $length }")" "$size"
  rm -f "$tmp/show.$format"
done
