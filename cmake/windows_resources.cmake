# The Windows programs' resources. Every program of the build carries the manifest (the tests and
# benchmarks too, so that they meet file names and the display as the programs do); the shipped
# programs also carry the icon and the version that Explorer shows.
if(NOT WIN32)
  return()
endif()
enable_language(RC)

set(KOLMI_RESOURCE_FOLDER ${PROJECT_BINARY_DIR}/windows_resources)
set(KOLMI_RESOURCE_MANIFEST ${PROJECT_SOURCE_DIR}/assets/windows/kolmi.manifest)
set(KOLMI_RESOURCE_ICON ${APP_ICON_WINDOWS_FILE})

configure_file(${PROJECT_SOURCE_DIR}/assets/windows/manifest.rc.in
  ${KOLMI_RESOURCE_FOLDER}/manifest.rc @ONLY)
set_source_files_properties(${KOLMI_RESOURCE_FOLDER}/manifest.rc PROPERTIES
  OBJECT_DEPENDS ${KOLMI_RESOURCE_MANIFEST})
target_sources(kolmi_core INTERFACE ${KOLMI_RESOURCE_FOLDER}/manifest.rc)

# The shipped programs, each with what Explorer says it is.
set(KOLMI_SHIPPED_PROGRAMS
  "kolmi|kolmi, the catalog editor"
  "kolmi-catalog|Lists, shows, checks, repairs, exports and imports kolmi catalogs"
  "kolmi-layout|Lists, draws and writes the layout files of the kolmi button toolkit")
foreach(entry ${KOLMI_SHIPPED_PROGRAMS})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 KOLMI_RESOURCE_PROGRAM)
  list(GET fields 1 KOLMI_RESOURCE_DESCRIPTION)
  if(NOT TARGET ${KOLMI_RESOURCE_PROGRAM})
    continue()
  endif()
  set(KOLMI_RESOURCE_FILE ${KOLMI_RESOURCE_PROGRAM}.exe)
  set(resources ${KOLMI_RESOURCE_FOLDER}/${KOLMI_RESOURCE_PROGRAM}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/assets/windows/program.rc.in ${resources} @ONLY)
  set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS ${KOLMI_RESOURCE_ICON})
  target_sources(${KOLMI_RESOURCE_PROGRAM} PRIVATE ${resources})
  add_dependencies(${KOLMI_RESOURCE_PROGRAM} app_icon_files)
endforeach()
