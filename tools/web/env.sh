# Sourced by the web build's scripts: where things live and what emscripten
# needs to work offline with Debian's packages.

# Debian's node does not look in the folder where Debian's node modules are,
# and emcc's JavaScript optimiser needs acorn from there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

web_cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/dressup-web
web_sources=$web_cache_root/sources

# The packages whose source the web build is made of, in build order.
web_packages=(zlib libpng1.6 freetype sqlite3 gmp libogg libvorbis libsdl2 libsdl2-ttf
  libsdl2-mixer nlohmann-json3)

# CMake's type-size checks run test programs through node; the emulator flag
# emscripten passes by default is refused by node 20, which silently fails
# those checks. A function: node may be installed only after this is sourced.
web_cmake_emulator() { echo "$(command -v node);--no-experimental-fetch"; }
