# Benchmarks: bench/run.sh configures the release preset with DRESSUP_BENCH=ON,
# builds the targets below and prints one table (docs/performance.md).
#   dressup_floor          the floor program: one cleared frame, nothing else
#   dressup_bench_session  writes bench/session.txt and bench/session_twice.txt
#   dressup_micro          the micro-benchmarks (Google Benchmark)
#   dressup_bench          runs everything and prints the table
# Off by default so the normal build and CI stay as they are.
option(DRESSUP_BENCH "Build the benchmark programs" OFF)
if(NOT DRESSUP_BENCH)
  return()
endif()

find_package(benchmark REQUIRED)

add_executable(dressup_floor ${CMAKE_SOURCE_DIR}/bench/floor.cpp)
target_link_libraries(dressup_floor PRIVATE SDL2::SDL2)

add_executable(dressup_bench_session ${CMAKE_SOURCE_DIR}/bench/make_session.cpp)
target_link_libraries(dressup_bench_session PRIVATE dressup_game)

file(GLOB DRESSUP_MICRO_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/micro/*.cpp)
if(DRESSUP_MICRO_SOURCES)
  add_executable(dressup_micro ${DRESSUP_MICRO_SOURCES})
  target_link_libraries(dressup_micro PRIVATE dressup_game benchmark::benchmark)
  target_compile_definitions(dressup_micro PRIVATE
    DRESSUP_SOURCE_DIR="${CMAKE_SOURCE_DIR}" DRESSUP_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(dressup_micro dressup)
endif()

file(GLOB DRESSUP_RUNNER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/runner/*.cpp)
if(DRESSUP_RUNNER_SOURCES)
  add_executable(dressup_bench ${DRESSUP_RUNNER_SOURCES})
  target_link_libraries(dressup_bench PRIVATE nlohmann_json::nlohmann_json)
endif()
