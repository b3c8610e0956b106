# Helpers that keep every layer's CMakeLists.txt to a few lines.
#
# Layers are static libraries. Components register themselves with static
# registrars, so every layer is linked whole (WHOLE_ARCHIVE): otherwise the
# linker would drop object files that nothing names directly.

# What each layer may include besides its own folder: "folder: folders...".
# A file belongs to the longest folder listed that holds it, and so does an
# include ("engine/object/GameObject.h" is engine/object, "engine/log/Debug.h"
# is engine). A folder named on the right admits the listed folders inside it
# when the includer is outside them ("core: engine" admits engine/object), and
# only its unlisted rest when the includer is inside it. Includes of folders
# listed nowhere (the same folder, third-party headers) are not checked, and a
# folder listed here that does not exist yet is simply not scanned. A file may
# be listed too: it then follows its own line instead of its folder's. The
# build checks every include against this table (cmake/CheckLayers.cmake).
set(TOLVAN_LAYER_RULES
  "app: *"
  # game/, units/ and ui/ call each other where the game's parts do (the
  # track parts call the squad and the head labels, the squad calls the level
  # manager and its screens, the screens call the game flow and the camera);
  # they reach monetisation/ only through the bus or a callback.
  "game: units ui core engine"
  "units: game ui core engine"
  "ui: game units core engine"
  "monetisation: chain/api ui units game core engine"
  "chain/ui: chain/api protocol ui units game core engine"
  "chain/api: protocol core engine"
  "core: engine"
  "backend: protocol engine/json"
  # The wire records and their mapping, shared by the client and the back
  # end: JSON and the engine's one mapping helper for records only.
  "protocol: engine/json"
  "engine: engine/object engine/routine engine/assets engine/json"
  # Inside the engine: objects load templates and scenes through assets and
  # run routines; routines know their hosts only as a RoutineHost.
  "engine/object: engine/assets engine/routine engine/json engine"
  "engine/assets: engine/json engine"
  "engine/routine: engine"
  "engine/json: engine"
  # Files that still include a layer their folder may not, each with what
  # it includes. They leave this list as they move to seams: the boot and the
  # game flow start the ad, analytics and chain services; the main screen
  # asks the chain client whether a wallet is logged in and the network
  # helper whether a start may go ahead; the success screen hands a win to
  # the level-earnings entry.
  "game/Init.cpp: chain/api monetisation game units ui core engine"
  "game/GameMain.cpp: monetisation game units ui core engine"
  "ui/MainUI.cpp: chain/api monetisation game units ui core engine"
  "ui/SucceedUI.cpp: chain/api game units ui core engine"
)

function(tolvan_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers
    # GCC 12 reports these from inlined standard-library code in optimised
    # builds where nothing is wrong; they stay visible as warnings.
    -Wno-error=stringop-overflow -Wno-error=stringop-truncation -Wno-error=restrict
    -Wno-error=array-bounds)
  if(CMAKE_UNITY_BUILD)
    # A unity build includes every file into a batch, and GCC then takes the types of a file's
    # anonymous namespace for types of a header and warns about every class that uses one.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Precompiled headers: the heavy standard and JSON headers every file includes. A header
# serves only targets compiled with the same definitions, and the engine's libraries (SDL2)
# bring definitions of their own: targets on the engine share the header tolvan_engine builds,
# the few without it (the back end and the wire records) build their own.
set(TOLVAN_PCH_HEADERS <nlohmann/json.hpp> <string> <vector> <memory> <functional>
  <unordered_map> <map> <optional> <algorithm>)

# tolvan_pch(<target> [layer...]): the target's precompiled header, the layers being what it
# links. Marks the target TOLVAN_ON_ENGINE when it builds on the engine.
function(tolvan_pch target)
  tolvan_on_engine(on_engine ${target} ${ARGN})
  set_target_properties(${target} PROPERTIES TOLVAN_ON_ENGINE ${on_engine})
  if(on_engine AND NOT target STREQUAL "tolvan_engine")
    target_precompile_headers(${target} REUSE_FROM tolvan_engine)
  else()
    target_precompile_headers(${target} PRIVATE ${TOLVAN_PCH_HEADERS})
  endif()
endfunction()

