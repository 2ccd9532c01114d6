#!/bin/bash
# Builds the game and its tests (installing what is missing) and runs them:
# first a normal build, then the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the fuzzers (built with clang: the scene,
# the script, the look and the picture's look chunk) for
# DRESSUP_FUZZ_SECONDS each (default 60), side by side, and last the browser
# build with its tests in a real browser. Any failure, sanitizer report or
# fuzzer finding fails the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
# The step that failed, in a line under its own output.
trap 'echo "test: \"$BASH_COMMAND\" failed (exit $?): its output is above" >&2' ERR
tools/setup.sh
cmake --preset default > /dev/null
cmake --build --preset default
ctest --preset default

# A sanitizer report ends the test that caused it; leaks are reported at exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cmake --preset sanitize > /dev/null
cmake --build --preset sanitize
ctest --preset sanitize

cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRESSUP_SANITIZE=ON -DDRESSUP_FUZZ=ON -DBUILD_TESTING=OFF \
  -DDRESSUP_FUZZ_RESOURCE_ROOT="$PWD/build" > /dev/null
cmake --build build-fuzz --target fuzzers
fuzz/run.sh build-fuzz "${DRESSUP_FUZZ_SECONDS:-60}" "$PWD/build"

# The browser build and its tests in chromium, Firefox ESR and WebKitGTK, as
# Debian has them. The libraries are built from their source packages once
# into a cache outside the tree (about ten minutes on two cores) and taken
# from there afterwards.
tools/web.sh --build
node --test tests/web/
