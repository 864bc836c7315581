# What `cmake --install` puts where, and the Debian packages `cpack -G DEB`
# makes of it in the build folder:
#   component Runtime, package kcoord: the command kcoord, its man pages,
#     the message catalogues, README and license; nothing of Qt;
#   component Window, package kcoord-gui: the window kcoord-gui, its man
#     page, the desktop entry, icons and AppStream metadata; it reads the
#     catalogues of kcoord;
#   component Development, package kcoord-dev: the numerical core as static
#     libraries with their headers and the CMake package for
#     find_package(kcoord).
# The installed programs link the kcoord libraries statically and read no
# file of the source or build tree.
#
# A project that adds kcoord with add_subdirectory() gets none of this
# unless it asks for it with KCOORD_INSTALL: its own install and packages
# stay its own.
#
# Of a build without the programs (KCOORD_CORE_ONLY=ON) only kcoord-dev is
# packaged; its CMake package needs no library in either case.
option(KCOORD_INSTALL "Install rules and the Debian packages of kcoord" ${PROJECT_IS_TOP_LEVEL})
if(NOT KCOORD_INSTALL)
  return()
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KCOORD_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(KCOORD_APPSTREAM_ID io.github.kcoord.kcoord)
set(KCOORD_PACKAGE_MAINTAINER "the kcoord developers <kcoord@example.org>"
    CACHE STRING "Maintainer field of the Debian packages")
option(KCOORD_MAN_PAGES "Make the man pages from --help with help2man" ON)
find_program(GZIP_PROGRAM gzip REQUIRED)

# --- The release --------------------------------------------------------
# packaging/changelog (Debian's format) must begin with the version of
# project(); the date of that entry dates the AppStream release and the man
# pages, so that a build of one release makes the same files.
file(STRINGS "${KCOORD_PACKAGING_DIR}/changelog" changelog_lines)
list(GET changelog_lines 0 changelog_head)
if(NOT changelog_head MATCHES "^kcoord \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins \"${changelog_head}\": it needs an entry for "
                      "kcoord ${PROJECT_VERSION} first")
endif()
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .+  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(release_day ${CMAKE_MATCH_1})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} release_month)
    math(EXPR release_month "${release_month} + 1")
    set(release_year ${CMAKE_MATCH_3})
    break()
  endif()
endforeach()
if(NOT release_day OR release_month EQUAL 0)
  message(FATAL_ERROR "packaging/changelog: the first entry has no trailer line with its date")
endif()
math(EXPR release_date "${release_year} * 10000 + ${release_month} * 100 + ${release_day}")
string(REGEX REPLACE "^(....)(..)(..)$" "\\1-\\2-\\3" KCOORD_RELEASE_DATE ${release_date})
# Seconds from 1970 to that day (days from the civil date, proleptic
# Gregorian, March-based years), for SOURCE_DATE_EPOCH.
if(release_month LESS_EQUAL 2)
  math(EXPR march_year "${release_year} - 1")
  math(EXPR march_month "${release_month} + 9")
else()
  set(march_year ${release_year})
  math(EXPR march_month "${release_month} - 3")
endif()
math(EXPR KCOORD_RELEASE_EPOCH
     "(${march_year} * 365 + ${march_year} / 4 - ${march_year} / 100 + ${march_year} / 400
       + (153 * ${march_month} + 2) / 5 + ${release_day} - 1 - 719468) * 86400")

# --- The programs -------------------------------------------------------
# Each with its man page in its own component, so that the command comes
# without the window's Qt.
set(kcoord_programs)
set(kcoord_component Runtime)
set(kcoord-gui_component Window)
foreach(program kcoord kcoord-gui)
  if(TARGET ${program})
    list(APPEND kcoord_programs ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${${program}_component})
  endif()
endforeach()