# The test programs' precompiled header: the above, the test framework and the engine's object
# model, which every test file includes. tolvan_test_pch builds it for every test program on
# the engine.
function(tolvan_test_pch target)
  set(headers ${TOLVAN_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>
    "${CMAKE_SOURCE_DIR}/engine/object/GameObject.h" "${CMAKE_SOURCE_DIR}/tests/support/TestWorld.h")
  tolvan_on_engine(on_engine ${target} ${ARGN})
  if(NOT on_engine)
    target_precompile_headers(${target} PRIVATE ${headers})
    return()
  endif()
  if(NOT TARGET tolvan_test_pch)
    set(source ${CMAKE_BINARY_DIR}/tolvan_test_pch.cpp)
    file(WRITE ${source} "// Only builds the test programs' precompiled header.\n")
    add_library(tolvan_test_pch OBJECT ${source})
    target_link_libraries(tolvan_test_pch PRIVATE tolvan_engine GTest::gtest GTest::gmock)
    tolvan_test_definitions(tolvan_test_pch)
    tolvan_warnings(tolvan_test_pch)
    tolvan_sanitize(tolvan_test_pch)
    target_precompile_headers(tolvan_test_pch PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM tolvan_test_pch)
endfunction()

# Whether <target> is the engine or any of the layers is (or links it).
function(tolvan_on_engine out target)
  set(on_engine OFF)
  foreach(dep ${target} ${ARGN})
    set(dep_on_engine OFF)
    if(TARGET ${dep})
      get_target_property(library ${dep} TOLVAN_LAYER_LIBRARY)
      if(library)
        set(dep ${library})
      endif()
      get_target_property(dep_on_engine ${dep} TOLVAN_ON_ENGINE)
    endif()
    if(dep STREQUAL "tolvan_engine" OR dep_on_engine)
      set(on_engine ON)
    endif()
  endforeach()
  set(${out} ${on_engine} PARENT_SCOPE)
endfunction()

# What test files compile with: includes from the top folder, and where the tree and the build are.
function(tolvan_test_definitions target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE TOLVAN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TOLVAN_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

function(tolvan_sanitize target)
  if(TOLVAN_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    # Not position independent: the sanitizers' data is millions of pointers, which a position
    # independent program relocates at every start, and every test case is a start.
    target_link_options(${target} PRIVATE -fsanitize=address,undefined -no-pie)
  endif()
endfunction()

# Links each layer whole. A name that stands for a layer built into another
# library (tolvan_units is the gameplay library: its TOLVAN_LAYER_LIBRARY)
# links that library, so that each library appears once on the link line.
function(tolvan_link_layers target scope)
  set(libraries)
  foreach(dep ${ARGN})
    if(TARGET ${dep})
      get_target_property(library ${dep} TOLVAN_LAYER_LIBRARY)
      if(library)
        set(dep ${library})
      endif()
    endif()
    list(APPEND libraries ${dep})
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  foreach(library ${libraries})
    target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  endforeach()
endfunction()

# tolvan_layer(<name> DIR <folder>... [DEPS layer...] [LIBS third-party...])
# Builds every .cpp below the folders into the static library <name>.
function(tolvan_layer name)
  cmake_parse_arguments(L "" "" "DIR;DEPS;LIBS;EXCLUDE" ${ARGN})
  list(TRANSFORM L_DIR APPEND /*.cpp OUTPUT_VARIABLE patterns)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  foreach(ex ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  tolvan_link_layers(${name} PUBLIC ${L_DEPS})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
  tolvan_warnings(${name})
  tolvan_sanitize(${name})
  tolvan_pch(${name} ${L_DEPS})
endfunction()

# tolvan_program(<name> SOURCES ... [DEPS layer...] [LIBS ...] [TEST])
function(tolvan_program name)
  cmake_parse_arguments(P "TEST" "" "SOURCES;DEPS;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  tolvan_link_layers(${name} PRIVATE ${P_DEPS})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  tolvan_warnings(${name})
  tolvan_sanitize(${name})
  if(P_TEST)
    tolvan_test_pch(${name} ${P_DEPS})
  else()
    tolvan_pch(${name} ${P_DEPS})
  endif()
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
  tolvan_program(${name} TEST SOURCES ${sources} DEPS ${T_DEPS} LIBS ${T_LIBS} GTest::gtest GTest::gmock
    GTest::gtest_main)
  tolvan_test_definitions(${name})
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

# Checks every include of the layer folders against TOLVAN_LAYER_RULES as a
# part of the build (target tolvan_layer_check): an include of a layer not
# allowed fails the build, naming the file, the include and the rule. It
# reruns when a source file changes, and picks up new files and folders.
function(tolvan_layer_check)
  set(patterns)
  foreach(rule ${TOLVAN_LAYER_RULES})
    string(REGEX REPLACE ":.*" "" folder "${rule}")
    foreach(ext h hpp cpp cc)
      list(APPEND patterns ${CMAKE_SOURCE_DIR}/${folder}/*.${ext})
    endforeach()
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  set(stamp ${CMAKE_BINARY_DIR}/layer-check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DTOLVAN_CHECK_ROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake ${CMAKE_SOURCE_DIR}/cmake/TolvanLayers.cmake
    COMMENT "Checking the includes of every layer against cmake/TolvanLayers.cmake"
    VERBATIM)
  add_custom_target(tolvan_layer_check ALL DEPENDS ${stamp})
endfunction()
