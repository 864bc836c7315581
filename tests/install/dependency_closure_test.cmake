# What installing a package pulls in, without a fresh root to install it
# into: every package its Depends and Pre-Depends name, and theirs in turn,
# as apt-cache resolves them from this machine's package lists (every
# alternative and every provider of a virtual package counted, so that the
# set holds whatever apt could choose). kcoord's set has nothing of Qt;
# kcoord-gui's, where the window is built, has Qt's libraries.
include("${CMAKE_CURRENT_LIST_DIR}/checks.cmake")

file(GLOB package_lists /var/lib/apt/lists/*_Packages*)
find_program(APT_CACHE_PROGRAM apt-cache)
if(NOT APT_CACHE_PROGRAM OR NOT package_lists)
  message("skipped: no apt package lists in /var/lib/apt/lists to resolve dependencies with; run apt-get update once")
  return()
endif()
file(MAKE_DIRECTORY "${SCRATCH}")
kcoord_run(architecture dpkg --print-architecture)
string(STRIP "${architecture}" architecture)

# The packages of this build, which apt does not know: name and file.
set(own_packages kcoord)
set(kcoord_deb "${DEBS}/kcoord_${VERSION}_${architecture}.deb")
if(GUI)
  list(APPEND own_packages kcoord-gui)
  set(kcoord-gui_deb "${DEBS}/kcoord-gui_${VERSION}_${architecture}.deb")
endif()
foreach(package IN LISTS own_packages)
  if(NOT EXISTS "${${package}_deb}")
    message(FATAL_ERROR "no ${${package}_deb} (the test install.debian_packages makes it)")
  endif()
endforeach()

# The packages the Pre-Depends and Depends of PACKAGE (one of this build)
# name, every alternative, without versions and architectures; a package of
# this build among them stands for those its own fields name.
function(named_packages output_variable package)
  set(names)
  foreach(field Pre-Depends Depends)
    kcoord_deb_field(value "${${package}_deb}" ${field})
    string(REGEX REPLACE "\\([^)]*\\)|:[a-z0-9]+" "" value "${value}")
    string(REGEX REPLACE "[ ,|]+" ";" value "${value}")
    foreach(name IN LISTS value)
      list(FIND own_packages "${name}" own)
      if(NOT own EQUAL -1)
        named_packages(own_names ${name})
        list(APPEND names ${own_names})
      elseif(NOT name STREQUAL "")
        list(APPEND names ${name})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${output_variable} "${names}" PARENT_SCOPE)
endfunction()

# Every package installing PACKAGE (one of this build) can pull in.
function(dependency_closure output_variable package)
  named_packages(names ${package})
  kcoord_run(tree ${APT_CACHE_PROGRAM} depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks
             --no-replaces --no-enhances ${names})
  # A package's own line starts at the margin, its dependencies are indented.
  string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" lines "${tree}")
  list(TRANSFORM lines REPLACE "^\n?<?([^>]+)>?$" "\\1")
  list(REMOVE_DUPLICATES lines)
  set(${output_variable} "${lines}" PARENT_SCOPE)
endfunction()

set(qt_packages "^(libqt6|qt6-)")
dependency_closure(command_closure kcoord)
set(command_qt "${command_closure}")
list(FILTER command_qt INCLUDE REGEX "${qt_packages}")
if(command_qt)
  kcoord_fail("installing kcoord can pull in Qt: ${command_qt}; all it can pull in: ${command_closure}")
endif()
list(LENGTH command_closure count)
message(STATUS "kcoord can pull in ${count} packages, none of Qt: ${command_closure}")

if(GUI)
  dependency_closure(window_closure kcoord-gui)
  set(window_qt "${window_closure}")
  list(FILTER window_qt INCLUDE REGEX "^libqt6widgets6")
  if(NOT window_qt)
    kcoord_fail("installing kcoord-gui pulls in no libqt6widgets6, which it links: ${window_closure}")
  endif()
endif()
