# Fails when the program, as the loader starts it, needs one of FFmpeg's libraries.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE needed RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "lib(avcodec|avformat|avfilter|avutil|swscale|swresample|avdevice|postproc)[^ ]*" ffmpeg "${needed}")
if(ffmpeg)
  message(FATAL_ERROR "The program loads FFmpeg's libraries at start: ${ffmpeg}")
endif()
