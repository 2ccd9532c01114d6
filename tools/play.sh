#!/bin/bash
# Builds the game (installing what is missing) and starts it. Only the game and
# its resources are built: the tests are tools/test.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release > /dev/null
cmake --build --preset release --target dressup
exec build-release/dressup "$@"
