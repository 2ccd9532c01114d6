# The browser build (emscripten, with the libraries tools/web/libs.sh makes):
# the same game and engine, with the browser's side of the platform layer from
# src/platform/web/ in place of the desktop files it stands for. Pictures,
# sounds and scenes come from a desktop build's folder (DRESSUP_WEB_RESOURCES)
# and are laid out for the page by tools/web/page.sh.
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(PNG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_library(GMP_LIBRARY gmp REQUIRED)
find_library(GMPXX_LIBRARY gmpxx REQUIRED)
find_path(GMP_INCLUDE_DIR gmpxx.h REQUIRED)

# libc++ of this emscripten lacks std::jthread and from_chars for doubles.
# Exceptions are wasm's own: emscripten's others wrap every call that may
# throw in a call out to JavaScript and back.
add_compile_options(-include ${CMAKE_SOURCE_DIR}/src/platform/web/missing_std.h -fwasm-exceptions)
add_link_options(-fwasm-exceptions)

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
# Stood in for by the browser's own files: fonts come with the page, SDL_mixer
# is linked, the window is the page's canvas.
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX
  "src/platform/(video/fonts|video/desktop_window|audio/mixer_library|system/shared_library)\\.cpp$")
add_library(dressup_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(dressup_platform PUBLIC src ${GMP_INCLUDE_DIR})
target_link_libraries(dressup_platform PUBLIC
  SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer-static PNG::PNG
  SQLite::SQLite3 nlohmann_json::nlohmann_json)

add_library(dressup_game STATIC ${GAME_SOURCES})
target_link_libraries(dressup_game PUBLIC dressup_platform ${GMPXX_LIBRARY} ${GMP_LIBRARY})

add_executable(dressup src/main.cpp)
target_link_libraries(dressup PRIVATE dressup_game)
set_target_properties(dressup PROPERTIES SUFFIX ".js")
target_link_options(dressup PRIVATE
  -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM -lidbfs.js -sENVIRONMENT=web -sMODULARIZE=0 -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/platform/web/library_funcs.txt)
