# kolmi-layout: lists, draws and writes the layout definition files. Its commands live in a
# library of their own so that the tests run them in-process.
file(GLOB KOLMI_LAYOUT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/kolmi_layout/*.cpp)
list(FILTER KOLMI_LAYOUT_SOURCES EXCLUDE REGEX ".*/tools/kolmi_layout/main\\.cpp$")
add_library(kolmi_layout_commands STATIC ${KOLMI_LAYOUT_SOURCES})
target_link_libraries(kolmi_layout_commands PUBLIC kolmi_core)
target_compile_definitions(kolmi_layout_commands PRIVATE KOLMI_VERSION="${PROJECT_VERSION}")

add_executable(kolmi-layout ${PROJECT_SOURCE_DIR}/tools/kolmi_layout/main.cpp)
target_link_libraries(kolmi-layout PRIVATE kolmi_layout_commands)

list(APPEND KOLMI_TEST_LIBRARIES kolmi_layout_commands)

# The benchmark of the definition files writes its files with the tool's export.
if(TARGET layout_files_bench)
  target_link_libraries(layout_files_bench PRIVATE kolmi_layout_commands)
endif()
