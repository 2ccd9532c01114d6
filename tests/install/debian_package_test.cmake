# The Debian package: cpack makes it, its control file names every runtime
# package the game needs, and the game extracted from it (dpkg -x) runs headless
# from there, writing only the progress file it is given.
set(TEST_NAME debian-package)
include("${CMAKE_CURRENT_LIST_DIR}/install_checks.cmake")

foreach(tool dpkg-deb dpkg)
  find_program(have_${tool} ${tool})
  if(NOT have_${tool})
    check_fail("${tool} is not installed (Debian's dpkg)")
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake"
                        -B "${WORK}/pack"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
file(GLOB debs "${WORK}/pack/dressup_${VERSION}_*.deb")
list(LENGTH debs count)
if(NOT code EQUAL 0 OR NOT count EQUAL 1)
  check_fail("cpack -G DEB failed (exit ${code}, ${count} packages): ${out}${err}")
endif()

execute_process(COMMAND "${have_dpkg-deb}" -f "${debs}" Package Version Section Depends
                OUTPUT_VARIABLE control RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  check_fail("dpkg-deb -f ${debs} failed")
endif()
string(REGEX MATCH "Depends: [^\n]*" depends "${control}")
foreach(needed "Package: dressup\n" "Version: ${VERSION}\n" "Section: games\n")
  string(FIND "${control}" "${needed}" at)
  if(at EQUAL -1)
    check_fail("the control file has no \"${needed}\": ${control}")
  endif()
endforeach()
foreach(package libsdl2-2.0 libpng16 libsdl2-ttf libsdl2-mixer libsqlite3 libgmp
                fonts-nanum)
  if(NOT depends MATCHES "[ ,]${package}")
    check_fail("the package does not depend on ${package}: ${depends}")
  endif()
endforeach()

set(root "${WORK}/root")
execute_process(COMMAND "${have_dpkg}" -x "${debs}" "${root}" RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  check_fail("dpkg -x ${debs} failed")
endif()
check_tree(top "${root}")
list(FILTER top EXCLUDE REGEX "^usr(/|$)")
if(top)
  check_fail("the package puts files outside /usr: ${top}")
endif()
check_exists("${root}/usr/share/dressup/res/icon.png"
             "${root}/usr/share/dressup/data/scenes/fight.json"
             "${root}/usr/share/doc/dressup/copyright")
check_desktop_entry("${root}/usr/share/applications/dressup.desktop" "${root}/usr/bin"
                    "${root}/usr/share/icons")

check_tree(extracted "${root}")
check_run(code out COMMAND "${DESKTOP_COMMAND}" --headless --prefs "${WORK}/p.sqlite3" --frames 3)
if(NOT code EQUAL 0)
  check_fail("the extracted game failed (exit ${code}): ${out}")
endif()
check_exists("${WORK}/p.sqlite3")
check_same_tree("${extracted}" "${root}" "the extracted package")
check_tree(cwd "${WORK}/cwd")
if(cwd)
  check_fail("the game wrote into its working folder: ${cwd}")
endif()
file(REMOVE_RECURSE "${WORK}")
