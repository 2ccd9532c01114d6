# `cmake --install` to a scratch prefix: every piece in its usual place, and the
# installed game runs from any working folder, through a link, with its progress
# in $XDG_DATA_HOME and nothing written into the prefix; DRESSUP_ROOT overrides
# where it looks for its resources.
set(TEST_NAME install-tree)
include("${CMAKE_CURRENT_LIST_DIR}/install_checks.cmake")

set(prefix "${WORK}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  check_fail("cmake --install failed: ${err}")
endif()

check_exists("${prefix}/bin/dressup"
             "${prefix}/share/dressup/res/icon.png"
             "${prefix}/share/dressup/res/licenses/Nanum-OFL.txt"
             "${prefix}/share/dressup/data/scenes/fight.json"
             "${prefix}/share/applications/dressup.desktop"
             "${prefix}/share/doc/dressup/copyright"
             "${prefix}/share/doc/dressup/licenses/Nanum-OFL.txt")
check_desktop_entry("${prefix}/share/applications/dressup.desktop" "${prefix}/bin"
                    "${prefix}/share/icons")
if(NOT DESKTOP_COMMAND STREQUAL "${prefix}/bin/dressup")
  check_fail("the menu entry of a prefix off the search path runs ${DESKTOP_COMMAND}")
endif()

check_tree(installed "${prefix}")
set(game "${prefix}/bin/dressup")

check_run(code out COMMAND "${game}" --version)
if(NOT code EQUAL 0 OR NOT out STREQUAL "dressup ${VERSION}\n")
  check_fail("--version: exit ${code}, \"${out}\"")
endif()
check_run(code out COMMAND "${game}" --help)
if(NOT code EQUAL 0 OR NOT out MATCHES "--prefs FILE" OR NOT out MATCHES "--root DIR")
  check_fail("--help: exit ${code}, ${out}")
endif()

# The player's own progress file, found through XDG_DATA_HOME.
check_run(code out COMMAND "${game}" --headless --frames 3)
if(NOT code EQUAL 0)
  check_fail("the installed game failed (exit ${code}): ${out}")
endif()
check_exists("$ENV{XDG_DATA_HOME}/dressup/prefs.sqlite3")

# Started through a link elsewhere, it still finds its resources beside itself.
file(MAKE_DIRECTORY "${WORK}/links")
file(CREATE_LINK "${game}" "${WORK}/links/dressup" SYMBOLIC)
check_run(code out COMMAND "${WORK}/links/dressup" --headless --frames 1
          --prefs "${WORK}/linked.sqlite3")
if(NOT code EQUAL 0)
  check_fail("the game started through a link failed (exit ${code}): ${out}")
endif()

# The override wins over the install prefix: an empty root has no languages
# and no scenes, and the first the game reads is told.
file(MAKE_DIRECTORY "${WORK}/empty-root")
set(ENV{DRESSUP_ROOT} "${WORK}/empty-root")
check_run(code out COMMAND "${game}" --headless --frames 1 --prefs "${WORK}/override.sqlite3")
unset(ENV{DRESSUP_ROOT})
if(code EQUAL 0 OR NOT out MATCHES "languages.json")
  check_fail("DRESSUP_ROOT=${WORK}/empty-root: exit ${code}, ${out}")
endif()

check_same_tree("${installed}" "${prefix}" "the install prefix")
check_tree(cwd "${WORK}/cwd")
if(cwd)
  check_fail("the game wrote into its working folder: ${cwd}")
endif()
file(REMOVE_RECURSE "${WORK}")
