# The heavy headers nearly every file of ours includes, precompiled once for the whole
# tree: every target of one header set reuses the same precompiled header (building one
# per target cost a fifth of the build). The targets share the flags a precompiled header
# depends on (the build type's, the sanitizers'); what differs between them (their own
# definitions, include folders) is nothing these headers read.
option(LOWLIGHT_PCH "Precompile the common headers" ON)
set(LOWLIGHT_PCH_HEADERS <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <functional> <memory>
                         <string> <vector>)
# lowlight_precompile(<target> [<extra header>...]): the common headers and the extra ones.
function(lowlight_precompile target)
  if(NOT LOWLIGHT_PCH)
    return()
  endif()
  string(MAKE_C_IDENTIFIER "${ARGN}" key)
  set(pch lowlight_pch${key})
  if(NOT TARGET ${pch})
    set(source ${CMAKE_BINARY_DIR}/lowlight_pch/${pch}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// the precompiled headers' own target\n")
    add_library(${pch} STATIC ${source})
    set_target_properties(${pch} PROPERTIES UNITY_BUILD OFF)
    target_link_libraries(${pch} PRIVATE lowlight_warnings)
    # A header's own library brings the flags its users compile with (GoogleTest's).
    if("${ARGN}" MATCHES "gtest")
      target_link_libraries(${pch} PRIVATE GTest::gtest)
    endif()
    target_precompile_headers(${pch} PRIVATE ${LOWLIGHT_PCH_HEADERS} ${ARGN})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# lowlight_include_root(<root> <folder>...): an include folder in the build tree that
# holds only the given folders of src/ (as links), so that a target that uses it sees
# those headers and no others: "engine/core/X.h" through a root holding "engine", and a
# game layer's "game/stage/X.h" through one holding "game/stage". The layers of src/ are
# kept apart this way: a header of a layer above is not found, whatever is included.
# Sets <root>_INCLUDE_ROOT in the caller.
function(lowlight_include_root root)
  set(dir ${CMAKE_BINARY_DIR}/include_roots/${root})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_SYMLINK ${dir}/${folder})
      get_filename_component(parent ${dir}/${folder} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${dir}/${folder} SYMBOLIC)
    endif()
  endforeach()
  set(${root}_INCLUDE_ROOT ${dir} PARENT_SCOPE)
endfunction()
lowlight_include_root(engine engine)

# lowlight_module(<name> SOURCES ... DEPS ...)
# Builds src/engine/<name> as the static library engine_<name>. Sources are relative
# to the calling folder; headers read "engine/core/X.h", through an include root that
# holds the engine alone (src/engine never sees src/game).
function(lowlight_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(engine_${name} STATIC ${ARG_SOURCES})
  target_include_directories(engine_${name} PUBLIC ${engine_INCLUDE_ROOT})
  target_link_libraries(engine_${name} PUBLIC ${ARG_DEPS} PRIVATE lowlight_warnings)
  lowlight_precompile(engine_${name})
endfunction()

# lowlight_test(<name> SOURCES ... DEPS ...)
# One GoogleTest binary per layer; cases are registered with CTest one by one.
# TIMEOUT <seconds> bounds each case: programs whose cases plant FIFOs give one, so that a
# reader that blocks fails its case instead of hanging the run.
function(lowlight_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  set(extra)
  if(ARG_TIMEOUT)
    set(extra TIMEOUT ${ARG_TIMEOUT})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gtest_main
                                        lowlight_warnings)
  lowlight_precompile(${name} <gtest/gtest.h>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "LOWLIGHT_ASSETS=${CMAKE_SOURCE_DIR}/assets" ${extra})
endfunction()

# lowlight_bench(<name> [COUNT_ALLOCATIONS] SOURCES ... DEPS ...)
# COUNT_ALLOCATIONS links the counting operator new of bench/support.
function(lowlight_bench name)
  cmake_parse_arguments(ARG "COUNT_ALLOCATIONS" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_COUNT_ALLOCATIONS)
    list(APPEND ARG_SOURCES ${CMAKE_SOURCE_DIR}/bench/support/AllocationCounter.cpp)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark lowlight_warnings)
  lowlight_precompile(${name})
endfunction()
