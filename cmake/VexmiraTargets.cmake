# Shared target helpers: warnings as errors, one static library per folder,
# GoogleTest executables discovered by ctest.

add_library(vexmira_warnings INTERFACE)
target_compile_options(vexmira_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough -Werror)

# vexmira_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Headers are included as "folder/file.h" relative to src/.
function(vexmira_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} vexmira_warnings)
endfunction()

find_package(GTest QUIET)
include(GoogleTest)

# Every test executable labelled `threads`: what the ThreadSanitizer run builds.
add_custom_target(vexmira_thread_tests)

# vexmira_test(NAME SOURCES ... [DEPS ...] [LABELS ...])
# Tests may include helpers as "support/file.h" relative to tests/.
function(vexmira_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main vexmira_warnings)
  set(properties ENVIRONMENT "VEXMIRA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if("threads" IN_LIST ARG_LABELS)
    add_dependencies(vexmira_thread_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
endfunction()
