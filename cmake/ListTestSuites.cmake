# Run after a test program is built (see TestSuites.cmake): lists its GoogleTest suites and writes
# CTEST_FILE, which adds one test per suite.
cmake_policy(SET CMP0057 NEW)
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}")
endif()

# Suite lines start in the first column and end with a dot ("Suite." or "Prefix/Suite/0.", with a
# comment after typed suites); test lines are indented.
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(processors 1)
    if(suite IN_LIST TEST_TIMED_SUITES)
      set(processors 2)
    endif()
    set(locks "")
    if(suite IN_LIST TEST_SIBLING_SUITES)
      set(locks "  RESOURCE_LOCK sibling_programs\n")
    endif()
    string(APPEND script
      "add_test([==[${TEST_TARGET}:${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${TEST_TARGET}:${suite}]==] PROPERTIES\n"
      "  WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]\n"
      "  PROCESSORS ${processors}\n"
      "${locks}"
      "  ENVIRONMENT [==[${TEST_ENVIRONMENT}]==])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
