#!/usr/bin/env bash
# Soak: the peak resident memory of short and long runs must be the same (flat), within a small
# allowance.
#   tools/soak.sh BINARY [LONG_SECONDS]
#     each endless pattern runs headless for 60 s and for LONG_SECONDS (3600) of emulated time.
#   tools/soak.sh BINARY --outputs [LONG_SECONDS] [OUT]
#     the whole show with every output on (trace, snapshots, a GIF at --record-scale 1), once with
#     each endless pattern stopped after 5 s and once stretched so that the show lasts LONG_SECONDS
#     (3600); the outputs go to OUT (a new temporary folder, removed afterwards, by default). Both
#     runs must end by themselves with exit 0.
set -euo pipefail
bin="$1"
shift
read -r -a keys < "$(dirname "$0")/../tests/data/full-show.keys"
allowance_kb=512
status=0

# peak SECONDS-FILE ARGS...: runs the program, leaving "peak-RSS-KiB wall-seconds exit-status".
peak() {
  local stats
  stats=$(mktemp)
  local rc=0
  /usr/bin/time -o "$stats" -f '%M %e' "$bin" "$@" > /dev/null 2>&1 || rc=$?
  echo "$(tail -1 "$stats") $rc"
  rm -f "$stats"
}

if [ "${1:-}" = --outputs ]; then
  long="${2:-3600}"
  out="${3:-}"
  own_out=0
  if [ -z "$out" ]; then out=$(mktemp -d); own_out=1; fi
  # The full-show script stops each of the nine endless patterns after 5 s (x@5).
  short_keys="${keys[*]}"
  # length SCRIPT: the show's emulated length in seconds, to a tenth: the smallest --until that
  # no longer stops the run (a run past its end says nothing).
  length() {
    local lo=0 hi=100000 mid
    while (( hi - lo > 1 )); do
      mid=$(( (lo + hi) / 2 ))
      if "$bin" --headless --start-time 3600 --keys "$1" --until "$(echo "scale=1; $mid / 10" | bc)" 2>&1 >/dev/null \
          | grep -q 'time limit reached'; then lo=$mid; else hi=$mid; fi
    done
    echo "scale=1; $hi / 10" | bc
  }
  whole() {
    local name="$1" script="$2"
    mkdir -p "$out/$name"
    read -r rss wall rc <<< "$(peak --headless --start-time 3600 --keys "$script" --trace "$out/$name/trace.txt" \
      --trace-limit 8589934592 --snapshot "$out/$name/snapshots" --record "$out/$name/show.gif" --record-scale 1)"
    printf '| %s | %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$(length "$script")" "$rss" "$wall" "$rc" \
      "$(du -m "$out/$name/trace.txt" | cut -f1)" "$(ls "$out/$name/snapshots" | wc -l)" "$(du -m "$out/$name/show.gif" | cut -f1)"
    eval "${name}_rss=$rss ${name}_rc=$rc"
  }
  printf '| run | emulated s | peak RSS (KiB) | wall s | exit | trace MB | snapshots | GIF MB |\n'
  printf '|---|---:|---:|---:|---:|---:|---:|---:|\n'
  whole short "$short_keys"
  # Each endless pattern's share of the long show: what is left of it after the rest of the show.
  base=$(echo "$(length "$short_keys") - 45" | bc)
  stretch=$(echo "($long - $base) / 9" | bc)
  whole long "${short_keys//x@5/x@$stretch}"
  # shellcheck disable=SC2154
  if (( long_rss - short_rss > allowance_kb )); then
    echo "memory grew over the long show: $short_rss KiB -> $long_rss KiB" >&2
    status=1
  fi
  # shellcheck disable=SC2154
  if [ "$short_rc" != 0 ] || [ "$long_rc" != 0 ]; then
    echo "a run did not end by itself with exit 0 (short $short_rc, long $long_rc)" >&2
    status=1
  fi
  [ $own_out = 1 ] && rm -rf "$out"
  exit $status
fi

long="${1:-3600}"
short=60
# The endless patterns and the position, in the full-show script, of the key that stops each.
patterns=("13:Bouncing Line:12" "14:Line Palette Cycle:14" "16:Speckle Paint:17" "17:Speckle Dots:19"
          "18:Bubble Fill:21" "21:Ripple Cycle:25" "23:Crater Field:30" "25:Starburst:33" "26:Starburst Flash:34")
printf '| pattern | emulated s | peak RSS (KiB) | emulated s | peak RSS (KiB) | wall s (long run) |\n|---|---:|---:|---:|---:|---:|\n'
for p in "${patterns[@]}"; do
  IFS=: read -r row name index <<< "$p"
  prefix="${keys[*]:0:$index}"
  tail=""
  [ "$row" = 25 ] && tail="x@1"  # Starburst runs straight into the endless flash
  measure() { peak --headless --speed max --start-time 3600 --keys "$prefix x@$1 $tail"; }
  read -r rss_short _ _ <<< "$(measure $short)"
  read -r rss_long wall _ <<< "$(measure "$long")"
  printf '| %s %s | %s | %s | %s | %s | %s |\n' "$row" "$name" "$short" "$rss_short" "$long" "$rss_long" "$wall"
  if (( rss_long - rss_short > allowance_kb )); then
    echo "memory grew in $name: $rss_short KiB -> $rss_long KiB" >&2
    status=1
  fi
done
exit $status
