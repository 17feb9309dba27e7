#!/usr/bin/env bash
# A watched show's pace while it records: the window under Xvfb at speed 1 plays Line Palette
# Cycle (its colours change every frame) for 20 emulated seconds, recording it as GIF and MP4 at
# scales 2 and 4. The recorder's own line (AW_HOST_STATS=1) gives the emulated seconds recorded per
# wall second while the show ran (1 when the recording never held it back), the queue's peak and
# how long the file took to complete after the run. A measurement, not a test: it depends on the
# machine and its load.
set -euo pipefail
bin="$1"
seconds="${2:-20}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for file in show.gif show.mp4; do
  for scale in 2 4; do
    line=$(AW_HOST_STATS=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$bin" --start-time 3600 --pattern 14 \
      --until "$seconds" --record "$tmp/$file" --record-scale "$scale" 2>&1 | grep '^recording:' || true)
    frames=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$tmp/$file" 2> /dev/null || echo "?")
    echo "${file#show.} at scale $scale: ${line#recording: } (file: $frames s)"
    rm -f "$tmp/$file"
  done
done
