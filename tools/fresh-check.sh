#!/usr/bin/env bash
# Shows that the README's set-up commands do the whole set-up on a fresh Debian 12, typed as a
# person types them: a minimal Debian 12 root (mmdebstrap, variant apt, plus git, sudo, make and
# ca-certificates) from this machine's own apt sources, with no /etc/default/locale; an ordinary
# user with sudo in it; a clone of the committed HEAD (or of the commit FRESH_COMMIT names); and
# then, as that user in a login shell (no LANG) on a pseudo-terminal (a tmux pane, so that a
# question waits for an answer as it would for a person): `make run` with no graphical display
# (the terminal host, ended by a key script's ESC), `make test`, `make test-web`, one whole
# headless show through `make run`, and tools/deb-check.sh when the clone has it.
#
# A step that stays silent for 60 s while one of its processes is blocked reading the terminal is
# waiting for an answer (a question, a password, a pager): it fails, with the screen's last lines.
# A step silent for 15 minutes fails too.
#
# The base root is cached as build/fresh-check/debian12-base.tar and made again only when the
# sources it was made from change (or with FRESH_REBUILD=1). Each run unpacks it into a new
# build/fresh-check/root. Every step's log (what its terminal showed) goes to
# build/fresh-check/logs/. Exit status: 0 when every step passed, 1 when one failed, 2 when not
# run as root, 130/143 when interrupted.
set -uo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-check: needs root (it builds a Debian root, bind-mounts /proc, /sys and /dev into it" \
    "and chroots); run: sudo make fresh-check" >&2
  exit 2
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
out=$repo/build/fresh-check
root=$out/root
base=$out/debian12-base.tar
base_key=$out/debian12-base.key
logs=$out/logs
user=fresh
home=/home/$user
# Debian 12 and the suites a fresh installation of it uses (backports is not enabled by default).
codename=bookworm
suite_re="^$codename(-updates|-security)?\$"

say() { echo "fresh-check: $*"; }
die() { echo "fresh-check: error: $*" >&2; exit 1; }

# ---- leaving: no process left in the root, no mount left under build/fresh-check ------------

bg_pid=
status_rows=()

# The processes whose root directory is the test root, however they detached themselves
# (the tests' tmux servers and X servers start sessions of their own).
root_pids() {
  local link pid real
  real=$(readlink -f "$root" 2> /dev/null) || return 0
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}; pid=${pid%/root}
    [ "$(readlink "$link" 2> /dev/null)" = "$real" ] && echo "$pid"
  done
}

