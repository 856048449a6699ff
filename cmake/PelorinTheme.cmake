# pelorin_add_theme(<target> <folder>): compiles a theme into <target> as Qt resources under
# ":/themes/<name>/", where <name> is the folder's name. The folder holds the style sheet
# "<name>.qss" and our own SVG pictures under images/<area>/. Every picture is there twice: as the
# SVG itself, drawn at any size, under the name ":/themes/<name>/images/<area>/<picture>.tsvg"
# that the program's own SVG icons and readers take (widgets/Theme), and rasterised at its own
# size into the theme's pixel form (the same path ending in ".tpix", theme-pixels.py), for the
# places that want a pixmap: its reader copies the pixels as they are, with nothing to decode. The
# PNG it is made from stays in the build folder, "theme_<name>/images/<area>/<picture>.png". The
# list of pictures follows the folder: a new picture needs a new configure, no edit. The resources
# are compiled in uncompressed: they are read while the first window comes up.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PELORIN_STORE_PNG ${CMAKE_CURRENT_LIST_DIR}/store-png.py)
set(PELORIN_THEME_PIXELS ${CMAKE_CURRENT_LIST_DIR}/theme-pixels.py)

# pelorin_rasterise_pixels(<svg> <png> <tpix>): makes <png> from <svg> at the SVG's own size, with
# rsvg-convert, and <tpix> from <png> (theme-pixels.py).
function(pelorin_rasterise_pixels svg png tpix)
  get_filename_component(png_folder ${png} DIRECTORY)
  add_custom_command(
    OUTPUT ${png} ${tpix}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${png_folder}
    COMMAND ${RSVG_CONVERT} --format png --output ${png} ${svg}
    COMMAND ${CMAKE_COMMAND} -E env PYTHONDONTWRITEBYTECODE=1
            ${Python3_EXECUTABLE} ${PELORIN_THEME_PIXELS} ${png} ${tpix}
    DEPENDS ${svg} ${PELORIN_THEME_PIXELS} ${PELORIN_STORE_PNG}
    VERBATIM)
endfunction()

function(pelorin_add_theme target folder)
  get_filename_component(name ${folder} NAME)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/theme_${name})
  file(GLOB_RECURSE pictures CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/images/*.svg)
  list(SORT pictures)
  set(entries "  <file alias=\"${name}.qss\">${folder}/${name}.qss</file>\n")
  set(rasters "")
  foreach(svg IN LISTS pictures)
    string(REGEX REPLACE "\\.svg$" ".png" png ${svg})
    string(REGEX REPLACE "\\.svg$" ".tpix" tpix ${svg})
    string(REGEX REPLACE "\\.svg$" ".tsvg" tsvg ${svg})
    pelorin_rasterise_pixels(${folder}/${svg} ${out}/${png} ${out}/${tpix})
    list(APPEND rasters ${out}/${tpix})
    string(APPEND entries "  <file alias=\"${tsvg}\">${folder}/${svg}</file>\n")
    string(APPEND entries "  <file alias=\"${tpix}\">${out}/${tpix}</file>\n")
  endforeach()
  # Written only when the list changes, so a configure alone recompiles nothing.
  file(GENERATE OUTPUT ${out}/theme_${name}.qrc
    CONTENT "<RCC><qresource prefix=\"/themes/${name}\">\n${entries}</qresource></RCC>\n")
  list(TRANSFORM pictures PREPEND ${folder}/)
  add_custom_command(
    OUTPUT ${out}/theme_${name}.cpp
    COMMAND Qt5::rcc --no-compress --name theme_${name} --output ${out}/theme_${name}.cpp ${out}/theme_${name}.qrc
    DEPENDS ${out}/theme_${name}.qrc ${folder}/${name}.qss ${pictures} ${rasters}
    COMMENT "Compiling the ${name} theme"
    VERBATIM)
  target_sources(${target} PRIVATE ${out}/theme_${name}.cpp)
  # Resource sources all define the same static tables, so each is compiled on its own.
  set_source_files_properties(${out}/theme_${name}.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
