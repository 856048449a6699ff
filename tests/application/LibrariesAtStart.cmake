# Fails when the program, as the loader starts it, needs a library that it loads only when it
# first uses it (SDL for the first audio device, libcrypto for the first download), one of the
# project's own libraries, whose objects it links instead, or a library that cannot be found.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE needed RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "[^\n\t ]*(libSDL2|libcrypto\\.so|/pelorin/|not found)[^\n]*" unwanted "${needed}")
if(unwanted)
  message(FATAL_ERROR "The program needs at start: ${unwanted}")
endif()
