# karvo_add_test(NAME SOURCES src... LIBS lib... [THREADED])
# One GoogleTest executable; its cases become CTest tests. THREADED labels them "threaded":
# those are the tests the ThreadSanitizer build runs.
set(DAUBRIX_TEST_PREFIX "" CACHE STRING "Prefix of this build's test names")
option(DAUBRIX_THREADED_TESTS_ONLY "Register only the threaded tests" OFF)

function(karvo_add_test name)
  cmake_parse_arguments(ARG "THREADED" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  karvo_target_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  if(DAUBRIX_THREADED_TESTS_ONLY AND NOT ARG_THREADED)
    # Still a target, so that its CMakeLists can add to it, but neither built nor run here.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  set(_labels unit)
  if(ARG_THREADED)
    set(_labels threaded)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${DAUBRIX_TEST_PREFIX}"
    PROPERTIES LABELS "${_labels}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# karvo_add_bench(NAME SOURCES src... LIBS lib...)
function(karvo_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  karvo_target_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# karvo_add_fuzzer(NAME SOURCES src... LIBS lib...)
# The seed corpus is the folder "corpus" beside the target's CMakeLists.txt. Each target is also a
# CTest test that fuzzes for DAUBRIX_FUZZ_SECONDS, writing what it finds into the build tree.
set(DAUBRIX_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs as a test")

function(karvo_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  karvo_target_options(${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set(_found ${CMAKE_CURRENT_BINARY_DIR}/${name}.found)
  file(MAKE_DIRECTORY ${_found})
  add_test(NAME fuzz.${name}
    COMMAND ${name} -max_total_time=${DAUBRIX_FUZZ_SECONDS} -print_final_stats=1
            ${_found} ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
endfunction()

if(DAUBRIX_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(DAUBRIX_BENCH)
  find_package(benchmark REQUIRED)
endif()

# karvo_tree_path(TARGET NAME SOURCE|BUILD PATH)
# Defines NAME, for TARGET's code, as the absolute form of PATH, a path in the source tree or the
# build tree (generator expressions allowed). The path is compiled in relative to its tree and made
# absolute when the program runs (TreePaths.h), so that objects do not depend on where the
# checkout lies and a compiler cache serves every clone.
function(karvo_tree_path target name kind path)
  if(kind STREQUAL "SOURCE")
    file(RELATIVE_PATH _relative ${PROJECT_SOURCE_DIR} ${path})
    set(_value "TreePaths::Source(\"${_relative}\")")
  elseif(kind STREQUAL "BUILD")
    set(_value "TreePaths::Build(\"$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>\")")
  else()
    message(FATAL_ERROR "karvo_tree_path: SOURCE or BUILD, not ${kind}")
  endif()
  target_compile_definitions(${target} PRIVATE "${name}=${_value}")
  target_link_libraries(${target} PRIVATE tree_paths)
endfunction()
