# Included after the programs are defined (cmake/ goes in name order).
# What `cmake --install` puts under the prefix (and DESTDIR): the three programs, the icon file
# they find relative to their own folder, the desktop entry and its icons, the AppStream
# metainfo, the manual pages, the bash completions and the documentation.
include(GNUInstallDirs)

install(TARGETS kolmi kolmi-catalog kolmi-layout RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# platform/data_files.cpp looks for it in ../share/kolmi of the program's folder.
install(FILES ${ICON_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/kolmi)

set(KOLMI_APP_ID org.kolmi.kolmi)
install(FILES ${PROJECT_SOURCE_DIR}/data/${KOLMI_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${KOLMI_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(side 48 128 256)
  install(FILES ${APP_ICON_FOLDER}/kolmi-${side}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
    RENAME ${KOLMI_APP_ID}.png)
endforeach()

# Each program writes its own manual page (--manual-page) from the commands and options its
# command line holds and the prose of data/man/NAME.1.in, so that a new command or option
# reaches its page by itself. The pages are compressed, as the manual's readers expect of
# installed pages.
find_program(GZIP gzip)
set(MAN_FOLDER ${PROJECT_BINARY_DIR}/man)
set(MAN_PAGES)
if(GZIP AND NOT CMAKE_CROSSCOMPILING)
  foreach(program kolmi kolmi-catalog kolmi-layout)
    set(page ${MAN_FOLDER}/${program}.1)
    set(page_template ${PROJECT_SOURCE_DIR}/data/man/${program}.1.in)
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${MAN_FOLDER}
      COMMAND $<TARGET_FILE:${program}> --manual-page ${page_template} > ${page}
      COMMAND ${GZIP} -n -9 -f ${page}
      DEPENDS ${program} ${page_template}
      COMMENT "Writing the manual page ${program}(1)"
      VERBATIM)
    list(APPEND MAN_PAGES ${page}.gz)
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${MAN_PAGES})
  install(FILES ${MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "gzip is missing: no manual pages")
endif()

# One completion serves the three commands; bash loads it by the command's name.
foreach(program kolmi kolmi-catalog kolmi-layout)
  install(FILES ${PROJECT_SOURCE_DIR}/data/completions/kolmi
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()

file(GLOB KOLMI_GUIDES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/HACKING.md
  ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${KOLMI_GUIDES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The licences as copyright and the history as changelog.gz, where a Debian package has them.
set(DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${DEBIAN_CHANGELOG}
  COMMAND gzip -n -9 -c ${PROJECT_SOURCE_DIR}/data/debian/changelog > ${DEBIAN_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(debian_changelog ALL DEPENDS ${DEBIAN_CHANGELOG})
install(FILES ${DEBIAN_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
