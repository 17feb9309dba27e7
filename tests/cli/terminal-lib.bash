# Sourced by the terminal tests (after check-lib.bash, with $tmp set): a tmux server of the
# test's own, `tm` to drive it, and its end with the test.
sock="$tmp/tmux.sock"
tm() { tmux -S "$sock" "$@"; }
trap 'tm kill-server 2> /dev/null; rm -rf "$tmp"' EXIT
need tmux
