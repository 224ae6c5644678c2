# Helpers that give every library of the project the same shape:
# one static library per folder, built from every .cpp in that folder.

function(lw_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# lw_library(<name> [DEPS lib...] [EXCLUDE file...])
# Creates lw_<name> from <name>/*.cpp. The project root is the include root,
# so headers are included as "toolkit/IniFile.h".
function(lw_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    # A folder that has no units yet still yields a library, so that
    # the others can name it.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/lw_${name}_empty.cpp)
    file(WRITE ${stub} "namespace lw { void lw_${name}_empty_unit() {} }\n")
    set(sources ${stub})
  endif()
  add_library(lw_${name} STATIC ${sources})
  target_include_directories(lw_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(lw_${name} PUBLIC ${ARG_DEPS})
  lw_warnings(lw_${name})
endfunction()

# lw_test(<name> [DEPS lib...]) builds tests/<name>/*.cpp into test_<name>.
function(lw_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    LW_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LW_BINARY_DIR="${PROJECT_BINARY_DIR}")
  lw_warnings(test_${name})
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LEDGERWICK_SEED=12345")
endfunction()