# The mount points under build/fresh-check, deepest first (findmnt escapes blanks as \x20).
mounts_under() {
  local m
  findmnt -rn -o TARGET | while read -r m; do
    m=$(printf '%b' "$m")
    case "$m" in "$out"/*) echo "$m" ;; esac
  done | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-
}

stop_processes() {
  local pids
  [ -n "$bg_pid" ] && kill -TERM "$bg_pid" 2> /dev/null
  [ -n "${sock:-}" ] && tmux -S "$sock" kill-server 2> /dev/null
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    pids=$(root_pids)
    [ -z "$pids" ] && break
    say "ending what still runs in the root: $(tr "\n" " " <<< "$pids")"
    # shellcheck disable=SC2086
    kill -TERM $pids 2> /dev/null
    sleep 0.5
  done
  pids=$(root_pids)
  # shellcheck disable=SC2086
  [ -n "$pids" ] && kill -KILL $pids 2> /dev/null
  # mmdebstrap undoes its own mounts when it ends (after the phase it is in); wait for it.
  if [ -n "$bg_pid" ]; then
    say "waiting for mmdebstrap to end and undo its mounts"
    wait "$bg_pid" 2> /dev/null
  fi
  bg_pid=
}

unmount_all() {
  local m left
  while read -r m; do
    [ -n "$m" ] || continue
    umount "$m" 2> /dev/null || umount -l "$m" 2> /dev/null || echo "fresh-check: could not unmount $m" >&2
  done < <(mounts_under)
  left=$(mounts_under)
  if [ -n "$left" ]; then
    echo "fresh-check: error: still mounted:" >&2
    echo "$left" >&2
    return 1
  fi
}

on_exit() {
  local rc=$?
  trap - EXIT INT TERM
  stop_processes
  unmount_all || rc=1
  rm -f "$base.part"
  exit "$rc"
}
trap on_exit EXIT
# Stopped by a signal: the step that was running goes into the summary as interrupted.
stopped() {
  echo
  say "$1"
  if [ -n "${current:-}" ]; then
    status_rows+=("$(printf '%-16s %-12s %9s  %s' "$current" "$1" "$(fmt_time $((SECONDS - step_start)))" "$log")")
  fi
  [ ${#status_rows[@]} -gt 0 ] && summary
  exit "$2"
}
trap 'stopped interrupted 130' INT
trap 'stopped terminated 143' TERM

# run_waiting LOG COMMAND...: runs the command in the background, its output to LOG, and waits
# for it, so that a signal is handled at once instead of after the command ends (the handler's
# own messages go to the terminal, not to LOG); the command's status is left in $rc. A
# background command of a script would ignore SIGINT and SIGQUIT, and pass that on; it gets the
# default actions back.
run_waiting() {
  local log=$1
  shift
  ( trap - INT QUIT; exec "$@" ) > "$log" 2>&1 &
  bg_pid=$!
  wait "$bg_pid"
  rc=$?
  bg_pid=
}

# ---- the apt sources of this machine ------------------------------------------------------

# One "deb URI SUITE COMPONENTS" line for each binary source apt reads here, in either format.
host_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -e 's/#.*//' "$f" | awk '
      $1 == "deb" {
        i = 2
        if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
        line = "deb " $(i) " " $(i + 1)
        for (j = i + 2; j <= NF; j++) line = line " " $j
        print line
      }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function flush(   u, s, nu, ns, a, b) {
        if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no") {
          nu = split(uris, u, " "); ns = split(suites, s, " ")
          for (a = 1; a <= nu; a++) for (b = 1; b <= ns; b++) print "deb " u[a] " " s[b] " " comps
        }
        types = uris = suites = comps = field = ""; enabled = "yes"
      }
      BEGIN { enabled = "yes" }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { value = $0; sub(/^[ \t]+/, "", value); set(field, value, 1); next }
      {
        field = tolower(substr($0, 1, index($0, ":") - 1))
        value = substr($0, index($0, ":") + 1); sub(/^[ \t]+/, "", value); sub(/[ \t]+$/, "", value)
        set(field, value, 0)
      }
      function set(f, v, more) {
        if (f == "types") types = more ? types " " v : v
        else if (f == "uris") uris = more ? uris " " v : v
        else if (f == "suites") suites = more ? suites " " v : v
        else if (f == "components") comps = more ? comps " " v : v
        else if (f == "enabled") enabled = v
      }
      END { flush() }' "$f"
  done
}

