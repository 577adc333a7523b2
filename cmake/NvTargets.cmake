# Helpers shared by every folder: one library per folder, warnings, sanitizers and tests.

set(NV_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wswitch-enum)

# Sanitizer flags beyond -fsanitize=address,undefined. Clang before 17 cannot emit the function
# sanitizer's prologue for coroutine frames ("Cannot represent a difference across sections").
set(NV_SANITIZE_EXTRA)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 17)
  list(APPEND NV_SANITIZE_EXTRA -fno-sanitize=function)
endif()

# Sanitizer options of every test program (harmless without sanitizers): LeakSanitizer skips
# only what the one suppressions file names, and UndefinedBehaviorSanitizer fails the test.
set(NV_SANITIZER_ENV
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

function(nv_apply_common target)
  target_compile_options(${target} PRIVATE ${NV_WARNINGS})
  if(NV_SANITIZE)
    # The instrumentation makes GCC 12 report uninitialised reads inside the standard library's
    # own headers (std::variant, std::regex) that the plain build does not.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined ${NV_SANITIZE_EXTRA} -fno-omit-frame-pointer
      -Wno-maybe-uninitialized)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# A warning in a test is often the fault the test misses, so tests build with warnings as errors.
# Not under the sanitizers (see above). Likewise -O3 (the Release build the benchmarks use) makes
# GCC 12 warn inside std::variant and std::string (uninitialised reads, overlapping memcpy) where
# -O2 sees nothing.
function(nv_tests_werror target)
  if(NOT NV_SANITIZE)
    target_compile_options(${target} PRIVATE -Werror)
    if(CMAKE_BUILD_TYPE STREQUAL "Release")
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized -Wno-restrict)
    endif()
  endif()
endfunction()

# Every library and executable of the project, for the layer check (see nv_write_target_graph).
set_property(GLOBAL PROPERTY NV_LIBRARIES "")
set_property(GLOBAL PROPERTY NV_EXECUTABLES "")

# nv_library(<name> SOURCES <files...> DEPS <targets...>)
function(nv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  nv_apply_common(${name})
  set_property(GLOBAL APPEND PROPERTY NV_LIBRARIES ${name})
endfunction()

# nv_interface_library(<name> DEPS <targets...>): a folder of headers only.
function(nv_interface_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY NV_LIBRARIES ${name})
endfunction()

# The library and executable targets of `dir` and its subfolders (recursively).
function(nv_collect_library_targets dir out)
  set(found "")
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$" OR type STREQUAL "EXECUTABLE")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    nv_collect_library_targets("${sub}" sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# One entry of the target graph.
function(nv_graph_entry target kind out)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH reldir "${PROJECT_SOURCE_DIR}" "${dir}")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    set(sources "")
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(sources ${target} SOURCES)
  endif()
  if(NOT links)
    set(links "")
  endif()
  if(NOT sources)
    set(sources "")
  endif()
  # Sources as given, relative to the folder (a glob gives absolute paths).
  set(relsources "")
  foreach(src ${sources})
    if(IS_ABSOLUTE "${src}")
      file(RELATIVE_PATH src "${dir}" "${src}")
    endif()
    list(APPEND relsources "${src}")
  endforeach()
  list(TRANSFORM links PREPEND "\"")
  list(TRANSFORM links APPEND "\"")
  list(JOIN links ", " links_json)
  list(TRANSFORM relsources PREPEND "\"")
  list(TRANSFORM relsources APPEND "\"")
  list(JOIN relsources ", " sources_json)
  set(${out} "  \"${target}\": { \"dir\": \"${reldir}\", \"kind\": \"${kind}\", \"sources\": [${sources_json}], \"links\": [${links_json}] }" PARENT_SCOPE)
endfunction()

# Writes <build>/nv-target-graph.json: each library's and executable's folder, sources and direct
# links, which scripts/check-layers compares with cmake/layers.txt, and as "unlisted" every other
# library or executable target of the project's folders, which nothing would check. Called once, after every
# production folder is added and before tests/, bench/ and fuzz/.
function(nv_write_target_graph)
  get_property(libraries GLOBAL PROPERTY NV_LIBRARIES)
  get_property(executables GLOBAL PROPERTY NV_EXECUTABLES)
  set(entries "")
  foreach(lib ${libraries})
    nv_graph_entry(${lib} library entry)
    list(APPEND entries "${entry}")
  endforeach()
  foreach(exe ${executables})
    nv_graph_entry(${exe} executable entry)
    list(APPEND entries "${entry}")
  endforeach()
  nv_collect_library_targets("${PROJECT_SOURCE_DIR}" all)
  foreach(t ${all})
    if(NOT t IN_LIST libraries AND NOT t IN_LIST executables)
      nv_graph_entry(${t} unlisted entry)
      list(APPEND entries "${entry}")
    endif()
  endforeach()
  list(JOIN entries ",\n" body)
  file(WRITE "${CMAKE_BINARY_DIR}/nv-target-graph.json" "{\n${body}\n}\n")
endfunction()

# nv_executable(<name> SOURCES <files...> DEPS <targets...>)
function(nv_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  nv_apply_common(${name})
  add_dependencies(${name} nv_assets)
  set_property(GLOBAL APPEND PROPERTY NV_EXECUTABLES ${name})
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
  nv_tests_werror(${name})
  add_dependencies(${name} nv_assets)
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 60)
  # The environment is set once the tests are discovered: a list given in gtest_discover_tests'
  # PROPERTIES would be split into separate properties.
  set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${env_file}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[NORVANE_ASSETS=${NV_ASSET_DIR};${NV_SANITIZER_ENV}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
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

# nv_test_library(<name> SOURCES <files...> DEPS <targets...>): test support under tests/. Not
# one of the project's libraries: it is added after the target graph is written, so the layer
# check never sees it, and no production library may link it.
function(nv_test_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  nv_apply_common(${name})
  nv_tests_werror(${name})
endfunction()
