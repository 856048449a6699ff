# pelorin_add_test_suites(<target> ENVIRONMENT <VAR=value>... [TIMED_SUITES <Suite>...]
#                         [SIBLING_SUITES <Suite>...])
#
# Registers one CTest test per GoogleTest suite of a test program: `<target>:<Suite>` runs the
# program with --gtest_filter=<Suite>.*. Each process pays for loading the program and its
# libraries (FFmpeg and Qt bring almost two hundred), so a process per suite rather than per test
# keeps the test run short on small machines while ctest still spreads the suites over the cores.
# The suites are listed after each build of the program.
#
# The test command runs twice as many tests at once as there are cores, since most wait on
# timers, devices and child processes. TIMED_SUITES judge what a clock shows while the machine is
# busy (a sound device's latency, say): each claims the processors of two tests, so that fewer
# run beside it. SIBLING_SUITES start a stand-in of a sibling application, which the program finds
# running by its name among all the machine's processes: they run one at a time.
function(pelorin_add_test_suites target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT;TIMED_SUITES;SIBLING_SUITES" ${ARGN})
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "TEST_TARGET=${target}"
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
      -D "TEST_ENVIRONMENT=${ARG_ENVIRONMENT}"
      -D "TEST_TIMED_SUITES=${ARG_TIMED_SUITES}"
      -D "TEST_SIBLING_SUITES=${ARG_SIBLING_SUITES}"
      -D "CTEST_FILE=${ctest_file}"
      -P ${PROJECT_SOURCE_DIR}/cmake/ListTestSuites.cmake
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
endfunction()
