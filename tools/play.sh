#!/bin/bash
# Builds the game (installing what is missing) and starts it. Only the game and
# its resources are built: the tests are tools/test.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
# The step that failed, in a line under its own output.
trap 'echo "play: \"$BASH_COMMAND\" failed (exit $?): its output is above" >&2' ERR
tools/setup.sh
cmake --preset release > /dev/null
cmake --build --preset release --target dressup
exec build-release/dressup "$@"
