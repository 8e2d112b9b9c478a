# Test registration for a GoogleTest program, in one of two forms (zorv_add_gtests below):
# - every test case its own ctest test and its own process (gtest_discover_tests), the default;
# - with ZORV_TEST_GROUP set to N > 1, one ctest test per group of at most N consecutive cases of
#   one test suite, run in one process of the program. A program start costs a sanitized test
#   program about a second of processor time, more than most of its cases, so the sanitized run
#   groups its cases. A failing case is named in the group's output.
#
# The cases are listed when ctest reads its test list (as gtest_discover_tests' PRE_TEST mode
# does), so a program rebuilt with other cases needs no new configure step.
# cmake/GroupedTestsAdd.cmake lists the cases and adds the groups.

set(ZORV_TEST_GROUP 1 CACHE STRING "Test cases run in one process of their program (1: each case alone)")

function(zorv_add_gtests target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(ZORV_TEST_GROUP GREATER 1)
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_include.cmake")
    set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups_tests.cmake")
    math(EXPR group_timeout "${ARG_TIMEOUT} * ${ZORV_TEST_GROUP}")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"set(ZORV_GROUP_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])
set(ZORV_GROUP_SIZE ${ZORV_TEST_GROUP})
set(ZORV_GROUP_TIMEOUT ${group_timeout})
set(ZORV_GROUP_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])
set(ZORV_GROUP_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(ZORV_GROUP_CTEST_FILE [==[${ctest_file}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/GroupedTestsAdd.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}" TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()
