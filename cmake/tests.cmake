# Every tests/*_test.cpp is its own GoogleTest program, so that the editor's globals start
# fresh for each group of tests. The parts of cmake/ included before this one may add the
# libraries of their tools to KOLMI_TEST_LIBRARIES for the tests to link.
if(NOT KOLMI_TESTS)
  return()
endif()
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB KOLMI_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*_test.cpp)
file(GLOB KOLMI_TEST_SUPPORT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
kolmi_keep_own_system_sources(KOLMI_TEST_SUPPORT)

# The folders as the test programs name them. A cross build's tests run under Wine, which shows
# the build machine's root as drive Z:; without the drive, a test working in a folder on C:
# would look for the build there.
set(KOLMI_TEST_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(KOLMI_TEST_BINARY_DIR ${PROJECT_BINARY_DIR})
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(KOLMI_TEST_SOURCE_DIR Z:${PROJECT_SOURCE_DIR})
  set(KOLMI_TEST_BINARY_DIR Z:${PROJECT_BINARY_DIR})
endif()
set(KOLMI_TEST_DEFINITIONS KOLMI_SOURCE_DIR="${KOLMI_TEST_SOURCE_DIR}"
  KOLMI_BINARY_DIR="${KOLMI_TEST_BINARY_DIR}" KOLMI_EXECUTABLE_SUFFIX="${CMAKE_EXECUTABLE_SUFFIX}")

# zlib packs the zip containers the tests build by hand.
find_package(ZLIB REQUIRED)
add_library(kolmi_test_support STATIC ${KOLMI_TEST_SUPPORT})
target_link_libraries(kolmi_test_support PUBLIC kolmi_core GTest::gtest ZLIB::ZLIB)
target_compile_definitions(kolmi_test_support PRIVATE ${KOLMI_TEST_DEFINITIONS})

# The test programs the Windows build leaves out, each with its reason: every test in them needs
# what only Linux has. The Windows suite prints the list it wrote into the build folder.
set(KOLMI_LINUX_ONLY_TESTS
  "install_test|installs into a Linux tree and checks its desktop files, manual pages and completions"
  "kolmi_catalog_clients_test|has pandas, openpyxl, LibreOffice and gnumeric, Linux programs, open and save the tool's exports"
  "kolmi_catalog_office_test|has LibreOffice, a Linux program, open and save the tool's exports"
  "kolmi_catalog_permissions_test|checks the POSIX owners, groups and mode bits of catalogs"
  "sdl_window_smoke_test|starts its own X server and sends the program POSIX signals"
  "sdl_window_picture_test|starts its own X server and reads the window back through Xlib")
if(WIN32)
  string(REPLACE ";" "\n" linux_only "${KOLMI_LINUX_ONLY_TESTS}")
  string(REPLACE "|" ": " linux_only "${linux_only}")
  file(WRITE ${PROJECT_BINARY_DIR}/linux_only_tests.txt "${linux_only}\n")
endif()

foreach(source ${KOLMI_TEST_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  if(WIN32 AND KOLMI_LINUX_ONLY_TESTS MATCHES "(^|;)${name}\\|")
    continue()
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${KOLMI_TEST_LIBRARIES} kolmi_core kolmi_test_support
    GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ${KOLMI_TEST_DEFINITIONS})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KOLMI_BINARY_DIR=${KOLMI_TEST_BINARY_DIR}")
endforeach()
