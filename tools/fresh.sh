#!/bin/bash
# The README's commands on a brand-new Debian 12: a minbase system made with
# debootstrap in a folder, a clean clone of this repository (its last commit:
# changes not committed are left out) and ../shared copied into it, then, inside
# it, tools/test.sh as a user who may use sudo, tools/play.sh under an Xvfb
# started inside (passed when the game's window shows) and tools/web.sh (passed
# when it serves the page's index.html). Prints each command's result and time.
# For developers, not part of CI; runs itself with sudo when not started as
# root, for debootstrap, the mounts and the namespaces.
#   tools/fresh.sh [--root] [--two-cores] [--dir DIR]
#     --root        run the commands as root instead of a user with sudo
#     --two-cores   run everything under taskset -c 0,1, as on a two-core machine
#     --dir DIR     the system's folder (default /var/tmp/dressup-fresh); emptied first
#     --shared DIR  the folder copied in beside the clone as shared/ (default ../shared)
# The bare system is kept as a tarball in ${XDG_CACHE_HOME:-~/.cache}/dressup-fresh/
# for the next run; each command's output is in DIR/logs/.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
as_root=0
cores=""
dir=/var/tmp/dressup-fresh
shared=$repo/../shared
while [ $# -gt 0 ]; do
  case $1 in
    --root) as_root=1 ;;
    --two-cores) cores=0,1 ;;
    --dir) dir=$2; shift ;;
    --shared) shared=$2; shift ;;
    *) echo "fresh: unknown option $1 (see the top of $0)" >&2; exit 2 ;;
  esac
  shift
done
dir=$(realpath -m "$dir")

# debootstrap, the mounts and the namespaces need root.
[ "$(id -u)" -eq 0 ] || exec sudo "$0" "$@"
say() { echo "fresh: $*" >&2; }
fail() { say "$*"; exit 1; }

if ! command -v debootstrap >/dev/null; then
  say "installing debootstrap"
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    debootstrap >&2 || fail "apt-get could not install debootstrap"
fi

# The archive apt already uses on this machine, with its suites.
main_sources=/etc/apt/sources.list.d/debian.sources
if [ -f "$main_sources" ]; then
  mirror=$(awk '/^URIs:/ {print $2; exit}' "$main_sources")
else
  mirror=$(awk '$1 == "deb" && $2 !~ /^\[/ {print $2; exit}' /etc/apt/sources.list)
fi
[ -n "$mirror" ] || fail "no Debian archive found in apt's sources ($main_sources, /etc/apt/sources.list)"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/dressup-fresh
tarball=$cache/bookworm-minbase.tar.gz
mkdir -p "$cache"
# Two runs at once make the tarball once: the second waits for the first.
exec 9>"$cache/lock"
flock 9
if [ ! -f "$tarball" ]; then
  say "making a minbase Debian 12 from $mirror (kept in $tarball)"
  bare=$cache/bare
  rm -rf --one-file-system "$bare"
  debootstrap --variant=minbase bookworm "$bare" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    fail "debootstrap failed: see $cache/debootstrap.log"
  tar -C "$bare" -czf "$tarball.new" . && mv "$tarball.new" "$tarball"
  rm -rf --one-file-system "$bare"
fi
flock -u 9

root=$dir/root
logs=$dir/logs
mounted=()
started_x=""

# Everything the system's processes hold is let go on every way out: the
# command running inside is ended with every process it started (they are in
# a process namespace of their own, which ends with its first process), then
# the mounts are undone, the last made first.
running=""
cleanup() {
  local i
  [ -n "$running" ] && kill -KILL "$running" 2>/dev/null && wait "$running" 2>/dev/null
  running=""
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[$i]}" 2>/dev/null || umount -l "${mounted[$i]}" || true
  done
  mounted=()
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A run that was killed may have left its mounts: removing the folder through
# them would remove the machine's own /dev.
awk -v d="$dir/" 'index($2, d) == 1 {print $2}' /proc/self/mounts | sort -r |
  while read -r m; do umount "$m" || umount -l "$m"; done
