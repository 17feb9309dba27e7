#!/usr/bin/env bash
# The recorder's costs: the CPU time of a recording (the program and ffmpeg together, from the
# shell's account of its children) per emulated second, for the whole show as an .mp4 and for
# Line Palette Cycle, whose colours change every frame; and the GIF's size beside gifsicle -O3's
# of the same frames, for the show's first 90 seconds and for Line Palette Cycle.
set -euo pipefail
bin="$1"
keys="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
show=("$bin" --headless --start-time 3600 --keys "$keys")
palette=("$bin" --headless --start-time 3600 --pattern 14 --until 10)

# CPU seconds (user + system) the command and its children take.
cpu_seconds() {
  local TIMEFORMAT='%U %S'
  { time "$@" 2> /dev/null > /dev/null; } 2>&1 | awk '{ print $1 + $2 }'
}
duration() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }

echo "recording, CPU seconds (arcweavers + ffmpeg) per emulated second:"
for name in "whole show" "Line Palette Cycle, 10 s"; do
  if [ "$name" = "whole show" ]; then run=("${show[@]}"); else run=("${palette[@]}"); fi
  for file in show.mp4 show.webm; do
    cpu=$(cpu_seconds "${run[@]}" --record "$tmp/$file")
    seconds=$(duration "$tmp/$file")
    frames=$(ffprobe -v error -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$tmp/$file")
    awk -v n="$name" -v f="$file" -v c="$cpu" -v s="$seconds" -v k="$frames" -v b="$(stat -c %s "$tmp/$file")" \
      'BEGIN { printf "  %-26s %-10s %6.2f core-s per show-s (%.1f s CPU, %.1f s long, %d frames stored of %d, %.1f MB)\n",
               n, f, c / s, c, s, k, s * 60, b / 1e6 }'
    rm -f "$tmp/$file"
  done
done

if ! command -v gifsicle > /dev/null; then
  echo "GIF against gifsicle -O3: skipped (gifsicle is not installed)"
  exit 0
fi
echo "GIF bytes against gifsicle -O3 of the same frames (scale 2):"
for name in "first 90 s of the show" "Line Palette Cycle, 10 s"; do
  if [ "$name" = "Line Palette Cycle, 10 s" ]; then run=("${palette[@]}"); else run=("${show[@]}" --until 90); fi
  "${run[@]}" --record "$tmp/show.gif" 2> /dev/null
  gifsicle -O3 "$tmp/show.gif" -o "$tmp/o3.gif" 2> /dev/null
  ours=$(stat -c %s "$tmp/show.gif")
  theirs=$(stat -c %s "$tmp/o3.gif")
  awk -v n="$name" -v a="$ours" -v b="$theirs" \
    'BEGIN { printf "  %-26s %8.2f MB, gifsicle -O3 %8.2f MB: %+.1f %%\n", n, a / 1e6, b / 1e6, (a / b - 1) * 100 }'
done
