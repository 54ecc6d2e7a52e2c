# kolmi-catalog: the command-line companion for bulk work on catalogs. Its commands live in a
# library of their own, which the tool, the tests and the fuzz targets link.
find_path(CSV_INCLUDE_DIR csv.h REQUIRED)
find_library(CSV_LIBRARY csv REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 CONFIG QUIET)

file(GLOB KOLMI_CATALOG_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/kolmi_catalog/*.cpp)
list(FILTER KOLMI_CATALOG_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
kolmi_keep_own_system_sources(KOLMI_CATALOG_SOURCES)
add_library(kolmi_catalog_lib STATIC ${KOLMI_CATALOG_SOURCES})
target_include_directories(kolmi_catalog_lib PUBLIC ${CSV_INCLUDE_DIR})
target_link_libraries(kolmi_catalog_lib PUBLIC kolmi_core nlohmann_json::nlohmann_json ${CSV_LIBRARY})

add_executable(kolmi-catalog ${PROJECT_SOURCE_DIR}/tools/kolmi_catalog/main.cpp)
target_compile_definitions(kolmi-catalog PRIVATE KOLMI_VERSION="${PROJECT_VERSION}")
target_link_libraries(kolmi-catalog PRIVATE kolmi_catalog_lib)

list(APPEND KOLMI_TEST_LIBRARIES kolmi_catalog_lib)

# The benchmark and fuzz targets made from bench/ and fuzz/ link the tool's commands too.
foreach(target kolmi_catalog_bench catalog_check_fuzz catalog_import_fuzz)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE kolmi_catalog_lib)
  endif()
endforeach()
