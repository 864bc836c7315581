# `cpack -G DEB` of the built tree: the packages kcoord (the command, with
# nothing of Qt), kcoord-gui (the window, where it is built) and kcoord-dev
# with their control fields and files, packaged programs that run, and
# lintian without an error or a warning.
include("${CMAKE_CURRENT_LIST_DIR}/checks.cmake")

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
kcoord_run(output cpack -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${SCRATCH}")
kcoord_run(architecture dpkg --print-architecture)
string(STRIP "${architecture}" architecture)

function(expect_field deb field pattern)
  kcoord_deb_field(value "${deb}" ${field})
  if(NOT value MATCHES "${pattern}")
    kcoord_fail("${deb}: ${field} is [${value}], which does not match ${pattern}")
  endif()
endfunction()

# FIELD of DEB names no package matching PATTERN (a missing field names none).
function(expect_field_without deb field pattern)
  kcoord_deb_field(value "${deb}" ${field})
  if(value MATCHES "(^|[ ,|])(${pattern})")
    kcoord_fail("${deb}: ${field} is [${value}], which names ${CMAKE_MATCH_2}: it belongs to kcoord-gui")
  endif()
endfunction()

# expect_files(DEB PRESENT... [ABSENT patterns...])
function(expect_files deb)
  cmake_parse_arguments(PARSE_ARGV 1 files "" "" "PRESENT;ABSENT")
  kcoord_run(listing dpkg-deb --contents "${deb}")
  foreach(path IN LISTS files_PRESENT)
    if(NOT listing MATCHES " \\./${path}\n")
      kcoord_fail("${deb} holds no ${path}:\n${listing}")
    endif()
  endforeach()
  foreach(pattern IN LISTS files_ABSENT)
    if(listing MATCHES " \\./${pattern}")
      kcoord_fail("${deb} holds ${pattern}, which belongs to another package:\n${listing}")
    endif()
  endforeach()
  if(listing MATCHES " \\./(etc|opt|bin|lib|usr/local)/")
    kcoord_fail("${deb} installs outside /usr:\n${listing}")
  endif()
endfunction()

set(runtime "${SCRATCH}/kcoord_${VERSION}_${architecture}.deb")
set(window "${SCRATCH}/kcoord-gui_${VERSION}_${architecture}.deb")
set(development "${SCRATCH}/kcoord-dev_${VERSION}_${architecture}.deb")
set(debs runtime development)
if(GUI)
  list(APPEND debs window)
elseif(EXISTS "${window}")
  kcoord_fail("cpack made ${window} of a build without the window")
endif()
set(deb_files)
foreach(deb IN LISTS debs)
  list(APPEND deb_files "${${deb}}")
  if(NOT EXISTS "${${deb}}")
    kcoord_fail("cpack made no ${${deb}}:\n${output}")
  endif()
  expect_field("${${deb}}" Version "^${VERSION}$")
  expect_field("${${deb}}" Architecture "^${architecture}$")
  expect_field("${${deb}}" Maintainer "^[^<>]+ <[^<>@ ]+@[^<>@ ]+\\.[a-z]+>$")
  expect_field("${${deb}}" Description "^[a-z][^\n]+\n .+")
endforeach()

expect_field("${runtime}" Package "^kcoord$")
expect_field("${runtime}" Section "^science$")
# Named by the build: kcoord loads PROJ only when a run needs it, so
# dpkg-shlibdeps does not see it.
expect_field("${runtime}" Depends "(^|, )libproj[0-9]+ \\(>= [^)]+\\)(,|$)")
# Computed from the command's libraries: the C and C++ runtimes, no Qt.
foreach(library libc6 libstdc\\+\\+6)
  expect_field("${runtime}" Depends "(^|, )${library}( \\(>= [^)]+\\))?(,|$)")
endforeach()
set(window_packages "libqt6[^ ,|]*|qt6-[^ ,|]*|fonts-[^ ,|]*")
foreach(field Pre-Depends Depends Recommends)
  expect_field_without("${runtime}" ${field} "${window_packages}")
endforeach()
set(runtime_files usr/bin/kcoord usr/share/doc/kcoord/copyright usr/share/doc/kcoord/changelog.gz
    usr/share/doc/kcoord/README.md usr/share/doc/kcoord/LICENSE usr/share/locale/ko/LC_MESSAGES/kcoord.mo)
if(MAN_PAGES)
  list(APPEND runtime_files usr/share/man/man1/kcoord.1.gz usr/share/man/ko/man1/kcoord.1.gz)
endif()
expect_files("${runtime}" PRESENT ${runtime_files}
  ABSENT usr/include/ "usr/lib/[^\n]*\\.a\n" usr/lib/cmake/ usr/bin/kcoord-gui usr/share/applications/
         usr/share/icons/ usr/share/metainfo/ usr/share/man/man1/kcoord-gui usr/share/man/ko/man1/kcoord-gui)

if(GUI)
  expect_field("${window}" Package "^kcoord-gui$")
  expect_field("${window}" Section "^science$")
  # The catalogues it reads are kcoord's, of this very build.
  expect_field("${window}" Depends "(^|, )kcoord \\(= ${VERSION}\\)(,|$)")
  expect_field("${window}" Depends "(^|, )fonts-nanum \\| fonts-noto-cjk \\| fonts-unfonts-core(,|$)")
  # Computed from the window's libraries: Qt's, whose libqt6gui6 holds the
  # platform plugins the window needs.
  foreach(library libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6)
    expect_field("${window}" Depends "(^|, )${library}( \\(>= [^)]+\\))?(,|$)")
  endforeach()
  # Qt's Korean catalogue names the OK button of its boxes 확인.
  expect_field("${window}" Recommends "^qt6-translations-l10n$")
  set(window_files usr/bin/kcoord-gui usr/share/applications/kcoord-gui.desktop
      usr/share/metainfo/${APPSTREAM_ID}.metainfo.xml usr/share/icons/hicolor/256x256/apps/kcoord-gui.png
      usr/share/icons/hicolor/16x16/apps/kcoord-gui.png usr/share/icons/hicolor/scalable/apps/kcoord-gui.svg
      usr/share/doc/kcoord-gui/copyright usr/share/doc/kcoord-gui/changelog.gz)
  if(MAN_PAGES)
    list(APPEND window_files usr/share/man/man1/kcoord-gui.1.gz usr/share/man/ko/man1/kcoord-gui.1.gz)
  endif()
  expect_files("${window}" PRESENT ${window_files}
    ABSENT "usr/bin/kcoord\n" usr/share/locale/ usr/share/man/ko/man1/kcoord\\. usr/share/man/man1/kcoord\\.
           usr/include/ usr/lib/)
endif()

expect_field("${development}" Package "^kcoord-dev$")
expect_field("${development}" Section "^libdevel$")
expect_files("${development}"
  PRESENT usr/include/kcoord/version.hpp usr/include/kcoord/messages/message.hpp
          usr/include/kcoord/geodesy/reference_tables.hpp
          usr/include/kcoord/numtext/number_text.hpp usr/include/kcoord/conversion/pipeline.hpp
          usr/lib/libkcoord_messages.a usr/lib/libkcoord_geodesy.a usr/lib/libkcoord_numtext.a
          usr/lib/libkcoord_conversion.a usr/lib/cmake/kcoord/kcoordConfig.cmake usr/lib/cmake/kcoord/kcoordTargets.cmake
          usr/share/doc/kcoord-dev/copyright usr/share/doc/kcoord-dev/changelog.gz
  ABSENT usr/bin/ usr/share/man/)

# The packaged programs: stripped, and working from where the packages put them.
set(root "${SCRATCH}/root")
foreach(deb IN LISTS deb_files)
  kcoord_run(output dpkg-deb --extract "${deb}" "${root}")
endforeach()
file(GLOB programs "${root}/usr/bin/*")
foreach(program IN LISTS programs)
  kcoord_run(sections "${READELF}" --section-headers "${program}")
  if(sections MATCHES "\\.symtab|\\.debug_")
    kcoord_fail("${program} is not stripped")
  endif()
  get_filename_component(name "${program}" NAME)
  kcoord_expect_version("${program}" ${name})
endforeach()
kcoord_expect_conversion("${root}/usr/bin/kcoord")
kcoord_expect_epsg_conversion("${root}/usr/bin/kcoord")

# A build without man pages (KCOORD_MAN_PAGES=OFF) makes programs without
# them, which lintian names; every other tag still fails the test.
set(lintian_options)
if(NOT MAN_PAGES)
  set(lintian_options --suppress-tags no-manual-page)
endif()
kcoord_run(output lintian --fail-on error,warning ${lintian_options} ${deb_files})
message(STATUS "lintian:\n${output}")
