# Helpers that keep every layer's CMakeLists.txt to a few lines.
#
# Layers are static libraries. Components register themselves with static
# registrars, so every layer is linked whole (WHOLE_ARCHIVE): otherwise the
# linker would drop object files that nothing names directly.

function(tolvan_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers
    # GCC 12 reports these from inlined standard-library code in optimised
    # builds where nothing is wrong; they stay visible as warnings.
    -Wno-error=stringop-overflow -Wno-error=stringop-truncation -Wno-error=restrict
    -Wno-error=array-bounds)
endfunction()

# Precompiled headers: the heavy standard and JSON headers every file includes.
function(tolvan_pch target)
  target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <string> <vector> <memory> <functional>
    <unordered_map> <map> <optional> <algorithm>)
endfunction()

function(tolvan_sanitize target)
  if(TOLVAN_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# tolvan_layer(<name> DIR <folder> [DEPS layer...] [LIBS third-party...])
# Builds every .cpp below <folder> into the static library <name>.
function(tolvan_layer name)
  cmake_parse_arguments(L "" "DIR" "DEPS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  foreach(ex ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(dep ${L_DEPS})
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
  target_link_libraries(${name} PUBLIC ${L_LIBS})
  tolvan_warnings(${name})
  tolvan_sanitize(${name})
  tolvan_pch(${name})
endfunction()

# tolvan_program(<name> SOURCES ... [DEPS layer...] [LIBS ...])
function(tolvan_program name)
  cmake_parse_arguments(P "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  foreach(dep ${P_DEPS})
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  tolvan_warnings(${name})
  tolvan_sanitize(${name})
  tolvan_pch(${name})
endfunction()

# tolvan_tests(<name> DIR <tests folder> DEPS layer... [LIBS ...] [LABELS ...] [FIXTURES ...]
#              [EXCLUDE file...])
# One test program per folder of tests; every TEST becomes a CTest case (needing the CTest
# fixtures named in FIXTURES).
function(tolvan_tests name)
  cmake_parse_arguments(T "" "DIR;TIMEOUT" "DEPS;LIBS;LABELS;FIXTURES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  foreach(excluded ${T_EXCLUDE})
    list(REMOVE_ITEM sources ${T_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    return()
  endif()
  tolvan_program(${name} SOURCES ${sources} DEPS ${T_DEPS} LIBS ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE TOLVAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TOLVAN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Test files all include the test framework and the engine's object model.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>
    "${CMAKE_SOURCE_DIR}/engine/object/GameObject.h" "${CMAKE_SOURCE_DIR}/tests/support/TestWorld.h")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Only properties with a value: the discovery drops empty list items, which would shift
  # every later property onto the wrong name.
  set(extra "")
  if(T_LABELS)
    list(APPEND extra LABELS "${T_LABELS}")
  endif()
  if(T_FIXTURES)
    list(APPEND extra FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} ${extra}
    ENVIRONMENT "TOLVAN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# tolvan_bench(<name> SOURCES ... DEPS layer...) or (<name> DIR <folder> DEPS ...)
function(tolvan_bench name)
  cmake_parse_arguments(B "" "DIR" "SOURCES;DEPS;LIBS" ${ARGN})
  if(B_DIR)
    file(GLOB_RECURSE B_SOURCES CONFIGURE_DEPENDS ${B_DIR}/*.cpp)
  endif()
  if(NOT B_SOURCES)
    return()
  endif()
  # Every benchmark program counts its heap allocations (bench/support/Allocations.h).
  list(APPEND B_SOURCES ${CMAKE_SOURCE_DIR}/bench/support/Allocations.cpp)
  tolvan_program(${name} SOURCES ${B_SOURCES} DEPS ${B_DEPS} LIBS ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE TOLVAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()
