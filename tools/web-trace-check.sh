#!/usr/bin/env bash
# The web build computes the native program's show: the whole show headless (every gate pressed)
# at four times of day, traced natively and by the wasm runner under node; the traces and exit
# statuses must be the same, or the first differing line is shown.
#   tools/web-trace-check.sh NATIVE_BINARY WASM_RUNNER.js
set -uo pipefail
native="$1"
runner="$2"
keys="$(cat "$(dirname "$0")/../tests/data/full-show.keys")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for start in 1 3600 43210.5 86399; do
    run=(--headless --start-time "$start" --keys "$keys")
    "$native" "${run[@]}" --trace "$tmp/native.txt" 2> "$tmp/native.err"
    nativeExit=$?
    node --no-experimental-fetch "$runner" "${run[@]}" --trace "$tmp/web.txt" 2> "$tmp/web.err"
    webExit=$?
    if [ "$nativeExit" != "$webExit" ]; then
        echo "start time $start: the native run ended with $nativeExit, the web build's with $webExit"
        cat "$tmp/native.err" "$tmp/web.err"
        status=1
    fi
    if ! cmp -s "$tmp/native.txt" "$tmp/web.txt"; then
        # cmp names the first differing line; when one trace is the other's beginning, the line
        # after the shorter one's end.
        report=$(cmp "$tmp/native.txt" "$tmp/web.txt" 2>&1)
        if [[ "$report" == *EOF* ]]; then
            where=$(( $(wc -l < "$tmp/native.txt") < $(wc -l < "$tmp/web.txt") ? $(wc -l < "$tmp/native.txt") + 1 : $(wc -l < "$tmp/web.txt") + 1 ))
        else
            where=$(grep -o 'line [0-9]*' <<< "$report" | grep -o '[0-9]*')
        fi
        line() { [ "$(wc -l < "$1")" -ge "$where" ] && sed -n "${where}p" "$1" || echo "(the trace has ended)"; }
        echo "start time $start: the traces differ at line $where"
        echo "  native: $(line "$tmp/native.txt")"
        echo "  web:    $(line "$tmp/web.txt")"
        status=1
    else
        echo "start time $start: the web build's trace is the native one ($(wc -l < "$tmp/native.txt") lines)"
    fi
done
exit $status
