#!/usr/bin/env bash
# The terminal host in tmux with truecolor: the show's graphics modes drawn in block and sextant
# symbols. The title and Four Circles appear in cells of their EGA colours, in the shares the
# headless snapshots have them (within 5 points), fitted at 4:3, with no failure page, and the
# introduction page between them is text; a resize while Four Circles
# draws fits it to the new size; a terminal too small gets a one-line notice; Line Palette Cycle's
# palette animation shows; ESC ends the show and gives the terminal back.
set -u
bin="$1"
tmp=$(mktemp -d)
. "$(dirname "$0")/check-lib.bash"
. "$(dirname "$0")/terminal-lib.bash"
need convert
export LC_ALL=C.UTF-8
pane() { tm capture-pane -t show -p -e -N; }

# The cells of a capture, one a line: row, column, the parts lit of 6, fg and bg as RRGGBB ("-"
# for the terminal's default colour).
cat > "$tmp/cells.pl" <<'PERL'
my ($fg, $bg) = ('-', '-');
my $row = 0;
sub parts {
    my $c = shift;
    return 0 if $c == 0x20;
    return 6 if $c == 0x2588;
    return 3 if $c == 0x258C || $c == 0x2590 || $c == 0x2580 || $c == 0x2584;
    if ($c >= 0x1FB00 && $c <= 0x1FB3B) {
        my $m = $c - 0x1FB00 + 1;
        $m++ if $m >= 21;
        $m++ if $m >= 42;
        my $n = 0;
        $n += ($m >> $_) & 1 for 0 .. 5;
        return $n;
    }
    return -1;
}
while (my $line = <STDIN>) {
    chomp $line;
    $row++;
    my $col = 0;
    while (length $line) {
        if ($line =~ s/^\e\[([0-9;]*)m//) {
            my @p = split /;/, $1;
            @p = (0) unless @p;
            while (@p) {
                my $v = shift @p;
                if ($v == 0) { ($fg, $bg) = ('-', '-') }
                elsif ($v == 39) { $fg = '-' }
                elsif ($v == 49) { $bg = '-' }
                elsif (($v == 38 || $v == 48) && $p[0] == 2) {
                    shift @p;
                    my $c = sprintf '%02X%02X%02X', splice(@p, 0, 3);
                    if ($v == 38) { $fg = $c } else { $bg = $c }
                }
            }
            next;
        }
        $line =~ s/^(.)//;
        $col++;
        print "$row $col ", parts(ord $1), " $fg $bg\n";
    }
}
PERL
cells() { pane | perl -CSD "$tmp/cells.pl"; }

# A cell shows something other than black (the bars around the picture are black spaces).
lit='(($3 > 0 && $4 != "000000" && $4 != "-") || ($3 < 6 && $5 != "000000" && $5 != "-"))'
# shares CELLS C0 C1 R0 R1: each colour's share of the parts of the cells in that box.
shares() {
    awk -v c0="$2" -v c1="$3" -v r0="$4" -v r1="$5" '$2 >= c0 && $2 <= c1 && $1 >= r0 && $1 <= r1 {
        if ($3 < 0) { bad++; next }
        n[$4] += $3; n[$5] += 6 - $3; total += 6 }
        END { for (c in n) if (n[c] > 0) printf "%s %.4f\n", c, n[c] / total; if (bad) print "unknown", bad }' "$1" | sort
}
# The snapshot's colours and their shares.
snapshot_shares() {
    convert "$1" -format %c histogram:info:- | sed -E 's/^ *([0-9]+):.*#([0-9A-F]{6}).*/\2 \1/' |
        awk '{ n[$1] = $2; total += $2 } END { for (c in n) printf "%s %.4f\n", c, n[c] / total }' | sort
}
# same_shares CELL_SHARES SNAPSHOT_SHARES: the same colours, each share within 5 points.
same_shares() {
    join -a1 -a2 -e missing -o 0,1.2,2.2 "$1" "$2" |
        awk '{ if ($2 == "missing" || $3 == "missing") bad = 1; else if ($2 - $3 > 0.05 || $3 - $2 > 0.05) bad = 1 }
             END { exit bad }'
}
# extent CELLS: the first and last column and row of the cells that are not black.
extent() {
    awk "$lit"' { if (!seen || $2 < c0) c0 = $2; if ($2 > c1) c1 = $2; if (!seen || $1 < r0) r0 = $1; if ($1 > r1) r1 = $1; seen = 1 }
         END { print c0, c1, r0, r1 }' "$1"
}

"$bin" --headless --start-time 3600 --keys "space" --snapshot "$tmp/ref" 2> /dev/null
[ -s "$tmp/ref/01-four-circles.png" ] || { echo "FAIL: the headless run pictured no Four Circles"; exit 1; }
snapshot_shares "$tmp/ref/00-title.png" > "$tmp/title.want"
snapshot_shares "$tmp/ref/01-four-circles.png" > "$tmp/circles.want"

tm -u new-session -d -s show -x 100 -y 30 "env PS1='$ ' bash --norc --noprofile"
wait_for 5 'pane | grep -q "\\$"'
tm send-keys -t show "stty -a > '$tmp/stty-before'" Enter
run() {
    tm send-keys -t show "clear; env COLORTERM=truecolor $2 2> '$tmp/$1.err'; echo \$? > '$tmp/$1.status'; stty -a > '$tmp/$1.stty'" Enter
}

