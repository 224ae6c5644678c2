# Helpers that give every library of the project the same shape: a static
# library from an explicit list of sources, with the libraries it may use.
# The layers and what each may include are in ARCHITECTURE.md;
# scripts/check-layers.sh checks the includes.

option(LW_WERROR "Treat compiler warnings as errors (CI and the project's scripts turn it on)" OFF)
option(LW_UNITY "Compile each library's units in batches (quicker builds); OFF compiles every unit alone" ON)

function(lw_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports out-of-bounds and overlapping copies inside libstdc++'s
    # own string code once it inlines it (GCC bugs 105329, 105651); they say
    # nothing about our code.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  if(LW_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# lw_library(<name> SOURCES file... [ALONE file...] [DEPS lib...])
# Creates lw_<name> from the sources (relative to the calling folder). The
# project root is the include root, so headers are included as
# "toolkit/core/IniFiles.h". The units named ALONE are compiled on their own,
# never batched with the others: each defines a file-local name that another
# unit of the library (or a header) defines too (scripts/check-unity.py).
function(lw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;ALONE;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A library that has no units yet still exists, so that others can name it.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/lw_${name}_empty.cpp)
    file(WRITE ${stub} "namespace lw { void lw_${name}_empty_unit() {} }\n")
    set(ARG_SOURCES ${stub})
  endif()
  add_library(lw_${name} STATIC ${ARG_SOURCES})
  # A library's units are compiled together, a few at a time: the headers
  # they share are read and their inline code made once per batch.
  set_target_properties(lw_${name} PROPERTIES UNITY_BUILD ${LW_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  if(ARG_ALONE)
    set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  target_include_directories(lw_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(lw_${name} PUBLIC ${ARG_DEPS})
  lw_warnings(lw_${name})
endfunction()

# lw_test(<name> DEPS lib... [DIRS folder...]) builds tests/<name>/*.cpp (and
# the tests of the other folders named) into test_<name>, which links only
# the libraries named (its layer and those below).
function(lw_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;DIRS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS name ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  set_target_properties(test_${name} PROPERTIES UNITY_BUILD ${LW_UNITY} UNITY_BUILD_BATCH_SIZE 8)
  # lw_test_support (tests/CMakeLists.txt) brings the test framework,
  # LW_SOURCE_DIR and LW_BINARY_DIR, -O1 and the framework's precompiled
  # header, which is made once for all programs: one per program cost more
  # to make than it saved.
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} lw_test_support GTest::gtest_main)
  target_precompile_headers(test_${name} REUSE_FROM lw_test_support)
  lw_warnings(test_${name})
  # A fixture of a file-local namespace is no fault when its unit is batched.
  target_compile_options(test_${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LEDGERWICK_SEED=12345")
endfunction()
