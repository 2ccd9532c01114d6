#!/bin/bash
# The game in a browser: installs what is missing, builds the libraries from
# Debian's source packages once (tools/web/libs.sh), builds the game with
# emscripten into build-web/, lays out its page in build-web/site/ with the
# pictures of the desktop build in build/, and serves it on
# http://127.0.0.1:8080/ (another port with DRESSUP_WEB_PORT).
#   tools/web.sh            build and serve
#   tools/web.sh --build    build only
set -euo pipefail
cd "$(dirname "$0")/.."
# The step that failed, in a line under its own output.
trap 'echo "web: \"$BASH_COMMAND\" failed (exit $?): its output is above" >&2' ERR
source tools/web/env.sh
tools/setup.sh
tools/web/install.sh
prefix=$(tools/web/libs.sh)

# The pictures, sounds and first-screen list come from the desktop build.
cmake --preset default >/dev/null
cmake --build --preset default --target dressup

# Libraries in a new folder (a version or an option changed) are looked for
# again: CMake's cache would keep linking those of the folder before.
if ! grep -qsx "SDL2_DIR:PATH=$prefix/lib/cmake/SDL2" build-web/CMakeCache.txt; then
  rm -f build-web/CMakeCache.txt
fi
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(web_cmake_emulator)" >/dev/null
cmake --build build-web
tools/web/page.sh build-web build

if [ "${1:-}" != "--build" ]; then
  exec node tools/web/serve.mjs build-web/site "${DRESSUP_WEB_PORT:-8080}"
fi
