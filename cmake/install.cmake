# Installing and packaging the game.
#
# `cmake --install build --prefix P` lays out, under P:
#   bin/dressup                                 the game
#   share/dressup/res, share/dressup/data       its resource root, which the game finds
#                                               from its own location as ../share/dressup
#   share/applications/dressup.desktop          the menu entry
#   share/icons/hicolor/NxN/apps/dressup.png    the icon (N read from res/icon.png)
#   share/doc/dressup/copyright, licenses/      the licence notices
# `cpack -G DEB` in the build folder makes dressup_<version>_<arch>.deb with the same
# layout under /usr; it depends on every runtime package the game needs, versioned
# by dpkg-shlibdeps where it can (packaging/cpack_options.cmake).
include(GNUInstallDirs)

# The game looks for its resources beside bin/ (../share/dressup); other layouts
# need --root or $DRESSUP_ROOT at run time.
cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_DATADIR BASE_DIRECTORY ${CMAKE_INSTALL_FULL_BINDIR}
           OUTPUT_VARIABLE dressup_data_from_bin)
if(NOT dressup_data_from_bin STREQUAL "../share")
  message(WARNING "dressup: with CMAKE_INSTALL_BINDIR=${CMAKE_INSTALL_BINDIR} and "
                  "CMAKE_INSTALL_DATADIR=${CMAKE_INSTALL_DATADIR} the installed game will not find "
                  "its resources by itself; start it with --root or DRESSUP_ROOT")
endif()

install(TARGETS dressup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/res/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dressup/res)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dressup/data)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/LICENSES/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/licenses)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The menu entry names the installed executable and the icon goes to the folder
# of its size, both only known when installing.
install(CODE "
  set(DRESSUP_PACKAGING_DIR \"${CMAKE_SOURCE_DIR}/packaging\")
  set(DRESSUP_ICON \"${CMAKE_BINARY_DIR}/res/icon.png\")
  set(DRESSUP_STAGE_DIR \"${CMAKE_BINARY_DIR}/packaging\")
  set(DRESSUP_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(DRESSUP_DATAROOTDIR \"${CMAKE_INSTALL_DATAROOTDIR}\")
  include(\"${CMAKE_SOURCE_DIR}/packaging/install_desktop.cmake\")
")

set(CPACK_PACKAGE_NAME dressup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "dressup developers")
set(CPACK_PACKAGE_CONTACT "dressup developers <dressup@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "paper-doll dress-up game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "paper-doll dress-up game
Dress a paper doll from 21 wardrobe categories, put her in front of a
background, decorate the picture with stickers and save it as a picture.
Labels in Korean or English; made for a portrait screen.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies: packaging/cpack_options.cmake, from the executable named here.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/cpack_options.cmake)
set(CPACK_DRESSUP_EXECUTABLE_FILE ${CMAKE_BINARY_DIR}/packaging/executable.txt)
set(CPACK_DRESSUP_WORK_DIR ${CMAKE_BINARY_DIR}/packaging)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/executable.txt CONTENT "$<TARGET_FILE:dressup>\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The art is already compressed PNG: a stronger compressor only costs time.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)

if(BUILD_TESTING)
  add_test(NAME install.tree
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DVERSION=${PROJECT_VERSION}
                   -P ${CMAKE_SOURCE_DIR}/tests/install/install_tree_test.cmake)
  set_tests_properties(install.tree PROPERTIES LABELS install TIMEOUT 300)
  add_test(NAME install.debian_package
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DVERSION=${PROJECT_VERSION}
                   -P ${CMAKE_SOURCE_DIR}/tests/install/debian_package_test.cmake)
  set_tests_properties(install.debian_package PROPERTIES LABELS package TIMEOUT 300)
endif()
