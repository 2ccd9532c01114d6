# libFuzzer targets for the scene loader, the script parser, the look reader and
# the picture's look chunk reader (clang only).
#
# A build of its own, with AddressSanitizer and UndefinedBehaviorSanitizer:
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
#         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRESSUP_SANITIZE=ON -DDRESSUP_FUZZ=ON -DBUILD_TESTING=OFF
#   cmake --build build-fuzz --target fuzzers
#   fuzz/run.sh build-fuzz 60
# The game's libraries get libFuzzer's coverage instrumentation; only the
# fuzz_* programs link libFuzzer itself. Sprite and sound names in scenes are
# checked against the res/ of DRESSUP_FUZZ_RESOURCE_ROOT (a normal build).
option(DRESSUP_FUZZ "Build the libFuzzer targets (clang, with DRESSUP_SANITIZE)" OFF)
if(NOT DRESSUP_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "DRESSUP_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
endif()
if(NOT DRESSUP_SANITIZE)
  message(FATAL_ERROR "DRESSUP_FUZZ needs -DDRESSUP_SANITIZE=ON: a fuzzer without sanitizers "
                      "misses most faults")
endif()
set(DRESSUP_FUZZ_RESOURCE_ROOT ${CMAKE_SOURCE_DIR}/build CACHE PATH
    "A built game folder whose res/ the scene fuzzer checks sprite names against")

foreach(library dressup_platform dressup_game)
  target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
endforeach()

set(dressup_fuzzers)
# The scene fuzzer loads the game's own component types, the look readers are the
# game's; the script parser is engine only.
foreach(pair scene:dressup_game script:dressup_platform look:dressup_game png_chunk:dressup_game)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 name)
  list(GET pair 1 library)
  add_executable(fuzz_${name} EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/fuzz/${name}_fuzzer.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${library})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(fuzz_${name} PRIVATE
    DRESSUP_SOURCE_DIR="${CMAKE_SOURCE_DIR}" DRESSUP_FUZZ_ROOT="${DRESSUP_FUZZ_RESOURCE_ROOT}")
  list(APPEND dressup_fuzzers fuzz_${name})
endforeach()
add_custom_target(fuzzers DEPENDS ${dressup_fuzzers})
