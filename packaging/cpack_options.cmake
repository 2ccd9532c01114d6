# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the Debian package's
# dependencies.
#
# Every runtime package the game needs is named, so installing the .deb with apt
# on a fresh Debian machine pulls all of them, including the fonts it draws
# its labels and stickers with and a library the linker may have left out of
# the executable. Where dpkg-shlibdeps is there, its versioned entries for the
# libraries the executable links are used instead of the bare names. It is run
# here on the one executable because CPack's own shlibdeps pass runs `file` on
# every packaged picture, which takes a minute.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(dressup_needs
    libsdl2-2.0-0 libpng16-16 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0
    libgmp10 libfontconfig1 fonts-nanum)

set(dressup_depends)
find_program(dressup_shlibdeps dpkg-shlibdeps)
file(READ "${CPACK_DRESSUP_EXECUTABLE_FILE}" dressup_executable)
string(STRIP "${dressup_executable}" dressup_executable)
if(dressup_shlibdeps AND EXISTS "${dressup_executable}")
  # dpkg-shlibdeps wants a debian/control in its working folder.
  string(RANDOM LENGTH 8 dressup_key)
  set(dressup_work "${CPACK_DRESSUP_WORK_DIR}/shlibdeps-${dressup_key}")
  file(WRITE "${dressup_work}/debian/control" "")
  execute_process(COMMAND "${dressup_shlibdeps}" -O "${dressup_executable}"
                  WORKING_DIRECTORY "${dressup_work}"
                  OUTPUT_VARIABLE dressup_out ERROR_VARIABLE dressup_err
                  RESULT_VARIABLE dressup_rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REMOVE_RECURSE "${dressup_work}")
  if(dressup_rc EQUAL 0 AND dressup_out MATCHES "^shlibs:Depends=(.+)$")
    set(dressup_depends "${CMAKE_MATCH_1}")
  else()
    message(WARNING "dressup: dpkg-shlibdeps failed, the package names its dependencies "
                    "unversioned: ${dressup_err}")
  endif()
endif()

foreach(package ${dressup_needs})
  if(NOT dressup_depends MATCHES "(^|, )${package}( |,|$)")
    if(dressup_depends)
      string(APPEND dressup_depends ", ")
    endif()
    string(APPEND dressup_depends "${package}")
  endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${dressup_depends}")
