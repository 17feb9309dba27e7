#!/usr/bin/env bash
# Installs the Debian packages given as arguments that are not installed yet, without a question:
# debconf takes its defaults (DEBIAN_FRONTEND=noninteractive, passed on sudo's command line, since
# sudo's env_reset drops an exported one) and dpkg writes no progress bar. apt's and dpkg's lines
# go to build/install.log (appended, a header line for each call); the screen gets one line:
#   installing 14 packages … done in 45 s, log: build/install.log
# On a failure the log's last lines are shown and the status is apt's (non-zero).
set -euo pipefail
missing=()
for pkg in "$@"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  run=(env)
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo env)
else
  echo "error: these Debian packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  echo "install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
run+=(DEBIAN_FRONTEND=noninteractive DEBCONF_NONINTERACTIVE_SEEN=true apt-get -o Dpkg::Use-Pty=0)

repo=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$repo/build"
log=$repo/build/install.log
shown=${log#"$PWD"/}
# The ellipsis in the terminal's encoding: UTF-8 only where the locale says so.
dots="..."
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] && dots="…"

count=${#missing[@]}
noun=packages
[ "$count" -eq 1 ] && noun=package
printf 'installing %d %s %s ' "$count" "$noun" "$dots"
echo "==== $(date '+%Y-%m-%d %H:%M:%S') installing: ${missing[*]}" >> "$log"
first=$(wc -l < "$log")
start=$SECONDS
# A password sudo asks for is asked on the terminal (/dev/tty), not in the log.
"${run[@]}" update -q < /dev/null >> "$log" 2>&1 || true
status=0
"${run[@]}" install -y -q --no-install-recommends "${missing[@]}" < /dev/null >> "$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAILED after $((SECONDS - start)) s (status $status), log: $shown; its last lines:" >&2
  tail -n +"$first" "$log" | tail -n 30 | sed 's/^/  /' >&2
  exit "$status"
fi
echo "done in $((SECONDS - start)) s, log: $shown"
