#!/bin/bash
# Runs the fuzzers side by side for SECONDS each (default 60), from the
# committed seeds in fuzz/corpus/<name>/, with the normal build's res/ for
# sprite names. New inputs go to BUILD/fuzz-corpus/<name>/ (the committed seeds
# are only read); a failing input is written to BUILD/fuzz-artifacts/ and makes
# this script fail.
#   fuzz/run.sh BUILD [SECONDS] [RESOURCE_ROOT]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/run.sh BUILD [SECONDS] [RESOURCE_ROOT]}
seconds=${2:-60}
export DRESSUP_ROOT=${3:-$PWD/build}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

names=(scene script look png_chunk)
pids=()
for name in "${names[@]}"; do
  mkdir -p "$build/fuzz-corpus/$name" "$build/fuzz-artifacts"
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  # -max_len: scenes get room for values nested far past the loader's bound.
  max_len=16384
  [ "$name" = scene ] && max_len=65536
  # -timeout: no input may take longer (the largest scene the loader takes, 20000
  # objects, needs some 10 s here); -rss_limit_mb: nor grow the process past it.
  "$build/fuzz_$name" "$build/fuzz-corpus/$name" "fuzz/corpus/$name" \
    "${dict[@]}" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$name-" \
    > "$build/fuzz-$name.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz $name: $(grep -E '^stat::number_of_executed_units' "$build/fuzz-$name.log" |
      awk '{print $2}') inputs in ${seconds}s, no fault"
  else
    status=1
    echo "fuzz $name: FAULT (see $build/fuzz-$name.log)"
    tail -n 40 "$build/fuzz-$name.log"
  fi
done
exit $status
