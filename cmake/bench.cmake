# Every bench/*_bench.cpp is its own Google Benchmark program, built into build/bench/.
# They are not tests, and not part of the default build: `cmake --build build --target benchmarks`
# builds them and scripts/bench.sh builds and runs them.
if(KOLMI_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB KOLMI_BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*_bench.cpp)
  add_custom_target(benchmarks)
  # The benchmarks the Windows build leaves out, each with its reason.
  set(KOLMI_LINUX_ONLY_BENCHMARKS
    "idle_cpu_bench|reads a process's CPU from /proc and starts its own X server"
    "key_latency_bench|starts its own X server through POSIX calls"
    "catalog_bench|works on memory disks, which exist on Linux only"
    "present_bench|sets SDL's variables with POSIX calls, not ported yet"
    "record_list_bench|makes its folder with POSIX calls, not ported yet")
  foreach(source ${KOLMI_BENCH_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    if(WIN32 AND KOLMI_LINUX_ONLY_BENCHMARKS MATCHES "(^|;)${name}\\|")
      continue()
    endif()
    add_executable(${name} EXCLUDE_FROM_ALL ${source})
    # A benchmark without a main of its own gets the library's.
    target_link_libraries(${name} PRIVATE kolmi_core benchmark::benchmark benchmark::benchmark_main)
    # The window benchmarks start their private X servers with the tests' launcher.
    if(KOLMI_TESTS)
      target_link_libraries(${name} PRIVATE kolmi_test_support)
    endif()
    target_compile_definitions(${name} PRIVATE
      KOLMI_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KOLMI_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
    add_dependencies(benchmarks ${name})
  endforeach()
endif()
