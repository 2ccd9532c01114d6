# Run while installing (from cmake/install.cmake): writes the menu entry with the
# installed executable's path and puts the icon in the hicolor folder of its size.
# Expects DRESSUP_PACKAGING_DIR, DRESSUP_ICON, DRESSUP_STAGE_DIR, DRESSUP_BINDIR and
# DRESSUP_DATAROOTDIR; CMAKE_INSTALL_PREFIX is the prefix being installed to
# (/usr when CPack packs), and file(INSTALL) adds DESTDIR.
foreach(dir BINDIR DATAROOTDIR)
  if(IS_ABSOLUTE "${DRESSUP_${dir}}")
    set(dressup_${dir} "${DRESSUP_${dir}}")
  else()
    set(dressup_${dir} "${CMAKE_INSTALL_PREFIX}/${DRESSUP_${dir}}")
  endif()
endforeach()

# A plain command where the executable is on the usual search path, the full path
# for any other prefix, so the entry starts the game it was installed with.
if(dressup_BINDIR STREQUAL "/usr/bin" OR dressup_BINDIR STREQUAL "/usr/local/bin")
  set(DRESSUP_EXEC dressup)
else()
  set(DRESSUP_EXEC "${dressup_BINDIR}/dressup")
  if(DRESSUP_EXEC MATCHES "[\"`$\\]")
    # Characters that would need escaping twice in an Exec line: the entry falls
    # back to the search path rather than naming a wrong command.
    message(WARNING "dressup: the menu entry runs plain 'dressup' (${DRESSUP_EXEC} has quotes, "
                    "$, ` or \\)")
    set(DRESSUP_EXEC dressup)
  elseif(DRESSUP_EXEC MATCHES " ")
    set(DRESSUP_EXEC "\"${DRESSUP_EXEC}\"")
  endif()
endif()

# Installs into the same build folder at the same time (a test and a package) must
# not share a staging file.
string(MD5 dressup_stage_key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(dressup_stage "${DRESSUP_STAGE_DIR}/${dressup_stage_key}")
configure_file("${DRESSUP_PACKAGING_DIR}/dressup.desktop.in" "${dressup_stage}/dressup.desktop"
               @ONLY)
file(INSTALL "${dressup_stage}/dressup.desktop" DESTINATION "${dressup_DATAROOTDIR}/applications")

# The icon's size is in its PNG header: width at byte 16, height at byte 20.
if(NOT EXISTS "${DRESSUP_ICON}")
  message(FATAL_ERROR "dressup: no ${DRESSUP_ICON}; build the resources target first")
endif()
file(READ "${DRESSUP_ICON}" dressup_header LIMIT 24 HEX)
string(SUBSTRING "${dressup_header}" 32 8 dressup_w)
string(SUBSTRING "${dressup_header}" 40 8 dressup_h)
math(EXPR dressup_w "0x${dressup_w}")
math(EXPR dressup_h "0x${dressup_h}")
if(NOT dressup_header MATCHES "^89504e47" OR dressup_w LESS 16 OR NOT dressup_w EQUAL dressup_h)
  message(FATAL_ERROR "dressup: ${DRESSUP_ICON} is not a square PNG icon")
endif()
file(INSTALL "${DRESSUP_ICON}"
     DESTINATION "${dressup_DATAROOTDIR}/icons/hicolor/${dressup_w}x${dressup_h}/apps"
     RENAME dressup.png)
