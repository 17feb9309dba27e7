#!/usr/bin/env bash
# The bytes a second the terminal host writes, in a detached tmux of 160 x 51 cells (whose cells
# are 16 x 32 pixels to a program in it), for each graphics mode asked, over SECONDS of the
# self-running show from its start:
#   tools/terminal-bytes.sh BINARY [SECONDS] [MODE...]     (modes: sixel kitty iterm symbols)
# tmux's pipe-pane copies everything the show writes to its pane into a file, which is counted
# (and kept in AW_BYTES_KEEP, a folder, when that is set).
set -euo pipefail
bin=$(realpath "$1")
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(sixel kitty iterm symbols)
command -v tmux > /dev/null || { echo "tmux is needed" >&2; exit 1; }
tmp=$(mktemp -d)
socket="aw-bytes-$$"
trap 'tmux -L "$socket" kill-server 2> /dev/null || true; rm -rf "$tmp"' EXIT

for mode in "${modes[@]}"; do
    tmux -L "$socket" -f /dev/null new-session -d -x 160 -y 51 "sleep 1; exec '$bin' --terminal --auto \
        --terminal-graphics $mode 2> /dev/null"
    tmux -L "$socket" pipe-pane -o "cat > '$tmp/$mode.out'"
    sleep "$((seconds + 1))"
    tmux -L "$socket" kill-server 2> /dev/null || true
    bytes=$(stat -c %s "$tmp/$mode.out")
    [ -z "${AW_BYTES_KEEP:-}" ] || cp "$tmp/$mode.out" "$AW_BYTES_KEEP/"
    awk -v m="$mode" -v b="$bytes" -v s="$seconds" 'BEGIN { printf "%-8s %10d bytes in %d s: %8.1f kB/s\n", m, b, s, b / s / 1000 }'
done
