# Every bench/*_bench.cpp is its own Google Benchmark program, built into build/bench/.
# They are not tests, and not part of the default build: `cmake --build build --target benchmarks`
# builds them and scripts/bench.sh builds and runs them.
if(KOLMI_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB KOLMI_BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*_bench.cpp)
  add_custom_target(benchmarks)
  # What the benchmarks need of the system, each file in its system's form; Linux's desktops are
  # started with the tests' X server launcher.
  file(GLOB KOLMI_BENCH_SUPPORT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  list(FILTER KOLMI_BENCH_SUPPORT EXCLUDE REGEX "_bench\\.cpp$")
  kolmi_keep_own_system_sources(KOLMI_BENCH_SUPPORT)
  add_library(kolmi_bench_support STATIC EXCLUDE_FROM_ALL ${KOLMI_BENCH_SUPPORT})
  target_link_libraries(kolmi_bench_support PUBLIC kolmi_core)
  if(KOLMI_TESTS AND NOT WIN32)
    target_link_libraries(kolmi_bench_support PUBLIC kolmi_test_support)
  endif()
  foreach(source ${KOLMI_BENCH_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} EXCLUDE_FROM_ALL ${source})
    # A benchmark without a main of its own gets the library's.
    target_link_libraries(${name} PRIVATE kolmi_bench_support benchmark::benchmark
      benchmark::benchmark_main)
    target_compile_definitions(${name} PRIVATE KOLMI_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      KOLMI_BINARY_DIR="${PROJECT_BINARY_DIR}" BENCH_EXECUTABLE_SUFFIX="${CMAKE_EXECUTABLE_SUFFIX}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
    add_dependencies(benchmarks ${name})
  endforeach()
endif()
