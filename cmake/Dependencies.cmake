# The libraries each part needs, found once here for every folder. The core
# (geodesy, numtext, conversion) needs none. A part that is ON and lacks one
# stops the configure, naming the Debian package (tools/setup.sh installs
# them all) and the option that leaves the part out.

# kcoord_require(OPTION DEBIAN_PACKAGE PACKAGE [find_package arguments...])
macro(kcoord_require option debian_package package)
  find_package(${package} ${ARGN})
  if(NOT ${package}_FOUND)
    message(FATAL_ERROR
      "${option}=ON needs ${package} (Debian: ${debian_package}), which was not found. Install it "
      "(tools/setup.sh installs what kcoord needs), or configure with -D${option}=OFF; "
      "-DKCOORD_CORE_ONLY=ON builds the numerical core alone, which needs no library.")
  endif()
endmacro()

if(KCOORD_BUILD_CLI OR KCOORD_TESTS)
  # PROJ: loaded by the crs layer when a run needs it (its headers and the
  # soname of its library at build time), and an oracle of the tests.
  set(proj_needed_by KCOORD_BUILD_CLI)
  if(NOT KCOORD_BUILD_CLI)
    set(proj_needed_by KCOORD_BUILD_TESTS)
  endif()
  kcoord_require(${proj_needed_by} libproj-dev PROJ CONFIG)
endif()
if(KCOORD_BUILD_CLI)
  kcoord_require(KCOORD_BUILD_CLI libsqlite3-dev SQLite3)
  kcoord_require(KCOORD_BUILD_CLI libcli11-dev CLI11 CONFIG)
  find_package(Threads REQUIRED)
endif()
# Debian's interpreter, beside whose packages (pybind11, numpy, pyproj) the
# Python package is built, installed and tested; a python3 found first on
# PATH may not see them. Set before any find_package(Python3), which would
# otherwise settle on that one.
if(NOT Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python interpreter of the build and its tests")
endif()
if(KCOORD_BUILD_GUI)
  set(qt_components Widgets LinguistTools)
  if(KCOORD_TESTS)
    list(APPEND qt_components Test)
  endif()
  kcoord_require(KCOORD_BUILD_GUI "qt6-base-dev qt6-tools-dev qt6-l10n-tools" Qt6 6.4 COMPONENTS ${qt_components})
endif()
if(KCOORD_TESTS)
  kcoord_require(KCOORD_BUILD_TESTS "libgtest-dev libgmock-dev" GTest)
  kcoord_require(KCOORD_BUILD_TESTS libdouble-conversion-dev double-conversion CONFIG)
  kcoord_require(KCOORD_BUILD_TESTS python3 Python3 COMPONENTS Interpreter)
endif()
if(KCOORD_FUZZ)
  kcoord_require(KCOORD_FUZZ libdouble-conversion-dev double-conversion CONFIG)
endif()
