# kolmi-catalog: the command-line companion for bulk work on catalogs. Its commands live in a
# library of their own, which the tool, the tests and the fuzz targets link.
# simdjson reads JSON at the speed of the disk, and tells where refused data stops being JSON;
# the tests read the exports back with nlohmann_json, a parser of another make. Workbooks are written with libxlsxwriter and read from their zip container (libzip)
# as a stream of XML (expat).
find_package(nlohmann_json REQUIRED)
find_package(simdjson REQUIRED)
find_package(CLI11 CONFIG QUIET)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SPREADSHEET_LIBS REQUIRED IMPORTED_TARGET xlsxwriter libzip expat)

file(GLOB KOLMI_CATALOG_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/kolmi_catalog/*.cpp
  ${PROJECT_SOURCE_DIR}/tools/kolmi_catalog/exchange/*.cpp
  ${PROJECT_SOURCE_DIR}/tools/kolmi_catalog/tree/*.cpp
  ${PROJECT_SOURCE_DIR}/tools/kolmi_catalog/versions/*.cpp)
list(FILTER KOLMI_CATALOG_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
kolmi_keep_own_system_sources(KOLMI_CATALOG_SOURCES)
add_library(kolmi_catalog_lib STATIC ${KOLMI_CATALOG_SOURCES})
target_link_libraries(kolmi_catalog_lib PUBLIC kolmi_core simdjson::simdjson
                                               PkgConfig::SPREADSHEET_LIBS)

add_executable(kolmi-catalog ${PROJECT_SOURCE_DIR}/tools/kolmi_catalog/main.cpp)
target_compile_definitions(kolmi-catalog PRIVATE KOLMI_VERSION="${PROJECT_VERSION}")
target_link_libraries(kolmi-catalog PRIVATE kolmi_catalog_lib)

list(APPEND KOLMI_TEST_LIBRARIES kolmi_catalog_lib nlohmann_json::nlohmann_json)

# The benchmark and fuzz targets made from bench/ and fuzz/ link the tool's commands too.
foreach(target kolmi_catalog_bench kolmi_catalog_tree_bench catalog_check_fuzz catalog_import_fuzz
               json_records_fuzz xlsx_parts_fuzz)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE kolmi_catalog_lib)
  endif()
endforeach()
# The workbook fuzz target packs its containers with the tests' own zip writer.
if(TARGET xlsx_parts_fuzz)
  find_package(ZLIB REQUIRED)
  target_sources(xlsx_parts_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/zip_container.cpp)
  target_link_libraries(xlsx_parts_fuzz PRIVATE ZLIB::ZLIB)
endif()
