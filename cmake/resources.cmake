# Packaged resources: every picture and sound of the game, made at build time
# from the sources under art/ by the dressup_art tool (librsvg + cairo), into
# ${CMAKE_BINARY_DIR}/res. One command per recipe; each writes a stamp and a
# depfile naming every source it read, so an unchanged build does nothing and a
# changed template re-draws only the groups that use it.
find_package(Threads REQUIRED)
pkg_check_modules(DRESSUP_ART_LIBS REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)

file(GLOB DRESSUP_ART_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/art/*.cpp)
add_executable(dressup_art ${DRESSUP_ART_TOOL_SOURCES} ${CMAKE_SOURCE_DIR}/src/platform/core/log.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/core/text_bound.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/system/regular_file.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/scene/picture_index.cpp ${CMAKE_SOURCE_DIR}/src/platform/video/resources.cpp
  ${CMAKE_SOURCE_DIR}/src/state/catalogue.cpp)
target_include_directories(dressup_art PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tools/art)
target_link_libraries(dressup_art PRIVATE PkgConfig::DRESSUP_ART_LIBS Threads::Threads)

set(DRESSUP_ART_DIR ${CMAKE_SOURCE_DIR}/art)
set(DRESSUP_RES_DIR ${CMAKE_BINARY_DIR}/res)
set(DRESSUP_ART_STAMPS ${CMAKE_BINARY_DIR}/art-stamps)
set(dressup_art_outputs)

file(GLOB DRESSUP_ART_RECIPES CONFIGURE_DEPENDS ${DRESSUP_ART_DIR}/recipes/*.recipe)
foreach(recipe ${DRESSUP_ART_RECIPES})
  get_filename_component(stem ${recipe} NAME_WE)
  set(stamp ${DRESSUP_ART_STAMPS}/${stem}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND dressup_art pictures ${DRESSUP_ART_DIR} ${recipe} ${DRESSUP_RES_DIR} ${stamp}
            ${DRESSUP_ART_STAMPS}/${stem}.d
    DEPENDS dressup_art ${recipe}
    DEPFILE ${DRESSUP_ART_STAMPS}/${stem}.d
    COMMENT "Drawing ${stem}"
    VERBATIM)
  list(APPEND dressup_art_outputs ${stamp})
endforeach()

add_custom_command(OUTPUT ${DRESSUP_ART_STAMPS}/sounds.stamp
  COMMAND dressup_art sounds ${DRESSUP_RES_DIR} ${DRESSUP_ART_STAMPS}/sounds.stamp
  DEPENDS dressup_art
  COMMENT "Synthesising music and click"
  VERBATIM)
list(APPEND dressup_art_outputs ${DRESSUP_ART_STAMPS}/sounds.stamp)

file(GLOB DRESSUP_LICENSES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSES/*)
foreach(notice ${DRESSUP_LICENSES})
  get_filename_component(name ${notice} NAME)
  add_custom_command(OUTPUT ${DRESSUP_RES_DIR}/licenses/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${notice} ${DRESSUP_RES_DIR}/licenses/${name}
    DEPENDS ${notice}
    VERBATIM)
  list(APPEND dressup_art_outputs ${DRESSUP_RES_DIR}/licenses/${name})
endforeach()

# Every picture's size, listed once all are drawn and again whenever one is.
add_custom_command(OUTPUT ${DRESSUP_RES_DIR}/sizes.txt
  COMMAND dressup_art sizes ${DRESSUP_RES_DIR}
  DEPENDS dressup_art ${dressup_art_outputs}
  COMMENT "Listing the picture sizes"
  VERBATIM)

add_custom_target(resources ALL DEPENDS ${dressup_art_outputs} ${DRESSUP_RES_DIR}/sizes.txt)

# Review pictures of the whole wardrobe: build/sheets/*.png.
add_custom_target(contact-sheets
  COMMAND dressup_art sheets ${DRESSUP_ART_DIR} ${DRESSUP_RES_DIR} ${CMAKE_BINARY_DIR}/sheets
  COMMENT "Writing contact sheets to ${CMAKE_BINARY_DIR}/sheets"
  VERBATIM)
add_dependencies(contact-sheets resources)
