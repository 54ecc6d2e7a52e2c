# The program's icon for the desktop: tools/app_icon draws it from the art of assets/ as the
# icon theme's PNG files at 48, 128 and 256 pixels, as the Windows programs' icon file and as the
# window's icon, a source of the program, so the menus and the window show the same picture.
add_library(app_icon_lib STATIC ${PROJECT_SOURCE_DIR}/tools/app_icon/app_icon.cpp)
target_link_libraries(app_icon_lib PUBLIC icon_builder_lib)

add_executable(app_icon ${PROJECT_SOURCE_DIR}/tools/app_icon/main.cpp)
target_link_libraries(app_icon PRIVATE app_icon_lib PNG::PNG)

set(APP_ICON_FOLDER ${PROJECT_BINARY_DIR}/desktop_icons)
set(APP_ICON_PNGS ${APP_ICON_FOLDER}/kolmi-48.png ${APP_ICON_FOLDER}/kolmi-128.png
  ${APP_ICON_FOLDER}/kolmi-256.png)
set(APP_ICON_WINDOWS_FILE ${APP_ICON_FOLDER}/kolmi.ico)
set(WINDOW_ICON_SOURCE ${APP_ICON_FOLDER}/window_icon_pixels.cpp)
add_custom_command(
  OUTPUT ${APP_ICON_PNGS} ${APP_ICON_WINDOWS_FILE} ${WINDOW_ICON_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${APP_ICON_FOLDER}
  COMMAND app_icon ${PROJECT_SOURCE_DIR}/assets ${APP_ICON_FOLDER}
  DEPENDS app_icon ${PROJECT_SOURCE_DIR}/assets/palette.txt
    ${PROJECT_SOURCE_DIR}/assets/icons/06_cds.txt
  COMMENT "Drawing the program's desktop and window icon from assets/"
  VERBATIM)
add_custom_target(app_icon_files ALL DEPENDS ${APP_ICON_PNGS})
target_sources(kolmi_core PRIVATE ${WINDOW_ICON_SOURCE})

list(APPEND KOLMI_TEST_LIBRARIES app_icon_lib)
