# The project's own libraries are shared: every test, benchmark and the program link one copy of
# each instead of copying it in, and the archived types a library registers from its static
# initialisers are there as soon as it is loaded. Everything runs from the build tree (CMake's
# build RPATH) and from an install: libraries go into lib/pelorin and find each other beside
# themselves, programs in bin find them one level up.
include(GNUInstallDirs)
set(PELORIN_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/pelorin)
set(CMAKE_INSTALL_RPATH "$ORIGIN;$ORIGIN/../${PELORIN_INSTALL_LIBDIR}")

# pelorin_add_library(<name> [sources...]): one of the project's libraries, installed.
function(pelorin_add_library name)
  add_library(${name} SHARED ${ARGN})
  install(TARGETS ${name} LIBRARY DESTINATION ${PELORIN_INSTALL_LIBDIR})
endfunction()
