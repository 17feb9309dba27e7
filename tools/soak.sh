#!/usr/bin/env bash
# Soak: each endless pattern runs headless for a short and for a long stretch of emulated time;
# the peak resident memory of the two runs must be the same (flat), within a small allowance.
# Usage: tools/soak.sh BINARY [LONG_SECONDS]
set -euo pipefail
bin="$1"
long="${2:-3600}"
short=60
read -r -a keys < "$(dirname "$0")/../tests/data/full-show.keys"
# The endless patterns and the position, in the full-show script, of the key that stops each.
patterns=("13:Bouncing Line:12" "14:Line Palette Cycle:14" "16:Speckle Paint:17" "17:Speckle Dots:19"
          "18:Bubble Fill:21" "21:Ripple Cycle:25" "23:Crater Field:30" "25:Starburst:33" "26:Starburst Flash:34")
allowance_kb=512
status=0
printf '| pattern | emulated s | peak RSS (KiB) | emulated s | peak RSS (KiB) | wall s (long run) |\n|---|---:|---:|---:|---:|---:|\n'
for p in "${patterns[@]}"; do
  IFS=: read -r row name index <<< "$p"
  prefix="${keys[*]:0:$index}"
  tail=""
  [ "$row" = 25 ] && tail="x@1"  # Starburst runs straight into the endless flash
  measure() {
    local seconds="$1" stats
    stats=$(mktemp)
    /usr/bin/time -o "$stats" -f '%M %e' "$bin" --headless --speed max --start-time 3600 \
      --keys "$prefix x@$seconds $tail" > /dev/null 2>&1
    tail -1 "$stats"
    rm -f "$stats"
  }
  read -r rss_short _ <<< "$(measure $short)"
  read -r rss_long wall <<< "$(measure "$long")"
  printf '| %s %s | %s | %s | %s | %s | %s |\n' "$row" "$name" "$short" "$rss_short" "$long" "$rss_long" "$wall"
  if (( rss_long - rss_short > allowance_kb )); then
    echo "memory grew in $name: $rss_short KiB -> $rss_long KiB" >&2
    status=1
  fi
done
exit $status
