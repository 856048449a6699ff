# Archived types register with the object factory from static initialisers. A static library
# member that nothing references is left out by the linker, and its registration with it, so
# executables that may create types only by archive name take the registering libraries whole.
function(pelorin_keep_registrations target)
  foreach(library logic)
    add_dependencies(${target} ${library})
    target_link_options(${target} PRIVATE
      "LINKER:--whole-archive" "$<TARGET_FILE:${library}>" "LINKER:--no-whole-archive")
  endforeach()
endfunction()
