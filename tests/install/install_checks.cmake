# Shared by the install and package tests (cmake -P scripts): a scratch folder,
# failing with the folder kept for a look, running the installed game in a
# clean environment, and listing a tree to show that a run wrote nothing there.
#
# Expects BUILD_DIR and VERSION. Every run has HOME and the XDG folders inside
# the scratch folder, no DRESSUP_ROOT, and no display or sound device.

cmake_minimum_required(VERSION 3.25)

string(RANDOM LENGTH 8 dressup_key)
set(WORK "${BUILD_DIR}/Testing/${TEST_NAME}-${dressup_key}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/cwd" "${WORK}/home")

set(ENV{HOME} "${WORK}/home")
set(ENV{XDG_DATA_HOME} "${WORK}/home/data")
set(ENV{XDG_STATE_HOME} "${WORK}/home/state")
set(ENV{XDG_CONFIG_HOME} "${WORK}/home/config")
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
unset(ENV{DRESSUP_ROOT})

function(check_fail message)
  message(FATAL_ERROR "${message}\n(the test's files are kept in ${WORK})")
endfunction()

function(check_exists)
  foreach(path ${ARGN})
    if(NOT EXISTS "${path}")
      check_fail("missing: ${path}")
    endif()
  endforeach()
endfunction()

# check_run(<code var> <output var> COMMAND ...): runs in the empty cwd folder.
function(check_run code_var out_var)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "COMMAND")
  execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY "${WORK}/cwd"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code TIMEOUT 60)
  set(${code_var} "${code}" PARENT_SCOPE)
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

# check_tree(<var> <dir>): every file and folder below dir, sorted.
function(check_tree var dir)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${dir}" "${dir}/*")
  list(SORT entries)
  set(${var} "${entries}" PARENT_SCOPE)
endfunction()

function(check_same_tree before dir what)
  check_tree(after "${dir}")
  if(NOT before STREQUAL after)
    set(added ${after})
    list(REMOVE_ITEM added ${before})
    check_fail("the game wrote into ${what} (${dir}): ${added}")
  endif()
endfunction()

# The menu entry: the keys a desktop needs, the icon and a command that exists.
# `bindir` resolves a plain command name.
function(check_desktop_entry file bindir icondir)
  file(STRINGS "${file}" lines ENCODING UTF-8)
  foreach(key "Type=Application" "Name=Dress Up" "Name[ko]=옷입히기" "Icon=dressup"
              "Categories=Game;KidsGame;" "Terminal=false")
    if(NOT key IN_LIST lines)
      check_fail("${file} has no line ${key}")
    endif()
  endforeach()
  list(FILTER lines INCLUDE REGEX "^Exec=")
  string(REGEX REPLACE "^Exec=\"?([^\"]*)\"?$" "\\1" command "${lines}")
  if(NOT IS_ABSOLUTE "${command}")
    set(command "${bindir}/${command}")
  endif()
  if(NOT EXISTS "${command}" OR IS_DIRECTORY "${command}")
    check_fail("${file}: ${lines} does not name the installed game (${command})")
  endif()
  file(GLOB icons "${icondir}/hicolor/*/apps/dressup.png")
  if(NOT icons)
    check_fail("no icon under ${icondir}/hicolor/*/apps/")
  endif()
  set(DESKTOP_COMMAND "${command}" PARENT_SCOPE)
endfunction()
