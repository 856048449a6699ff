# Precompiled headers. Nearly every file includes the standard library, Qt, Boost and glog (and
# every test GoogleTest); parsing them again in each compiler run is a large part of the build.
# The libraries share one precompiled header and the test programs another, each compiled once.
#
# A precompiled header fits only compiler runs with the same language options and the same
# definitions of the macros its headers read. So the libraries' one is compiled with the
# libraries' flags and the tests' one with the tests' -O0, and each owner links only the targets
# it names (their definitions are Qt's, glog's, Boost's and GoogleTest's). A target starts from
# it only when it links all of those too, which leaves out the few libraries that use no Qt.
# Every target of the project is considered, whichever way it was made.
option(PELORIN_PRECOMPILE_HEADERS "Compile the common system headers once into a precompiled header" ON)

# Clang takes the precompiled header alone: the header's path on the command line would keep
# the compiler cache from serving a file compiled in another checkout.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
endif()

# The headers worth it: included by many files, slow to parse, and stable. None may define
# objects or functions of its own: every file would compile them again (Boost's exception_ptr,
# which <boost/exception/all.hpp> brings, makes a fifth of a second of code in each).
set(PELORIN_COMMON_HEADERS
  <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstring> <deque> <filesystem> <fstream>
  <functional> <limits> <map> <memory> <mutex> <optional> <set> <stdexcept> <string> <thread>
  <utility> <vector>
  <boost/container/small_vector.hpp> <boost/exception/diagnostic_information.hpp>
  <boost/exception/info.hpp> <boost/function.hpp> <boost/intrusive_ptr.hpp>
  <boost/make_shared.hpp> <boost/rational.hpp> <boost/shared_ptr.hpp> <boost/throw_exception.hpp>
  <glog/logging.h>
  <QByteArray> <QColor> <QCoreApplication> <QDir> <QElapsedTimer> <QEvent> <QFile> <QFileInfo>
  <QImage> <QList> <QMap> <QObject> <QPainter> <QPixmap> <QPointer> <QRegularExpression> <QSet>
  <QString> <QStringList> <QThread> <QTimer> <QUrl>
  # The window's: most of its files include a few of these.
  <QAction> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QFrame> <QGraphicsObject>
  <QGraphicsScene> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QMouseEvent>
  <QPushButton> <QScrollArea> <QSlider> <QSpinBox> <QStackedWidget> <QTextDocument>
  <QToolButton> <QVBoxLayout> <QWidget>)
set(PELORIN_COMMON_HEADER_LIBS Qt5::Widgets glog::glog Boost::headers)
set(PELORIN_TEST_HEADERS ${PELORIN_COMMON_HEADERS}
  <gtest/gtest.h> <gmock/gmock.h> <QApplication> <QTemporaryDir>)
set(PELORIN_TEST_HEADER_LIBS ${PELORIN_COMMON_HEADER_LIBS} GTest::gtest GTest::gmock)

# pelorin_add_precompiled_header(<owner> HEADERS <headers...> LIBS <targets...>
#                                [OPTIONS <compile options...>])
# makes the target that compiles the precompiled header for pelorin_use_precompiled_header.
function(pelorin_add_precompiled_header owner)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS;OPTIONS" ${ARGN})
  if(NOT PELORIN_PRECOMPILE_HEADERS)
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${owner}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The owner of a precompiled header compiles nothing of its own.\n")
  add_library(${owner} OBJECT ${source})
  set_property(TARGET ${owner} PROPERTY AUTOMOC OFF)
  target_link_libraries(${owner} PRIVATE ${ARG_LIBS})
  set_property(TARGET ${owner} PROPERTY PELORIN_PRECOMPILED_HEADER_LIBS ${ARG_LIBS})
  target_compile_options(${owner} PRIVATE ${ARG_OPTIONS})
  get_target_property(options ${owner} COMPILE_OPTIONS)
  set_property(TARGET ${owner} PROPERTY PELORIN_PRECOMPILED_HEADER_OPTIONS "${options}")
  target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # No time stamps of the headers in the file: the compiler cache takes it.
    target_compile_options(${owner} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    # The precompiled header holds the folders of its build, so the compiler cache compares
    # this stand-in instead (CCACHE_PCH_EXTSUM), which is the same in every checkout. It needs
    # to say no more: the cache also reads the headers themselves, which the preprocessor
    # includes in place of the precompiled header.
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${owner}.dir/cmake_pch.hxx.pch.sum
      CONTENT "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}: ${ARG_HEADERS}\n")
  endif()
endfunction()

# pelorin_use_precompiled_header(<target> <owner>): the target's files start from the owner's
# precompiled header instead of the libraries' one (the test programs do, compiled with -O0).
function(pelorin_use_precompiled_header target owner)
  set_property(TARGET ${target} PROPERTY PELORIN_PRECOMPILED_HEADER ${owner})
endfunction()

# Once every target is made and linked: each target of the project that compiles C++ starts
# from its precompiled header (the libraries' one unless it names another) when it links every
# library the owner does and is compiled with the owner's options. Left out are the owners,
# targets with options of their own (an optimisation level, the fuzzer's instrumentation) or
# their own symbol visibility, and targets that have precompiled headers of their own.
function(_pelorin_attach_precompiled_headers)
  _pelorin_project_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(owner ${target} PELORIN_PRECOMPILED_HEADER)
    get_target_property(options ${target} COMPILE_OPTIONS)
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(owned ${target} PELORIN_PRECOMPILED_HEADER_LIBS)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR own OR reused OR owned OR visibility)
      continue()
    endif()
    if(NOT owner)
      set(owner library_precompiled_header)
    endif()
    get_target_property(owner_options ${owner} PELORIN_PRECOMPILED_HEADER_OPTIONS)
    if(NOT "${options}" STREQUAL "${owner_options}")
      continue()
    endif()
    _pelorin_linked_targets(${target} linked)
    get_target_property(needed ${owner} PELORIN_PRECOMPILED_HEADER_LIBS)
    set(links_all TRUE)
    foreach(library IN LISTS needed)
      if(NOT library IN_LIST linked)
        set(links_all FALSE)
      endif()
    endforeach()
    if(links_all)
      target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
  endforeach()
endfunction()
if(PELORIN_PRECOMPILE_HEADERS)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _pelorin_attach_precompiled_headers)
endif()

# The targets made in <directory> and the folders below it.
function(_pelorin_project_targets directory out)
  get_directory_property(targets DIRECTORY ${directory} BUILDSYSTEM_TARGETS)
  get_directory_property(subdirectories DIRECTORY ${directory} SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _pelorin_project_targets(${subdirectory} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every target that <target> links, directly or through other targets.
function(_pelorin_linked_targets target out)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libraries ${item} ${property})
      if(libraries)
        list(APPEND pending ${libraries})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