# The title, slowed down so that its finished picture stays a while.
run show "'$bin' --terminal --start-time 3600 --speed 0.5 --snapshot '$tmp/live'"
check "the title is finished" "wait_for 20 '[ -s \"$tmp/live/00-title.png\" ]'"
sleep 0.4
cells > "$tmp/title.cells"
shares "$tmp/title.cells" 11 90 1 30 > "$tmp/title.got"
check "the title is in cells of its colours, in the snapshot's shares ($(tr '\n' ' ' < "$tmp/title.got"))" \
    "same_shares '$tmp/title.got' '$tmp/title.want'"
check "fitted at 4:3: 80 x 30 cells from column 11 ($(extent "$tmp/title.cells"))" "[ \"\$(extent '$tmp/title.cells')\" = '11 90 1 30' ]"

check "the introduction page waits" "wait_for 20 '[ -s \"$tmp/live/00-introduction.png\" ]'"
check "written as text, 80 x 25 cells in the middle (its status line's own 5 spaces 10 columns in)" \
    "wait_for 3 'tm capture-pane -t show -p | sed -n 27p | grep -Eq \"^ {15}Hit <SPACE> to begin\"'"
tm send-keys -t show Space
sleep 1.5
tm resize-window -t show -x 60 -y 20
check "Four Circles is finished" "wait_for 30 '[ -s \"$tmp/live/01-four-circles.png\" ]'"
sleep 0.4
cells > "$tmp/small.cells"
check "resized while it drew, it is fitted to 60 x 20: 53 x 20 cells from column 4 ($(extent "$tmp/small.cells"))" \
    "[ \"\$(extent '$tmp/small.cells')\" = '4 56 1 20' ]"
shares "$tmp/small.cells" 4 56 1 20 > "$tmp/small.got"
check "in its colours, in the snapshot's shares ($(tr '\n' ' ' < "$tmp/small.got"))" "same_shares '$tmp/small.got' '$tmp/circles.want'"

tm resize-window -t show -x 100 -y 30
sleep 0.6
cells > "$tmp/circles.cells"
shares "$tmp/circles.cells" 11 90 1 30 > "$tmp/circles.got"
check "back at 100 x 30, Four Circles fills 80 x 30 cells ($(extent "$tmp/circles.cells"))" "[ \"\$(extent '$tmp/circles.cells')\" = '11 90 1 30' ]"
check "in its colours, in the snapshot's shares ($(tr '\n' ' ' < "$tmp/circles.got"))" "same_shares '$tmp/circles.got' '$tmp/circles.want'"
check "and no failure page anywhere" "! grep -q 'Unable to set graphics mode' <(tm capture-pane -t show -p)"

tm resize-window -t show -x 15 -y 5
check "a 15 x 5 terminal gets a one-line notice" "wait_for 3 'tm capture-pane -t show -p | head -1 | grep -qx \"Arc Weavers nee\"'"
check "and nothing else" "[ \"\$(tm capture-pane -t show -p | grep -c .)\" = 1 ]"
tm resize-window -t show -x 100 -y 30
check "the picture comes back" "wait_for 3 '[ \"\$(cells > \"$tmp/back.cells\"; extent \"$tmp/back.cells\")\" = \"11 90 1 30\" ]'"

tm send-keys -t show Escape
check "ESC at the gate ends the show" "wait_for 5 '[ -s \"$tmp/show.status\" ]' && [ \"\$(cat '$tmp/show.status')\" = 0 ]"
check "the terminal's settings are as before" "cmp -s '$tmp/stty-before' '$tmp/show.stty'"
check "and the shell's screen is back" "wait_for 3 '[ \"\$(tm capture-pane -t show -p | grep -c .)\" -le 3 ]'"

# Line Palette Cycle only turns the palette: the cells keep their symbols, their colours move.
run cycle "'$bin' --terminal --start-time 3600 --speed 64 --snapshot '$tmp/fast'"
count() { ls "$tmp/fast" 2> /dev/null | wc -l; }
deadline=$((SECONDS + 90))
while [ ! -e "$tmp/fast/13-bouncing-line.png" ] && [ $SECONDS -lt $deadline ]; do
    before=$(count)
    tm send-keys -t show Space
    wait_for 2 '[ "$(count)" -gt "$before" ]'
done
check "the show reaches Bouncing Line's gate" "[ -e '$tmp/fast/13-bouncing-line.png' ]"
tm send-keys -t show Space
sleep 1
cells > "$tmp/cycle1.cells"
sleep 0.3
cells > "$tmp/cycle2.cells"
moved=$(paste -d' ' "$tmp/cycle1.cells" "$tmp/cycle2.cells" | awk '$4 != $9 || $5 != $10 { n++ } END { print n + 0 }')
check "Line Palette Cycle's colours move ($moved of 2400 cells changed colour in 0.3 s)" "[ $moved -gt 500 ]"
tm send-keys -t show Escape
sleep 0.3
tm send-keys -t show Escape
check "ESC ends it" "wait_for 5 '[ -s \"$tmp/cycle.status\" ]' && [ \"\$(cat '$tmp/cycle.status')\" = 0 ]"
check "and the terminal is as before" "cmp -s '$tmp/stty-before' '$tmp/cycle.stty'"

finish
