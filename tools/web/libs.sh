#!/bin/bash
# Builds the libraries the web build links, from Debian's source packages,
# with emscripten, into a cache folder outside the tree named after their
# versions (and this script's and the compiler's), so they are built once and
# again only when one of them changes. Prints the folder they are installed in.
#
# Left out on the web: fontconfig (the page ships its font), harfbuzz (the
# labels need no shaping), SDL2_image (pictures are read with libpng), libogg
# and libvorbis (SDL2_mixer reads Ogg Vorbis with the decoder it carries).
# Each library is built with only what the game uses, as its code is sent to
# every player before the first frame: SQLite without the SQL and interfaces
# the store never uses, FreeType with its TrueType driver alone (the game's
# font is TrueType, hinted by its own instructions), SDL without joysticks,
# haptics, sensors, battery, locale, folders, URLs and YUV textures. SQLite,
# FreeType and SDL are built for size (their code runs little once the game
# is up, and a smaller module also starts sooner); libpng, zlib and SDL_mixer,
# which decode pictures and music while the game plays, for speed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
jobs=$(nproc)
log() { echo "web: $*" >&2; }

mkdir -p "$web_sources"
# One build at a time in the cache: a second one waits for the first (and then
# finds its libraries) instead of removing and rebuilding the folder under it.
exec 8>"$web_cache_root/lock"
if ! flock -n 8; then
  log "waiting for another build of the libraries (in $web_cache_root)"
  flock 8
fi
# The source files apt would fetch name the versions; the folder is keyed by them.
# Asked from an empty folder: apt leaves out files already at hand.
uris=$(cd / && apt-get source --print-uris -qq "${web_packages[@]}")
if ! grep -q '\.dsc ' <<<"$uris"; then
  log "apt knows no source packages: tools/web/install.sh adds the deb-src entry they need"
  exit 1
fi
key=$( (awk '{print $2}' <<<"$uris"; emcc --version | head -1; cat "$0" "$here/env.sh") |
  sha256sum | cut -c1-16)
root=$web_cache_root/$key
prefix=$root/prefix
if [ -f "$root/done" ]; then
  echo "$prefix"
  exit 0
fi

(cd "$web_sources" && apt-get source --download-only -qq "${web_packages[@]}" >&2) ||
  { log "apt-get source could not fetch ${web_packages[*]} into $web_sources (see above)"; exit 1; }
rm -rf "$root"
mkdir -p "$root/build" "$prefix"
# The C++ libraries (gmpxx) throw with wasm's own exceptions, as the game does.
export CFLAGS="-O2" CXXFLAGS="-O2 -fwasm-exceptions" EM_PKG_CONFIG_PATH="$prefix/lib/pkgconfig"

# unpack PACKAGE: the Debian source (with its patches) in a fresh folder; prints it.
unpack() {
  local dsc
  dsc=$(awk -v p="$1" '$2 ~ "^" p "_.*\\.dsc$" {print $2}' <<<"$uris")
  # apt checked the files against the archive's signed index as it fetched them.
  dpkg-source -q --no-check -x "$web_sources/$dsc" "$root/build/$1" >&2
  echo "$root/build/$1"
}

# cmake_lib PACKAGE [CMAKE OPTIONS...]: a static build and install; a
# function trim_PACKAGE, if there is one, edits the source first.
cmake_lib() {
  local name=$1 src
  shift
  log "building $name"
  src=$(unpack "$name")
  if declare -F "trim_$name" >/dev/null; then "trim_$name" "$src"; fi
  emcmake cmake -S "$src" -B "$src/_web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(web_cmake_emulator)" "$@" >"$src/_web.log" 2>&1 ||
    { tail -30 "$src/_web.log" >&2; return 1; }
  cmake --build "$src/_web" -j "$jobs" >>"$src/_web.log" 2>&1 &&
    cmake --install "$src/_web" >>"$src/_web.log" 2>&1 ||
    { tail -30 "$src/_web.log" >&2; return 1; }
}

