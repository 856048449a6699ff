# pelorin_add_test_suites(<target> ENVIRONMENT <VAR=value>...)
#
# Registers one CTest test per GoogleTest suite of a test program: `<target>:<Suite>` runs the
# program with --gtest_filter=<Suite>.*. Each process pays for loading the program and its
# libraries (FFmpeg and Qt bring almost two hundred), so a process per suite rather than per test
# keeps the test run short on small machines while ctest still spreads the suites over the cores.
# The suites are listed after each build of the program.
function(pelorin_add_test_suites target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "TEST_TARGET=${target}"
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
      -D "TEST_ENVIRONMENT=${ARG_ENVIRONMENT}"
      -D "CTEST_FILE=${ctest_file}"
      -P ${PROJECT_SOURCE_DIR}/cmake/ListTestSuites.cmake
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
endfunction()