# Man pages from the text --help prints, so that they never drift from it:
# man/PROGRAM.1.gz in English, man/ko/PROGRAM.1.gz from the Korean --help
# (help2man's own headings in Korean too, in a ko_KR.UTF-8 locale made for
# it in the build folder).
if(KCOORD_MAN_PAGES AND kcoord_programs)
  find_program(HELP2MAN_PROGRAM help2man)
  find_program(LOCALEDEF_PROGRAM localedef)
  if(NOT HELP2MAN_PROGRAM OR NOT LOCALEDEF_PROGRAM)
    message(FATAL_ERROR "The man pages need help2man and localedef (tools/setup.sh installs them); "
                        "or configure with -DKCOORD_MAN_PAGES=OFF")
  endif()
  set(kcoord_man_summary "convert CSV files and points between the Korean survey coordinate systems")
  set(kcoord-gui_man_summary "the kcoord coordinate calculator window")
  set(man_sections_en ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"")
  # help2man's Korean names EXAMPLES 폐제 (abolition): 예제 is meant.
  set(man_sections_ko ".SS \"종료 상태:\"" ".SH \"종료 상태\"" ".SH 폐제" ".SH 예제")
  set(man_locales "${PROJECT_BINARY_DIR}/locales")
  add_custom_command(
    OUTPUT "${man_locales}/ko_KR.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${man_locales}"
    COMMAND ${LOCALEDEF_PROGRAM} --inputfile=ko_KR --charmap=UTF-8 "${man_locales}/ko_KR.UTF-8"
    COMMENT "Making the ko_KR.UTF-8 locale help2man writes the Korean man page in"
    VERBATIM)
  set(man_pages)
  # kcoord_man_page(PROGRAM LANGUAGE INCLUDE [LOCALE]): man/[LANGUAGE/]PROGRAM.1.gz.
  function(kcoord_man_page program language include)
    set(page "${PROJECT_BINARY_DIR}/man/${program}.1")
    set(summary "${${program}_man_summary}")
    set(locale_arguments)
    set(depends)
    if(NOT language STREQUAL "en")
      set(page "${PROJECT_BINARY_DIR}/man/${language}/${program}.1")
      set(summary "")
      set(locale_arguments -DLOCALE=${ARGV3} -DLOCPATH=${man_locales})
      set(depends "${man_locales}/ko_KR.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES" kcoord_catalogues)
    endif()
    string(REPLACE ";" "|" sections "${man_sections_${language}}")
    get_filename_component(folder "${page}" DIRECTORY)
    add_custom_command(
      OUTPUT "${page}.gz"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
      COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN_PROGRAM} -DGZIP=${GZIP_PROGRAM}
              -DPROGRAM=$<TARGET_FILE:${program}> "-DSUMMARY=${summary}" "-DINCLUDE=${include}" -DPAGE=${page}
              -DEPOCH=${KCOORD_RELEASE_EPOCH} -DCATALOGUES=${KCOORD_CATALOGUE_DIR} ${locale_arguments}
              "-DSECTIONS=${sections}" -P "${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake"
      DEPENDS ${program} "${include}" "${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake" ${depends}
      COMMENT "Making the man page ${page}.gz from ${program} --help"
      VERBATIM)
    set(man_pages ${man_pages} "${page}.gz" PARENT_SCOPE)
  endfunction()
  foreach(program IN LISTS kcoord_programs)
    kcoord_man_page(${program} en "${KCOORD_PACKAGING_DIR}/${program}.h2m")
  endforeach()
  foreach(program IN LISTS kcoord_programs)
    kcoord_man_page(${program} ko "${KCOORD_PACKAGING_DIR}/${program}.ko.h2m" ko_KR.UTF-8)
  endforeach()
  add_custom_target(kcoord_man_pages ALL DEPENDS ${man_pages})
  foreach(program IN LISTS kcoord_programs)
    install(FILES "${PROJECT_BINARY_DIR}/man/${program}.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT ${${program}_component})
    install(FILES "${PROJECT_BINARY_DIR}/man/ko/${program}.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/ko/man1
            COMPONENT ${${program}_component})
  endforeach()
endif()

# --- The catalogues of the messages, in kcoord; the window reads them too --
foreach(language IN LISTS KCOORD_LANGUAGES)
  install(FILES "${KCOORD_CATALOGUE_DIR}/${language}/LC_MESSAGES/kcoord.mo"
          DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES COMPONENT Runtime)
endforeach()

# --- The window on the desktop ------------------------------------------
if(TARGET kcoord-gui)
  install(FILES "${KCOORD_PACKAGING_DIR}/kcoord-gui.desktop"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Window)
  # Drawn by src/ui/make_icon.py.
  foreach(size 16 32 48 64 128 256)
    install(FILES "${KCOORD_PACKAGING_DIR}/icons/kcoord-gui-${size}.png"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME kcoord-gui.png COMPONENT Window)
  endforeach()
  install(FILES "${KCOORD_PACKAGING_DIR}/icons/kcoord-gui.svg"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT Window)
  set(metainfo "${PROJECT_BINARY_DIR}/packaging/${KCOORD_APPSTREAM_ID}.metainfo.xml")
  configure_file("${KCOORD_PACKAGING_DIR}/kcoord.metainfo.xml.in" "${metainfo}" @ONLY)
  install(FILES "${metainfo}" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT Window)
endif()

# --- Documentation: README and license, and what Debian asks of every
# package's doc folder (copyright, changelog.gz) ---------------------------
set(changelog_gz "${PROJECT_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(
  OUTPUT "${changelog_gz}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/packaging"
  COMMAND ${CMAKE_COMMAND} -E copy "${KCOORD_PACKAGING_DIR}/changelog" "${PROJECT_BINARY_DIR}/packaging/changelog"
  COMMAND ${GZIP_PROGRAM} -9nf "${PROJECT_BINARY_DIR}/packaging/changelog"
  DEPENDS "${KCOORD_PACKAGING_DIR}/changelog"
  VERBATIM)
add_custom_target(kcoord_changelog ALL DEPENDS "${changelog_gz}")
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)
set(components Runtime Development)
set(packages kcoord kcoord-dev)
if(TARGET kcoord-gui)
  list(APPEND components Window)
  list(APPEND packages kcoord-gui)
