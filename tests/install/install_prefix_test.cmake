# `cmake --install` of the built tree into a scratch prefix: every file in
# its place, programs that need nothing of the build tree, and a project of
# its own that finds the library with find_package(kcoord).
include("${CMAKE_CURRENT_LIST_DIR}/checks.cmake")

set(prefix "${SCRATCH}/prefix")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
kcoord_run(output ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")

set(expected
    bin/kcoord share/locale/ko/LC_MESSAGES/kcoord.mo
    share/doc/kcoord/README.md share/doc/kcoord/LICENSE
    share/doc/kcoord/copyright share/doc/kcoord/changelog.gz
    include/kcoord/version.hpp include/kcoord/messages/message.hpp
    include/kcoord/geodesy/transverse_mercator.hpp include/kcoord/numtext/number_text.hpp
    include/kcoord/conversion/pipeline.hpp include/kcoord/conversion/conversion_panel.hpp
    lib/libkcoord_messages.a lib/libkcoord_geodesy.a lib/libkcoord_numtext.a lib/libkcoord_conversion.a
    lib/cmake/kcoord/kcoordConfig.cmake lib/cmake/kcoord/kcoordConfigVersion.cmake)
set(programs kcoord)
if(GUI)
  list(APPEND programs kcoord-gui)
  list(APPEND expected bin/kcoord-gui share/applications/kcoord-gui.desktop
       share/metainfo/${APPSTREAM_ID}.metainfo.xml share/icons/hicolor/scalable/apps/kcoord-gui.svg)
endif()
if(MAN_PAGES)
  foreach(program IN LISTS programs)
    list(APPEND expected share/man/man1/${program}.1.gz share/man/ko/man1/${program}.1.gz)
  endforeach()
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${prefix}/${file}")
    kcoord_fail("cmake --install put no ${file} into the prefix")
  endif()
endforeach()

# The installed kcoord finds its catalogue beside it, in the prefix.
kcoord_run(help ${CMAKE_COMMAND} -E env --unset=KCOORD_LOCALEDIR --unset=LC_ALL --unset=LC_MESSAGES LANG=C.UTF-8
           LANGUAGE=ko "${prefix}/bin/kcoord" --help)
if(NOT help MATCHES "^사용법: kcoord ")
  kcoord_fail("the installed kcoord --help is not Korean under LANGUAGE=ko:\n${help}")
endif()

# Each PNG icon is as large as its folder says (width and height in the
# IHDR chunk, bytes 16 to 23).
if(GUI)
  foreach(size 16 32 48 64 128 256)
    set(icon "${prefix}/share/icons/hicolor/${size}x${size}/apps/kcoord-gui.png")
    file(READ "${icon}" header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING "${header}" 0 8 width)
    string(SUBSTRING "${header}" 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
      kcoord_fail("${icon} is ${width} x ${height} pixels, not ${size} x ${size}")
    endif()
  endforeach()
endif()

# The installed programs run from anywhere, and nothing in them names the
# build tree (no run path, no data file looked up there).
string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" build_dir_pattern "${BUILD_DIR}")
foreach(program IN LISTS programs)
  file(STRINGS "${prefix}/bin/${program}" mentions REGEX "${build_dir_pattern}")
  if(mentions)
    kcoord_fail("${program} names the build tree: ${mentions}")
  endif()
  kcoord_expect_version("${prefix}/bin/${program}" ${program})
endforeach()
kcoord_expect_conversion("${prefix}/bin/kcoord")

# The library's CMake package needs none of the programs' libraries.
set(hidden)
foreach(package PROJ SQLite3 Qt6 CLI11 GTest double-conversion)
  list(APPEND hidden -DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON)
endforeach()
kcoord_expect_consumer("${CONSUMER}" "${SCRATCH}/consumer" "${prefix}" ${hidden})
file(STRINGS "${SCRATCH}/consumer/CMakeCache.txt" found REGEX "^kcoord_DIR:")
if(NOT found STREQUAL "kcoord_DIR:PATH=${prefix}/lib/cmake/kcoord")
  kcoord_fail("the consumer found another kcoord: ${found}")
endif()