if awk -v d="$dir/" 'index($2, d) == 1 {found = 1} END {exit !found}' /proc/self/mounts; then
  fail "$dir still has mounts; unmount them first"
fi
rm -rf --one-file-system "$dir"
mkdir -p "$root" "$logs"
tar -C "$root" -xzf "$tarball"

mount_in() {
  mount "$@"
  mounted+=("${!#}")
}
mount_in -t proc proc "$root/proc"
mount_in -t sysfs sys "$root/sys"
mount_in --bind /dev "$root/dev"
mount_in --bind /dev/pts "$root/dev/pts"
mount_in -t tmpfs -o mode=1777 shm "$root/dev/shm"

# apt's sources as on this machine (debootstrap writes only the release's main suite).
if [ -f "$main_sources" ]; then
  cp "$main_sources" "$root/etc/apt/sources.list.d/debian.sources"
  rm -f "$root/etc/apt/sources.list"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Where this machine's network reaches the registries through its own
# certificate authority, the new system is given this machine's certificates
# (the ones a machine on this network is set up with): npm and node use the
# bundle they are installed into.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates" "$root/etc/ssl/certs"
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  cp /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/certs/ca-certificates.crt"
  extra_ca=/etc/ssl/certs/ca-certificates.crt
fi
# A folder has no init: services that packages start would run on after the
# run and keep its mounts busy.
printf '#!/bin/sh\nexit 101\n' | tee "$root/usr/sbin/policy-rc.d" >/dev/null
chmod 755 "$root/usr/sbin/policy-rc.d"