mirrors=()
while read -r line; do
  read -r _ uri suite _ <<< "$line"
  # Only network or file mirrors (a cdrom: entry is of no use to mmdebstrap).
  if [[ $suite =~ $suite_re && $uri =~ ^[a-z+]+:// ]]; then
    mirrors+=("$line")
  else
    say "not a Debian 12 source, left out of the root: $line"
  fi
done < <(host_sources | tr -s ' ' | awk '!seen[$0]++')
[ ${#mirrors[@]} -gt 0 ] || die "no $codename source in /etc/apt/sources.list or /etc/apt/sources.list.d"

started=$(date -u '+%Y-%m-%d %H:%M UTC')
start_all=$SECONDS
wanted=${FRESH_COMMIT:-HEAD}
commit=$(git -C "$repo" rev-parse --verify -q "$wanted^{commit}") || die "no commit $wanted in $repo"
say "checking commit $commit ($(git -C "$repo" log -1 --format=%s "$commit" | cut -c1-70))"
[ -n "${FRESH_COMMIT:-}" ] || [ -z "$(git -C "$repo" status --porcelain)" ] ||
  say "note: uncommitted changes in $repo are not part of the check (only the committed HEAD is)"

# ---- the base root, cached ----------------------------------------------------------------

mkdir -p "$out" "$logs"
exec 9> "$out/lock"
flock -n 9 || die "another fresh-check is running in $out"
includes=git,sudo,make,ca-certificates
key=$(printf '%s\n' "variant=apt" "include=$includes" "${mirrors[@]}")
t0=$SECONDS
if [ -s "$base" ] && [ -f "$base_key" ] && [ "$(cat "$base_key")" = "$key" ] && [ -z "${FRESH_REBUILD:-}" ]; then
  base_note="cached"
  say "base root: cached $base ($(du -h "$base" | cut -f1))"
else
  base_note="built"
  command -v mmdebstrap > /dev/null || "$repo/tools/install-deps.sh" mmdebstrap || die "could not install mmdebstrap"
  say "base root: building $base from:"
  printf '    %s\n' "${mirrors[@]}"
  # mmdebstrap works in a directory of its own under TMPDIR: keep it (and any mount it makes)
  # under build/fresh-check, where leaving checks for mounts.
  mkdir -p "$out/tmp"
  rm -f "$base.part" "$base_key"
  run_waiting "$logs/mmdebstrap.log" env TMPDIR="$out/tmp" mmdebstrap --variant=apt \
    --include="$includes" --format=tar "$codename" "$base.part" "${mirrors[@]}"
  if [ "$rc" -ne 0 ]; then
    tail -n 40 "$logs/mmdebstrap.log"
    die "mmdebstrap failed with status $rc (log: $logs/mmdebstrap.log)"
  fi
  mv "$base.part" "$base"
  echo "$key" > "$base_key"
  say "base root: built in $((SECONDS - t0)) s, $(du -h "$base" | cut -f1)"
fi
base_time=$((SECONDS - t0))

# ---- a fresh root from it -----------------------------------------------------------------

[ -z "$(mounts_under)" ] || unmount_all || die "mounts left under $out from an earlier run"
rm -rf --one-file-system "$root"
mkdir -p "$root"
tar -C "$root" --numeric-owner -xpf "$base" || die "could not unpack $base"

mount --bind /proc "$root/proc"
mount --bind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
# Chromium keeps its shared memory in /dev/shm, a tmpfs of its own on a real machine.
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n' "$(hostname)" > "$root/etc/hosts"
# The certificate authorities this machine's administrator added (a network that inspects TLS
# has one): the root trusts what this machine trusts, or npm cannot reach its registry.
if [ -n "$(find /usr/local/share/ca-certificates -name '*.crt' 2> /dev/null)" ]; then
  say "trusting this machine's added certificate authorities:" \
    "$(cd /usr/local/share/ca-certificates && find . -name '*.crt' | sed 's|^\./||' | tr '\n' ' ')"
  cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates > "$logs/ca-certificates.log" 2>&1 ||
    die "update-ca-certificates failed in the root (log: $logs/ca-certificates.log)"
fi

# An ordinary user with sudo, as the installer leaves one; install-deps.sh goes through sudo.
chroot "$root" /bin/sh -c "
  grep -q '^$user:' /etc/group || echo '$user:x:1000:' >> /etc/group
  grep -q '^$user:' /etc/passwd || echo '$user:x:1000:1000:$user:$home:/bin/bash' >> /etc/passwd
  [ -f /etc/shadow ] && { grep -q '^$user:' /etc/shadow || echo '$user:*:19000:0:99999:7:::' >> /etc/shadow; }
  mkdir -p $home && cp -r /etc/skel/. $home/ 2> /dev/null
  echo '$user ALL=(ALL:ALL) NOPASSWD: ALL' > /etc/sudoers.d/$user && chmod 440 /etc/sudoers.d/$user" ||
  die "could not make the user $user in the root"
git clone -q --no-hardlinks --no-checkout "$repo" "$root$home/arcweavers" || die "could not clone $repo"
git -C "$root$home/arcweavers" checkout -q "$commit" || die "could not check out $commit"
chown -R 1000:1000 "$root$home"

# ---- the steps ----------------------------------------------------------------------------

keys_cmd="\$(cat tests/data/full-show.keys)"
steps=(
  "make run ARGS=\"--keys esc@4\""
  "make test"
  "make test-web"
  "make run ARGS=\"--headless --start-time 3600 --keys '$keys_cmd'\""
)
names=(run-terminal test test-web run-full-show)
if [ -f "$root$home/arcweavers/tools/deb-check.sh" ]; then
  steps+=("bash tools/deb-check.sh")
  names+=(deb-check)
fi

fmt_time() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

summary() {
  echo
  echo "fresh-check: commit $commit, started $started, base root $base_note"
  printf '  %-16s %-12s %9s  %s\n' step status time log
  printf '  %s\n' "${status_rows[@]}"
  echo "  total $(fmt_time $((SECONDS - start_all)))"
}

# The steps' terminal: a tmux server of this check's own, one pane of 100 x 30 for each step,
# everything it shows appended to the step's log.
sock=$out/tmux.sock
tm() { tmux -S "$sock" -f /dev/null "$@"; }
waits_after=60
silent_limit=900

# reader: the process in the root blocked reading a terminal, as "NAME (pid PID)"; nothing when
# none is. Any terminal: sudo gives its command a pseudo-terminal of its own (use_pty), and
# debconf asks on /dev/tty.
reader() {
  local pid nr fd
  for pid in $(root_pids); do
    read -r nr fd _ < "/proc/$pid/syscall" 2> /dev/null || continue
    [ "$nr" = 0 ] || continue  # read(2)
    # Pseudo-terminals (majors 136-143), /dev/tty (5:0), the consoles (4:N), in hex.
    case "$(stat -L -c '%F %t:%T' "/proc/$pid/fd/$((fd))" 2> /dev/null)" in
      "character special file 8"[89a-f]:* | "character special file 5:0" | "character special file 4:"*)
        echo "$(cat "/proc/$pid/comm" 2> /dev/null) (pid $pid)"
        return
        ;;
    esac
  done
}

# run_step LOG COMMAND: runs the command as the user in a login shell on the pane, and waits for
# it; its status is left in $rc, and $why says why it was stopped ("" when it ended by itself).
run_step() {
  local log=$1 cmd=$2 size last=-1 quiet_since=$SECONDS waiting
  local status_file=$out/step-status
  rm -f "$status_file"
  : > "$log"
  tm kill-server 2> /dev/null
  # The command as typed at the login shell's prompt, in the clone's folder.
  printf 'cd ~/arcweavers && %s\n' "$cmd" > "$root/tmp/fresh-step"
  chmod 644 "$root/tmp/fresh-step"
  # The pane waits for the log to be piped before the command starts, so nothing is missed.
  tm new-session -d -s step -x 100 -y 30 \
    "tmux -S '$sock' wait-for started; chroot '$root' /usr/sbin/runuser -l '$user' -c '. /tmp/fresh-step'; echo \$? > '$status_file'" ||
    die "could not start tmux"
  tm pipe-pane -t step "cat >> '$log'"
  tm wait-for -S started
  why=
  while [ ! -s "$status_file" ]; do
    sleep 1
    size=$(stat -c %s "$log")
    if [ "$size" != "$last" ]; then
      last=$size
      quiet_since=$SECONDS
      continue
    fi
    if [ $((SECONDS - quiet_since)) -ge "$waits_after" ] && waiting=$(reader) && [ -n "$waiting" ]; then
      why="waits for an answer: no output for $waits_after s while $waiting reads the terminal"
    elif [ $((SECONDS - quiet_since)) -ge "$silent_limit" ]; then
      why="no output for $silent_limit s"
    fi
    if [ -n "$why" ]; then
      screen=$(tm capture-pane -p -t step | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' | tail -n 20)
      break
    fi
  done
  rc=$(cat "$status_file" 2> /dev/null)
  [ -n "$why" ] && rc=124
  [ -n "$rc" ] || rc=1
  tm kill-server 2> /dev/null
}

base_log=$base
[ "$base_note" = built ] && base_log=$logs/mmdebstrap.log
status_rows+=("$(printf '%-16s %-12s %9s  %s' base-root "$base_note" "$(fmt_time "$base_time")" "$base_log")")
failed=0
for i in "${!steps[@]}"; do
  cmd=${steps[$i]}
  log=$logs/$((i + 1))-${names[$i]}.log
  say "step $((i + 1))/${#steps[@]}: $cmd (log: $log)"
  step_start=$SECONDS
  current=${names[$i]}
  run_step "$log" "$cmd"
  current=
  took=$((SECONDS - step_start))
  if [ "$rc" -eq 0 ]; then
    say "step $((i + 1)): passed, status 0, $(fmt_time "$took")"
    result=passed
  elif [ -n "$why" ]; then
    failed=1
    result="waits"
    say "step $((i + 1)): FAILED after $(fmt_time "$took"): it $why; the screen's last lines:"
    sed 's/^/    /' <<< "$screen"
  else
    failed=1
    result="failed"
    say "step $((i + 1)): FAILED, status $rc, $(fmt_time "$took"); the end of its log:"
    tr -d '\r' < "$log" | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tail -n 40 | sed 's/^/    /'
  fi
  status_rows+=("$(printf '%-16s %-12s %9s  %s' "${names[$i]}" "$result $rc" "$(fmt_time "$took")" "$log")")
  # A set-up that waits stays waiting: the later steps would wait the same.
  [ "$result" = waits ] && break
done

summary
exit "$failed"
