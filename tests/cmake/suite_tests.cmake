# One ctest for each GoogleTest suite of a test program, run as `<program> --gtest_filter=<Suite>.*`.
# A test program under the sanitizers spends a second or more starting (its library's relocations), so
# one process for each test would cost more than the tests: a suite's tests share one start instead.
# Like gtest_discover_tests, the suites are listed once the program is built, and ctest reads the list.
#
#   vordane_suite_tests(<target> [TEST_FILTER <negative gtest filter>] [DISCOVERY_TIMEOUT <seconds>]
#                       [SPLIT <suite>...])
#
# TEST_FILTER holds only patterns to leave out ("-A.*:B.c"): they are left out of every suite's run too.
# The suites named after SPLIT, whose tests each take long, get a ctest for each test instead, started
# before the others, so that no one suite holds the run up at its end.
set(VORDANE_LIST_SUITES ${CMAKE_CURRENT_LIST_DIR}/list_suites.cmake)

function(vordane_suite_tests target)
  cmake_parse_arguments(arg "" "TEST_FILTER;DISCOVERY_TIMEOUT" "SPLIT" ${ARGN})
  if(arg_TEST_FILTER AND NOT arg_TEST_FILTER MATCHES "^-")
    message(FATAL_ERROR "vordane_suite_tests(${target}): TEST_FILTER must only leave tests out")
  endif()
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 120)
  endif()
  string(REPLACE ";" "," split "${arg_SPLIT}")  # one argument on the command line
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${list_file}
    COMMAND ${CMAKE_COMMAND} -D program=$<TARGET_FILE:${target}> -D filter=${arg_TEST_FILTER}
            -D timeout=${arg_DISCOVERY_TIMEOUT} -D split=${split} -D out=${list_file}
            -P ${VORDANE_LIST_SUITES}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${list_file}\")\n"
    "  include(\"${list_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
