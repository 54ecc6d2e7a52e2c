# kolmi-editor-screen draws the editor screen into a PNG; the target editor_screen_png renews
# docs/screen.png with it.
add_executable(kolmi-editor-screen ${PROJECT_SOURCE_DIR}/tools/editor_screen/main.cpp)
# It reads the interface colours of the icon file as the layout tool does.
target_link_libraries(kolmi-editor-screen PRIVATE kolmi_layout_commands)

add_custom_target(editor_screen_png
  COMMAND kolmi-editor-screen ${PROJECT_BINARY_DIR}/Kolmi2.IMG ${PROJECT_SOURCE_DIR}/docs/screen.png
  DEPENDS kolmi-editor-screen icon_file
  COMMENT "Drawing the editor screen into docs/screen.png"
  VERBATIM)
