# The heavy headers nearly every file of ours includes, compiled once per target.
option(LOWLIGHT_PCH "Precompile the common headers" ON)
set(LOWLIGHT_PCH_HEADERS <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <functional> <memory>
                         <string> <vector>)
function(lowlight_precompile target)
  if(LOWLIGHT_PCH)
    target_precompile_headers(${target} PRIVATE ${LOWLIGHT_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# lowlight_module(<name> SOURCES ... DEPS ...)
# Builds src/engine/<name> as the static library engine_<name>. Sources are relative
# to the calling folder; the include root is src/ so headers read "engine/core/X.h".
function(lowlight_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(engine_${name} STATIC ${ARG_SOURCES})
  target_include_directories(engine_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(engine_${name} PUBLIC ${ARG_DEPS} PRIVATE lowlight_warnings)
  lowlight_precompile(engine_${name})
endfunction()

# lowlight_test(<name> SOURCES ... DEPS ...)
# One GoogleTest binary per layer; cases are registered with CTest one by one.
function(lowlight_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gtest_main
                                        lowlight_warnings)
  lowlight_precompile(${name} <gtest/gtest.h>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "LOWLIGHT_ASSETS=${CMAKE_SOURCE_DIR}/assets")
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
