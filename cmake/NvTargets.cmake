# Helpers shared by every folder: one library per folder, warnings, sanitizers and tests.

set(NV_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wswitch-enum)

function(nv_apply_common target)
  target_compile_options(${target} PRIVATE ${NV_WARNINGS})
  if(NV_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# nv_library(<name> SOURCES <files...> DEPS <targets...>)
function(nv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  nv_apply_common(${name})
endfunction()

# nv_executable(<name> SOURCES <files...> DEPS <targets...>)
function(nv_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  nv_apply_common(${name})
  add_dependencies(${name} nv_assets)
endfunction()

# nv_test(<name> LABEL unit|integration|ui SOURCES <files...> DEPS <targets...>)
function(nv_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  nv_apply_common(${name})
  add_dependencies(${name} nv_assets)
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL}
    ENVIRONMENT "NORVANE_ASSETS=${NV_ASSET_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# nv_template_db(<name> <sql file>): builds <asset dir>/templates/<name> from SQL at build time.
function(nv_template_db name sql)
  set(out "${NV_ASSET_DIR}/templates/${name}")
  add_custom_command(OUTPUT "${out}"
    COMMAND nv-mkdb "${out}" "${sql}"
    DEPENDS nv-mkdb "${sql}"
    COMMENT "Building template database ${name}")
  string(REPLACE "." "_" tgt "nv_template_${name}")
  add_custom_target(${tgt} ALL DEPENDS "${out}")
  add_dependencies(${tgt} nv_assets)
endfunction()

# Adds every direct subfolder that has a CMakeLists.txt, so that sub-libraries of a folder can be
# added without touching the folder's own list.
function(nv_add_subfolders)
  file(GLOB children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(child ${children})
    get_filename_component(dir "${child}" DIRECTORY)
    add_subdirectory("${dir}")
  endforeach()
endfunction()
