# Fails when the program, as the loader starts it, needs a library whose name matches UNWANTED
# (a regular expression), or one that cannot be found.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE needed RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "[^\n\t ]*(${UNWANTED}|not found)[^\n]*" unwanted "${needed}")
if(unwanted)
  message(FATAL_ERROR "The program needs at start: ${unwanted}")
endif()
