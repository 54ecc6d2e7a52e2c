# The icon file: tools/icon_builder lays the art of assets/ into its picture and writes
# build/Kolmi2.IMG, again whenever the art or the builder changes.
file(GLOB ICON_BUILDER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/icon_builder/*.cpp)
list(FILTER ICON_BUILDER_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(icon_builder_lib STATIC ${ICON_BUILDER_SOURCES})
target_include_directories(icon_builder_lib PUBLIC ${PROJECT_SOURCE_DIR})

add_executable(icon_builder ${PROJECT_SOURCE_DIR}/tools/icon_builder/main.cpp)
target_link_libraries(icon_builder PRIVATE icon_builder_lib)

file(GLOB_RECURSE ICON_ART CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*.txt)
set(ICON_FILE ${PROJECT_BINARY_DIR}/Kolmi2.IMG)
add_custom_command(
  OUTPUT ${ICON_FILE}
  COMMAND icon_builder ${PROJECT_SOURCE_DIR}/assets ${ICON_FILE}
  DEPENDS icon_builder ${ICON_ART}
  COMMENT "Building the icon file Kolmi2.IMG from assets/"
  VERBATIM)
add_custom_target(icon_file ALL DEPENDS ${ICON_FILE})

# The tests read the art and the icon file as the builder does.
list(APPEND KOLMI_TEST_LIBRARIES icon_builder_lib)
