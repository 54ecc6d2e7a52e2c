# The small stroked font: tools/font_builder turns the Hershey font data of the system's
# hershey-fonts-data package into a glyph table that is compiled into kolmi_core.
set(KOLMI_HERSHEY_DIR /usr/share/hershey-fonts CACHE PATH "Folder of the Hershey .jhf font files")
set(KOLMI_FONT_SOURCES
  ${KOLMI_HERSHEY_DIR}/futural.jhf
  ${KOLMI_HERSHEY_DIR}/greeks.jhf
  ${KOLMI_HERSHEY_DIR}/mathlow.jhf)
foreach(jhf ${KOLMI_FONT_SOURCES})
  if(NOT EXISTS ${jhf})
    message(FATAL_ERROR "${jhf} is missing: install the hershey-fonts-data package (scripts/setup.sh)")
  endif()
endforeach()

add_executable(font_builder
  tools/font_builder/main.cpp
  tools/font_builder/hershey.cpp
  tools/font_builder/code_page.cpp)
target_include_directories(font_builder PRIVATE ${PROJECT_SOURCE_DIR})

set(KOLMI_FONT_TABLE ${PROJECT_BINARY_DIR}/generated/font_glyphs.cpp)
add_custom_command(
  OUTPUT ${KOLMI_FONT_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
  COMMAND font_builder ${KOLMI_FONT_SOURCES} ${KOLMI_FONT_TABLE}
  DEPENDS font_builder ${KOLMI_FONT_SOURCES}
  COMMENT "Converting the Hershey font data into the small font"
  VERBATIM)
target_sources(kolmi_core PRIVATE ${KOLMI_FONT_TABLE})

# The test sheet of every character in every size and direction, kept as docs/font-sheet.png:
#   cmake --build build --target font_sheet && build/font_sheet docs/font-sheet.png
add_executable(font_sheet tools/font_sheet/main.cpp)
target_link_libraries(font_sheet PRIVATE kolmi_core)
