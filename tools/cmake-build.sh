#!/usr/bin/env bash
# Configures (once) and builds one build tree with Ninja, quietly: a tree that is up to date prints
# nothing; a build shows Ninja's one-line progress and the compiler's warnings.
#   tools/cmake-build.sh BUILD_DIR JOBS [cmake configure arguments...] [-- targets...]
set -euo pipefail
dir="$1"
jobs="$2"
shift 2
configure=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  configure+=("$1")
  shift
done

# The arguments this tree was configured with; a tree made by another generator or with other
# arguments is configured afresh (its cache would refuse the generator, or keep stale settings).
stamp="$dir/.configured-with"
wanted="$(printf '%s\n' "${configure[@]}")"
if [ ! -f "$dir/build.ninja" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  cmake -S . -B "$dir" -G Ninja "${configure[@]}" > "$dir.configure.log" 2>&1 || {
    cat "$dir.configure.log" >&2
    exit 1
  }
  rm -f "$dir.configure.log"
  printf '%s' "$wanted" > "$stamp"
fi

# Ninja keeps its progress on one line of a terminal and writes one short line a step to a log;
# the warnings stand out as they come. Its own chatter (the glob check that runs every time, "no
# work to do", CMake's lines when it reconfigures by itself) is left out, so an up-to-date tree
# prints nothing at all.
tty=0
[ -t 1 ] && tty=1
cd "$dir"
NINJA_STATUS="[%f/%t] " ninja -j "$jobs" "${targets[@]}" 2>&1 | awk -v tty="$tty" '
  /^\[[0-9]+\/[0-9]+\] (Re-checking globbed directories|Re-running CMake)/ { next }
  /^ninja: no work to do/ { next }
  /^-- (Configuring done|Generating done|Build files have been written)/ { next }
  /^\[[0-9]+\/[0-9]+\] / {
    if (tty) { printf "\r\033[K%s", substr($0, 1, 100); shown = 1; fflush() } else print
    next
  }
  { if (shown) { printf "\r\033[K"; shown = 0 } print; fflush() }
  END { if (shown) printf "\r\033[K" }'
exit "${PIPESTATUS[0]}"
