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
if(KOLMI_TEST_SUPPORT)
  add_library(kolmi_test_support STATIC ${KOLMI_TEST_SUPPORT})
  target_link_libraries(kolmi_test_support PUBLIC kolmi_core GTest::gtest)
  target_compile_definitions(kolmi_test_support PRIVATE
    KOLMI_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KOLMI_BINARY_DIR="${PROJECT_BINARY_DIR}")
endif()

foreach(source ${KOLMI_TEST_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${KOLMI_TEST_LIBRARIES} kolmi_core GTest::gtest GTest::gtest_main)
  if(TARGET kolmi_test_support)
    target_link_libraries(${name} PRIVATE kolmi_test_support)
  endif()
  target_compile_definitions(${name} PRIVATE
    KOLMI_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KOLMI_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KOLMI_BINARY_DIR=${PROJECT_BINARY_DIR}")
endforeach()