build_zlib() {
  local src
  log "building zlib"
  src=$(unpack zlib)
  (cd "$src" && emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install) >"$src/_web.log" 2>&1 ||
    { tail -30 "$src/_web.log" >&2; return 1; }
}

# What the store's SQL never asks for. Kept: everything a table of the game's
# or another program's file can hold (triggers, views, foreign keys, virtual
# tables, CHECK, WITHOUT ROWID), UPSERT, CAST, WAL and the pager pragmas,
# quick_check, application_id and data_version.
sqlite_omit=(-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_PROGRESS_CALLBACK
  -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_AUTHORIZATION -DSQLITE_OMIT_COMPLETE
  -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_GET_TABLE
  -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_JSON -DSQLITE_OMIT_ANALYZE
  -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_INCRBLOB -DSQLITE_OMIT_DATETIME_FUNCS
  -DSQLITE_OMIT_LOCALTIME -DSQLITE_OMIT_WINDOWFUNC -DSQLITE_OMIT_CTE
  -DSQLITE_OMIT_COMPOUND_SELECT -DSQLITE_OMIT_INTROSPECTION_PRAGMAS -DSQLITE_OMIT_DESERIALIZE
  -DSQLITE_OMIT_AUTOMATIC_INDEX -DSQLITE_OMIT_BLOB_LITERAL -DSQLITE_OMIT_FLAG_PRAGMAS)

# SQLite's single-file form is made on this machine (its parser generated
# without the omitted SQL), then compiled for the web without threads.
build_sqlite() {
  local src
  log "building sqlite3"
  src=$(unpack sqlite3)
  (cd "$src" && ./configure --disable-tcl >/dev/null && make sqlite3.c OPTS="${sqlite_omit[*]}" &&
    emcc -Oz -DSQLITE_THREADSAFE=0 -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0 "${sqlite_omit[@]}" \
      -c sqlite3.c -o sqlite3.o && emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$prefix/include/") >"$src/_web.log" 2>&1 ||
    { tail -30 "$src/_web.log" >&2; return 1; }
}

# GMP in plain C (no assembly); the source package has no doc/ folder, which
# its configure would otherwise make Makefiles for.
build_gmp() {
  local src
  log "building gmp"
  src=$(unpack gmp)
  (cd "$src" && sed -i 's| doc/Makefile||; s|^SUBDIRS = \(.*\) doc|SUBDIRS = \1|' configure Makefile.in &&
    CC_FOR_BUILD=gcc emconfigure ./configure --host=none --disable-assembly --enable-cxx \
      --disable-shared --enable-static --prefix="$prefix" &&
    emmake make -j "$jobs" && emmake make install) >"$src/_web.log" 2>&1 ||
    { tail -30 "$src/_web.log" >&2; return 1; }
}

# FreeType's modules the game's TrueType font needs: the driver, its tables
# and the anti-aliased renderer. The font carries its own hinting, so the
# auto-hinter is never used (the labels render the same without it).
trim_freetype() {
  sed -i -E '/FT_USE_MODULE/{/(tt_driver|sfnt_module|ft_smooth_renderer)_class/!d}' \
    "$1/include/freetype/config/ftmodule.h"
}

for_size="-DCMAKE_C_FLAGS_RELEASE=-Oz -DNDEBUG"

mkdir -p "$prefix/lib" "$prefix/include"
build_zlib
cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$prefix"
cmake_lib freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON "$for_size"
build_sqlite
build_gmp
cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_LOCALE=OFF -DSDL_FILESYSTEM=OFF -DSDL_MISC=OFF -DSDL_OFFSCREEN=OFF -DSDL_DISKAUDIO=OFF \
  -DCMAKE_C_FLAGS="$CFLAGS -DSDL_HAVE_YUV=0" "$for_size"
cmake_lib libsdl2-ttf -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF
cmake_lib libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF
cmake_lib nlohmann-json3 -DJSON_BuildTests=OFF
rm -rf "$root/build"
touch "$root/done"
log "libraries ready in $prefix"
echo "$prefix"
