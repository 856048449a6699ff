# The project's own libraries are shared: every test and benchmark links one copy of each
# instead of copying it in, and the archived types a library registers from its static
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

# pelorin_link_library_objects(<program>): once every target is made, the program links the
# objects of the project's libraries that it uses, directly or through others, in place of the
# shared libraries, with every other library they link. At start the
# loader then maps one binary of the project instead of dozens, and their calls and data among
# themselves are bound when the program is linked. The objects come in the order of the
# libraries' dependencies, a library after those it uses, so that the static initialisers run
# in the order the loader ran them; all of them are linked, as the loaded libraries were, so
# that the types a library registers from its initialisers are there. The tests and benchmarks
# keep linking the shared libraries.
function(pelorin_link_library_objects program)
  # A deferred call reads its arguments' variables when it runs: they are spelled out here.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _pelorin_link_library_objects ${program})")
endfunction()

function(_pelorin_link_library_objects program)
  set(_pelorin_visited "")
  set(_pelorin_objects "")
  set(_pelorin_external "")
  get_target_property(libraries ${program} LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    _pelorin_collect_objects(${library})
  endforeach()
  set_property(TARGET ${program} PROPERTY LINK_LIBRARIES ${_pelorin_external})
  target_sources(${program} PRIVATE ${_pelorin_objects})
  add_dependencies(${program} ${_pelorin_visited})
endfunction()

# Adds what <item> brings to the program to the lists of the caller: its objects after those of
# the libraries it uses, or the item itself when it is not one of the project's libraries.
function(_pelorin_collect_objects item)
  string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
  # Entries that tell which folder named the following ones.
  if(item MATCHES "^::@")
    return()
  endif()
  set(type "")
  set(imported FALSE)
  if(TARGET "${item}")
    get_target_property(type ${item} TYPE)
    get_target_property(imported ${item} IMPORTED)
  endif()
  if(imported OR NOT type MATCHES "^(SHARED_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY)$")
    if(NOT item IN_LIST _pelorin_external)
      list(APPEND _pelorin_external "${item}")
    endif()
    set(_pelorin_external ${_pelorin_external} PARENT_SCOPE)
    return()
  endif()
  if(item IN_LIST _pelorin_visited)
    return()
  endif()
  list(APPEND _pelorin_visited ${item})
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(used ${item} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(used ${item} LINK_LIBRARIES)
  endif()
  foreach(library IN LISTS used)
    if(library)
      _pelorin_collect_objects(${library})
    endif()
  endforeach()
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    list(APPEND _pelorin_objects "$<TARGET_OBJECTS:${item}>")
    # Objects of other targets that the library names among its sources.
    get_target_property(sources ${item} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<TARGET_OBJECTS:")
        list(APPEND _pelorin_objects "${source}")
      endif()
    endforeach()
  endif()
  set(_pelorin_visited ${_pelorin_visited} PARENT_SCOPE)
  set(_pelorin_objects ${_pelorin_objects} PARENT_SCOPE)
  set(_pelorin_external ${_pelorin_external} PARENT_SCOPE)
endfunction()

# pelorin_add_module(<name> [sources...]): one of our modules, a library that the project's code
# opens when it first needs it (Zanvel/Core/LateLibrary.h) instead of linking it, so that the
# program starts without the system libraries that the module links. Modules link no library of
# the project: what they share with their callers is in headers. They are built into one folder
# of the build tree and installed into the program's library folder; Zanvel/Core/ModuleFile.h
# finds them from either.
set(PELORIN_MODULE_DIR ${PROJECT_BINARY_DIR}/modules)
set(PELORIN_INSTALL_MODULEDIR ${PELORIN_INSTALL_LIBDIR}/modules)
function(pelorin_add_module name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PELORIN_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden)
  # A module names every library it uses, as the shared libraries do. It exports its entry
  # points alone, so that its code and data bind to its own, also in a test that has loaded the
  # library whose objects the module was made from: two copies of a global would be built and
  # destroyed twice at one address.
  if(CMAKE_SHARED_LINKER_FLAGS MATCHES "--no-undefined")
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  target_link_options(${name} PRIVATE LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/module-exports.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/module-exports.map)
  install(TARGETS ${name} LIBRARY DESTINATION ${PELORIN_INSTALL_MODULEDIR})
endfunction()
