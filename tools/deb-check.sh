#!/usr/bin/env bash
# The Debian package from end to end, run from a clone's folder by an ordinary user with sudo (or
# by root): `make deb`, install it with apt-get, run the installed program (--version and a short
# headless run with snapshots), remove it, and check that every file it installed is gone.
# Exit 0, or 1 with one line saying what failed. Leaves the machine without the package.
set -uo pipefail
cd "$(dirname "$0")/.."

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq)
log="$(mktemp)"
work="$(mktemp -d)"
installed=0
cleanup() {
  [ "$installed" = 1 ] && "${apt[@]}" remove arcweavers >/dev/null 2>&1
  rm -rf "$work" "$log"
}
trap cleanup EXIT
fail() {
  echo "deb-check: FAIL: $*"
  exit 1
}
# Runs a step quietly; on failure prints its last lines, then the one line of what failed.
step() {
  local what="$1"
  shift
  "$@" >"$log" 2>&1 || { tail -15 "$log" >&2; fail "$what"; }
}

step "make deb" make deb
debs=(build/arcweavers_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "make deb left not one package in build/: ${debs[*]}"
deb="./${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"

installed=1
step "apt-get install $deb" "${apt[@]}" install "$deb"
program="$(command -v arcweavers)" || fail "the package put no arcweavers on PATH"
[ "$program" = /usr/bin/arcweavers ] || fail "arcweavers on PATH is $program, not the package's /usr/bin/arcweavers"
[ "$(arcweavers --version)" = "arcweavers $version" ] ||
  fail "arcweavers --version says \"$(arcweavers --version)\", the package is $version"
step "the installed arcweavers's headless run with --snapshot" \
  arcweavers --headless --start-time 3600 --until 20 --snapshot "$work/snap"
ls "$work"/snap/*.png >/dev/null 2>&1 || fail "the headless run with --snapshot wrote no PNG"
man -w arcweavers >/dev/null 2>&1 || ! command -v man >/dev/null || fail "man does not find arcweavers(6)"
# XScreenSaver's hack, where the saver looks for hacks, and its settings file.
[ "$(/usr/libexec/xscreensaver/arcweavers --version 2>&1)" = "arcweavers $version" ] ||
  fail "the package's /usr/libexec/xscreensaver/arcweavers does not run the program"
[ -f /usr/share/xscreensaver/config/arcweavers.xml ] || fail "the package put no xscreensaver/config/arcweavers.xml"

# Every file the package installed (folders may stay: other packages share them).
dpkg -L arcweavers > "$work/files" || fail "dpkg -L arcweavers"
step "apt-get remove arcweavers" "${apt[@]}" remove arcweavers
installed=0
left=()
while read -r path; do
  [ -e "$path" ] && [ ! -d "$path" ] && left+=("$path")
done < "$work/files"
[ ${#left[@]} -eq 0 ] || fail "apt-get remove left ${#left[@]} files: ${left[*]}"
echo "deb-check: arcweavers $version installed, ran (--version, headless --snapshot) and removed;" \
  "$(grep -c . "$work/files") paths, none left"