endif()
foreach(component package IN ZIP_LISTS components packages)
  install(FILES "${KCOORD_PACKAGING_DIR}/copyright" "${changelog_gz}"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

# --- The numerical core as a CMake package ------------------------------
# kcoord::kcoord (the face, kcoord/kcoord.hpp, with the EPSG systems when
# the crs layer is built: it loads PROJ at run time) and the layers under it,
# kcoord::messages, kcoord::geodesy, kcoord::numtext, kcoord::conversion
# (and kcoord::crs): KCOORD_CORE_LAYERS of CMakeLists.txt; and the flags
# they carry, kcoord::floating_point; headers under include/kcoord/.
# Nothing of Qt, CLI11 or PROJ is in their interface.
set(kcoord_library_layers ${KCOORD_CORE_LAYERS})
set(kcoord_exported kcoord_floating_point)
set_target_properties(kcoord_floating_point PROPERTIES EXPORT_NAME floating_point)
set_target_properties(kcoord_face PROPERTIES EXPORT_NAME kcoord)
foreach(layer IN LISTS kcoord_library_layers)
  if(NOT layer STREQUAL "face")
    set_target_properties(kcoord_${layer} PROPERTIES EXPORT_NAME ${layer})
  endif()
  list(APPEND kcoord_exported kcoord_${layer})
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/src/${layer}/include/"
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
endforeach()
install(FILES "${KCOORD_GENERATED_INCLUDE_DIR}/kcoord/version.hpp"
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kcoord COMPONENT Development)
install(TARGETS ${kcoord_exported} EXPORT kcoordTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kcoord)
install(EXPORT kcoordTargets NAMESPACE kcoord:: DESTINATION ${config_dir} COMPONENT Development)
configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/kcoordConfig.cmake.in"
                              "${PROJECT_BINARY_DIR}/kcoordConfig.cmake" INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file("${PROJECT_BINARY_DIR}/kcoordConfigVersion.cmake"
                                 COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/kcoordConfig.cmake" "${PROJECT_BINARY_DIR}/kcoordConfigVersion.cmake"
        DESTINATION ${config_dir} COMPONENT Development)

# --- Debian packages ----------------------------------------------------
# kcoord_debian_dependency(TARGET OUTPUT_VARIABLE): the dependency on the
# shared library of the imported TARGET that its Debian package declares
# for it (its shlibs entry, e.g. "libproj25 (>= 9.1.1)"), as dpkg-shlibdeps
# takes it for a program linking the library. For a library kcoord loads
# at run time, which dpkg-shlibdeps does not see. Empty, with a warning,
# when no installed package holds the library; empty off Debian.
function(kcoord_debian_dependency target output_variable)
  set(${output_variable} "" PARENT_SCOPE)
  find_program(DPKG_QUERY_PROGRAM dpkg-query)
  if(NOT DPKG_QUERY_PROGRAM)
    return()
  endif()
  get_target_property(configurations ${target} IMPORTED_CONFIGURATIONS)
  set(suffix "")
  if(configurations)
    list(GET configurations 0 configuration)
    set(suffix "_${configuration}")
  endif()
  get_target_property(location ${target} IMPORTED_LOCATION${suffix})
  get_target_property(soname ${target} IMPORTED_SONAME${suffix})
  if(NOT location OR NOT soname MATCHES "^(.+)\\.so\\.([^/]+)$")
    message(WARNING "The package kcoord does not depend on ${target}: it has no library file with a soname")
    return()
  endif()
  # shlibs names libproj.so.25 "libproj 25".
  string(REGEX REPLACE "([][+.*?^$()|\\\\])" "\\\\\\1" shlibs_key "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
  file(REAL_PATH "${location}" library)
  execute_process(COMMAND ${DPKG_QUERY_PROGRAM} --search "${library}"
                  OUTPUT_VARIABLE owner ERROR_VARIABLE owner RESULT_VARIABLE result)
  if(result EQUAL 0 AND owner MATCHES "^([^ ,:]+(:[^ ,:]+)?): ")
    set(package "${CMAKE_MATCH_1}")
    execute_process(COMMAND ${DPKG_QUERY_PROGRAM} --control-show "${package}" shlibs
                    OUTPUT_VARIABLE shlibs ERROR_QUIET RESULT_VARIABLE result)
    if(result EQUAL 0 AND shlibs MATCHES "(^|\n)${shlibs_key} ([^\n]+)")
      set(${output_variable} "${CMAKE_MATCH_2}" PARENT_SCOPE)
      return()
    endif()
    set(owner "${package} declares no dependency for ${soname}")
  endif()
  string(STRIP "${owner}" owner)
  message(WARNING "The package kcoord does not depend on ${target} (${library}): ${owner}")
endfunction()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kcoord)
set(CPACK_PACKAGE_VENDOR "the kcoord developers")
set(CPACK_PACKAGE_CONTACT "${KCOORD_PACKAGE_MAINTAINER}")
# Each package's synopsis is the first line of its description; CPack would
# put project()'s description before both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Development)
if(kcoord_programs)
  list(PREPEND CPACK_COMPONENTS_ALL Runtime)
endif()
if(TARGET kcoord-gui)
  list(APPEND CPACK_COMPONENTS_ALL Window)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KCOORD_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME kcoord)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION science)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
