# With -DKOLMI_FUZZ=ON and clang, every fuzz/*_fuzz.cpp is a libFuzzer target in build/fuzz/,
# linked with kolmi_core instrumented for coverage (the sanitizers are on for the whole build).
# The target fuzz_targets builds them all; scripts/test.sh runs each for a bounded time.
if(KOLMI_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KOLMI_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  target_compile_options(kolmi_core PRIVATE -fsanitize=fuzzer-no-link)
  file(GLOB KOLMI_FUZZ_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  add_custom_target(fuzz_targets)
  # Targets that run the editor read the icon file the build makes.
  add_dependencies(fuzz_targets icon_file)
  foreach(source ${KOLMI_FUZZ_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE kolmi_core)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    add_dependencies(fuzz_targets ${name})
  endforeach()
endif()