# inside COMMAND...: runs COMMAND in the system, with a clean environment. The
# folder is made the root of a mount namespace of its own rather than chroot's
# root: a process under chroot may not make user namespaces, which chromium's
# sandbox needs. Its own /proc shows its own processes; its first process is a
# shell, which reaps the processes left to it as a machine's init does.
inside() {
  local run=(unshare --mount --pid --fork --kill-child --propagation private -- sh -c '
    mount --rbind "$0" "$0" && cd "$0" && pivot_root . mnt && cd / && umount -l /mnt &&
      mount -t proc proc /proc && "$@"' "$root")
  [ -n "$cores" ] && run=(taskset -c "$cores" "${run[@]}")
  env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb \
    LANG=C.UTF-8 ${extra_ca:+NODE_EXTRA_CA_CERTS=$extra_ca} "${run[@]}" "$@" &
  running=$!
  # Waited for in the background, so that a signal ends the run at once.
  local rc=0
  wait "$running" || rc=$?
  running=""
  return $rc
}

user=root
home=/root
if [ $as_root -eq 0 ]; then
  # A user who may use sudo: the one thing set up by hand, as on a new machine.
  user=player
  home=/home/player
  inside apt-get -o DPkg::Lock::Timeout=900 update -qq >"$logs/sudo.log" 2>&1 &&
    inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sudo >>"$logs/sudo.log" 2>&1 ||
    fail "could not install sudo inside: see $logs/sudo.log"
  inside useradd -m -s /bin/bash "$user"
  echo "$user ALL=(ALL) NOPASSWD: ALL" | tee "$root/etc/sudoers.d/$user" >/dev/null
fi

# A clean clone of the last commit, and the design notes beside it.
work=$home/dressup
git clone -q --no-local --no-hardlinks "$repo" "$root$work"
git -C "$root$work" checkout -q "$(git -C "$repo" rev-parse HEAD)"
if [ -d "$shared" ]; then
  cp -r "$shared" "$root$home/shared"
else
  say "no $shared: the clone has no shared/ beside it"
fi
inside chown -R "$user:$user" "$home"

# as_user COMMAND...: runs COMMAND in the clone as the chosen user.
as_user() {
  local q
  q=$(printf '%q ' "$@")
  inside su - "$user" -c "cd $work && ${extra_ca:+NODE_EXTRA_CA_CERTS=$extra_ca }$q"
}

results=()
# step NAME SECONDS RC: one line of the summary.
step() {
  local line
  line=$(printf '%-14s %-6s %3dm%02ds  (load %s at the start)' "$1" \
    "$([ "$3" -eq 0 ] && echo passed || echo FAILED)" $(($2 / 60)) $(($2 % 60)) "$4")
  say "$line"
  results+=("$line")
}
load() { cut -d' ' -f1-3 /proc/loadavg; }

say "tools/test.sh as $user${cores:+ on cores $cores} (log: $logs/test.log)"
l=$(load)
t0=$SECONDS
rc=0
as_user tools/test.sh >"$logs/test.log" 2>&1 || rc=$?
step tools/test.sh $((SECONDS - t0)) $rc "$l"
[ $rc -eq 0 ] || tail -30 "$logs/test.log" >&2

# tools/play.sh from a clone whose builds are gone, so that it builds what it runs.
git -c safe.directory='*' -C "$root$work" clean -qfdx
say "tools/play.sh under Xvfb (log: $logs/play.log)"
l=$(load)
t0=$SECONDS
rc=0
as_user bash -c '
  Xvfb -displayfd 3 -screen 0 800x1400x24 -nolisten tcp 3>/tmp/display.txt >/tmp/xvfb.log 2>&1 &
  xvfb=$!
  for i in $(seq 100); do [ -s /tmp/display.txt ] && break; sleep 0.1; done
  export DISPLAY=:$(cat /tmp/display.txt) SDL_AUDIODRIVER=dummy
  tools/play.sh &
  game=$!
  shown=1
  for i in $(seq 3600); do
    kill -0 $game 2>/dev/null || break
    if xdotool search --onlyvisible --pid $game >/dev/null 2>&1; then shown=0; break; fi
    sleep 0.5
  done
  [ $shown -eq 0 ] && echo "the window showed" || echo "no window showed"
  kill $game 2>/dev/null; wait $game
  kill $xvfb; wait $xvfb
  exit $shown' >"$logs/play.log" 2>&1 || rc=$?
step tools/play.sh $((SECONDS - t0)) $rc "$l"
[ $rc -eq 0 ] || tail -30 "$logs/play.log" >&2

say "tools/web.sh (log: $logs/web.log)"
l=$(load)
t0=$SECONDS
rc=0
as_user bash -c '
  DRESSUP_WEB_PORT=0 tools/web.sh >/tmp/web.out 2>&1 &
  web=$!
  served=1
  for i in $(seq 7200); do
    kill -0 $web 2>/dev/null || break
    port=$(sed -n "s|^serve: http://127.0.0.1:\([0-9]*\)/.*|\1|p" /tmp/web.out)
    if [ -n "$port" ]; then
      python3 -c "import sys, urllib.request as u; sys.exit(0 if b\"<html\" in u.urlopen(\"http://127.0.0.1:$port/index.html\").read().lower() else 1)" && served=0
      break
    fi
    sleep 0.5
  done
  cat /tmp/web.out
  [ $served -eq 0 ] && echo "index.html was served" || echo "index.html was not served"
  kill $web 2>/dev/null; wait $web
  exit $served' >"$logs/web.log" 2>&1 || rc=$?
step tools/web.sh $((SECONDS - t0)) $rc "$l"
[ $rc -eq 0 ] || tail -30 "$logs/web.log" >&2

echo
echo "On a fresh minbase Debian 12 as $user${cores:+, on cores $cores} ($(nproc) cores on this machine):"
printf '  %s\n' "${results[@]}"
failed=0
for r in "${results[@]}"; do [[ $r == *FAILED* ]] && failed=1; done
exit $failed