if(TARGET kcoord_crs)
  kcoord_debian_dependency(PROJ::proj proj_dependency)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${proj_dependency}")
endif()
set(kcoord_description
    "A calculator for surveying and GIS work in Korea. It converts points between
geographic longitude and latitude, the three TM belts, the KATEC grid and the
UTM zones 52 and 51, on the Bessel 1841 or the WGS84 ellipsoid, with a
three-parameter Molodensky datum shift between the two.")
if(TARGET kcoord-gui)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS kcoord-gui)
endif()
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "coordinate calculator for the Korean survey grids - command line
${kcoord_description}
.
This package holds the command kcoord, which converts CSV files and single
points through the conversion of the calculator window (package kcoord-gui),
so that every number it prints is the number the window shows. It needs no
graphical library.")
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME kcoord-gui)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION science)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SHLIBDEPS ON)
# The window reads kcoord's catalogues (the reasons of a failed conversion
# in the user's language), so it needs the kcoord of its own build. It asks
# for 굴림, which a Korean font stands in for: without one its captions are
# empty boxes. Qt's translations name the buttons of its boxes (확인) in the
# user's language.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "kcoord (= ${PROJECT_VERSION}), fonts-nanum | fonts-noto-cjk | fonts-unfonts-core")
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION
    "coordinate calculator for the Korean survey grids - window
${kcoord_description}
.
This package holds kcoord-gui, the calculator window for one point at a
time, in Qt 6. The command kcoord (package kcoord) converts CSV files and
single points through the same conversion.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME kcoord-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "coordinate conversions of the Korean survey grids - C++ library
The numerical core of kcoord as static C++20 libraries for CMake's
find_package(kcoord): the ellipsoids and grid systems, the Transverse
Mercator series, the Molodensky datum shift, the number texts, and the
conversion of one point as the kcoord calculator makes it.")
include("${CMAKE_CURRENT_LIST_DIR}/PythonPackage.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/InstallWeb.cmake")
include(CPack)
