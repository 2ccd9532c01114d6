#!/bin/bash
# Builds the game and its tests (installing what is missing) and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset default > /dev/null
cmake --build --preset default
ctest --preset default
