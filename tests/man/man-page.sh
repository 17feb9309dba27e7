#!/usr/bin/env bash
# The built man page against the program: man renders it without a warning, it names exactly the
# options --help names, and its header carries the version --version prints.
#   man-page.sh ARCWEAVERS PAGE
set -uo pipefail
bin="$1"
page="$2"
if ! command -v man >/dev/null; then
  echo "SKIP: man (man-db) is not installed"
  exit 77
fi
fail() { echo "FAIL: $*"; exit 1; }

warnings="$(mktemp)"
trap 'rm -f "$warnings"' EXIT
rendered="$(MANWIDTH=100 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>"$warnings")" ||
  fail "man -l $page failed"
[ -s "$warnings" ] && fail "man warns: $(head -3 "$warnings")"

names() { grep -o -E -- '(^|[^[:alnum:]-])--?[a-z][a-z-]*' | grep -o -E -- '--?[a-z][a-z-]*' | sort -u; }
help_names="$("$bin" --help | names)"
man_names="$(printf '%s\n' "$rendered" | names)"
[ -n "$help_names" ] || fail "--help names no options"
missing="$(comm -23 <(echo "$help_names") <(echo "$man_names") | tr '\n' ' ')"
extra="$(comm -13 <(echo "$help_names") <(echo "$man_names") | tr '\n' ' ')"
[ -z "$missing" ] || fail "the man page lacks $missing"
# -h is the one name the man page gives that --help leaves out (the alias of --help).
extra="${extra/-h /}"
[ -z "${extra// /}" ] || fail "the man page names options --help does not: $extra"

version="$("$bin" --version)"
printf '%s\n' "$rendered" | grep -q -F "$version" || fail "the man page does not show \"$version\""
echo "man page: $(echo "$help_names" | wc -l) options as --help names them, $version"
