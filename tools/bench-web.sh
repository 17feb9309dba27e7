#!/usr/bin/env bash
# The whole show headless at full speed (every gate pressed, each endless pattern stopped after 5
# emulated seconds), natively and as the web build's wasm under node, taken in turns in one run:
# the median wall time of each over ROUNDS runs, less the median of its start-up alone (--version:
# the process, and for node its wasm compiled and instantiated), and their ratio.
#   tools/bench-web.sh NATIVE_BINARY WASM_RUNNER.js KEYS [ROUNDS]
set -euo pipefail
native="$1"
runner="$2"
keys="$3"
rounds="${4:-7}"
node=(node --no-experimental-fetch)
show=(--headless --speed max --start-time 3600 --keys "$keys")

ms() {  # wall milliseconds of one run of the command given
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1 || { echo "bench-web: failed: $*" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

declare -a nativeShow nativeStart webShow webStart
for ((i = 0; i < rounds; i++)); do
    nativeShow+=("$(ms "$native" "${show[@]}")")
    webShow+=("$(ms "${node[@]}" "$runner" "${show[@]}")")
    nativeStart+=("$(ms "$native" --version)")
    webStart+=("$(ms "${node[@]}" "$runner" --version)")
done
# Microseconds to milliseconds with one decimal.
fmt() { printf '%d.%d' $(( $1 / 1000 )) $(( ($1 % 1000) / 100 )); }
n=$(( $(median "${nativeShow[@]}") - $(median "${nativeStart[@]}") ))
w=$(( $(median "${webShow[@]}") - $(median "${webStart[@]}") ))
echo "whole show at full speed, native against the web build's wasm under node ($(node --version)), median of $rounds:"
echo "  native: $(fmt "$n") ms (start-up $(fmt "$(median "${nativeStart[@]}")") ms taken off)"
echo "  wasm:   $(fmt "$w") ms (node and the module's start-up $(fmt "$(median "${webStart[@]}")") ms taken off)"
echo "web build: $(( w / n )).$(( (w * 10 / n) % 10 ))× native"
# And as a user starting each from the shell sees it, start-up included.
nt=$(median "${nativeShow[@]}")
wt=$(median "${webShow[@]}")
echo "  start-up included: native $(fmt "$nt") ms, wasm $(fmt "$wt") ms, $(( wt / nt )).$(( (wt * 10 / nt) % 10 ))×"
