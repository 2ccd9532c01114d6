#!/bin/bash
# The benchmark command: builds the game in release mode with the benchmark
# programs, runs every benchmark and prints one table (docs/performance.md).
#
#   bench/run.sh [--runs N] [--sessions N]
#
# Installs what is missing (the build packages, and LÖVE for the peer), starts
# its own Xvfb for the window rows, and raises the measured programs' priority
# when run as root so that other work on the machine disturbs them less.
# The table is also kept in build-release/bench-work/table.md. Exits 1 when a
# budget is missed.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
if ! command -v love > /dev/null; then
  echo "bench: installing love (the LÖVE 11 peer)"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq love
fi

cmake --preset release -DDRESSUP_BENCH=ON > /dev/null
cmake --build --preset release --target dressup dressup_floor dressup_micro dressup_bench \
  dressup_bench_session
build=build-release

# The committed session scripts must be what their generator writes.
generated=$(mktemp -d)
xvfb_pid=""
cleanup() {
  rm -rf "$generated"
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
}
trap cleanup EXIT
"$build/dressup_bench_session" "$generated" data/scenes
for f in session.txt session_twice.txt; do
  if ! cmp -s "$generated/$f" "bench/$f"; then
    echo "bench: bench/$f is not what dressup_bench_session writes; run" \
         "$build/dressup_bench_session bench data/scenes" >&2
    exit 2
  fi
done

# A display of our own: Xvfb picks a free number and tells it on a pipe.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 900x1400x24 -nolisten tcp > "$generated/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 -u "$displayfd" number || { echo "bench: Xvfb did not start" >&2; exit 2; }
exec {displayfd}<&-

nice=()
[ "$(id -u)" -eq 0 ] && nice=(nice -n -10)
mkdir -p "$build/bench-work"
set +e
DISPLAY=":$number" "${nice[@]}" "$build/dressup_bench" "$build" . "$@" | tee "$build/bench-work/table.md"
status=${PIPESTATUS[0]}
set -e
exit "$status"
