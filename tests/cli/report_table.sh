#!/usr/bin/env bash
# --headless --report: one row per scene, the 26 patterns in the show's order, each saying how it
# ends, and a summary of those that end by themselves. (The times themselves are the cost
# table's business and are not checked here.)
set -u
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check-lib.bash"

"$bin" --headless --report --start-time 3600 > "$tmp/report" 2> "$tmp/err"; rc=$?
check "the report run exits 0" "[ $rc -eq 0 ]"
check "and says nothing on stderr" "[ ! -s '$tmp/err' ]"
check "the table has a heading" "head -1 '$tmp/report' | grep -q '^ #  pattern  *drawing  *ends$'"
check "the title and the introduction come first" "sed -n 2p '$tmp/report' | grep -q '^ -  title ' && sed -n 3p '$tmp/report' | grep -q '^ -  introduction .* waits for a key'"

names=("Four Circles" "Fan Bands" "Aspect Rings" "Aspect Sweep" "Bouncing Tile" "Ring Lattice" "Trig Scatter"
  "Sine Harmonics" "Corner Fan" "Twin Fans" "Turtle Star 96" "Turtle Star 145" "Bouncing Line" "Line Palette Cycle"
  "Square Spiral" "Speckle Paint" "Speckle Dots" "Bubble Fill" "Target" "Ripple Rings" "Ripple Cycle" "Cross Weave"
  "Crater Field" "Box Tunnel" "Starburst" "Starburst Flash")
endless=" 13 14 16 17 18 21 23 25 26 "
for i in "${!names[@]}"; do
  row=$((i + 1))
  line=$(sed -n "$((row + 3))p" "$tmp/report")
  check "row $row is ${names[$i]}" "[[ \"\$line\" == \"\$(printf '%2d  %-22s' $row \"${names[$i]}\")\"* ]]"
  if [[ "$endless" == *" $row "* ]]; then
    check "${names[$i]} runs until a key" "[[ \"\$line\" == *'runs until a key'* ]]"
  elif [ $row = 4 ]; then
    check "Aspect Sweep runs into Bouncing Tile" "[[ \"\$line\" == *'runs into the next' ]]"
  else
    check "${names[$i]} ends by itself at a wait" "[[ \"\$line\" == *'waits for a key' ]]"
  fi
done
check "the palette animations give their rates" \
  "[ \$(grep -cE '(Line Palette Cycle|Ripple Cycle) .* palette windows a second' '$tmp/report') = 2 ] && grep -q 'Starburst Flash .* palette entries a second' '$tmp/report'"
check "the summary counts the 17 patterns that end by themselves" "grep -q '^17 patterns end by themselves: ' '$tmp/report'"

# The report runs as every run does: a trace that reaches its limit ends it at once, with status 1,
# the table up to there and the reason.
"$bin" --headless --report --start-time 3600 --trace "$tmp/t.txt" --trace-limit 100000 > "$tmp/cut" 2> "$tmp/cuterr"; rc=$?
check "a full trace ends the report with status 1 ($rc)" "[ $rc -eq 1 ]"
check "at once, as the limit is reached" "grep -q 'reached its limit of 100000 bytes (--trace-limit), at pattern [1-6] ' '$tmp/cuterr'"
check "with the table up to there" "head -1 '$tmp/cut' | grep -q '^ #  pattern' && [ \$(stat -c %s '$tmp/t.txt') -le 100000 ]"

finish
