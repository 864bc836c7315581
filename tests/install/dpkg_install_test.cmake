# The packages installed on this machine with dpkg -i, used from /usr, and
# removed again: kcoord and kcoord-dev first, the command without Qt, then
# kcoord-gui where the window is built. Only where that is allowed: as root,
# and in CI or with KCOORD_TEST_DPKG=1; never over a kcoord installed already.
include("${CMAKE_CURRENT_LIST_DIR}/checks.cmake")

execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT uid STREQUAL "0")
  message("skipped: installing packages needs root")
  return()
endif()
if("$ENV{CI}" STREQUAL "" AND NOT "$ENV{KCOORD_TEST_DPKG}" STREQUAL "1")
  message("skipped: installs on this machine only in CI or with KCOORD_TEST_DPKG=1")
  return()
endif()
execute_process(COMMAND dpkg-query --show --showformat=\${Status} kcoord kcoord-gui kcoord-dev
                OUTPUT_VARIABLE status ERROR_QUIET)
if(status MATCHES "installed")
  message("skipped: kcoord is installed on this machine already; it stays as it is")
  return()
endif()

file(GLOB debs "${DEBS}/kcoord_${VERSION}_*.deb" "${DEBS}/kcoord-dev_${VERSION}_*.deb")
file(GLOB window_deb "${DEBS}/kcoord-gui_${VERSION}_*.deb")
list(LENGTH debs count)
list(LENGTH window_deb window_count)
if(NOT count EQUAL 2 OR (GUI AND NOT window_count EQUAL 1))
  message(FATAL_ERROR "no packages in ${DEBS} (the test install.debian_packages makes them): ${debs} ${window_deb}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

# From here every failure is collected, so that the packages are removed.
set(KCOORD_COLLECT_FAILURES TRUE)
kcoord_run(output dpkg --install ${debs})
kcoord_expect_version(/usr/bin/kcoord kcoord)
kcoord_expect_conversion(/usr/bin/kcoord)
kcoord_expect_epsg_conversion(/usr/bin/kcoord)
# The command alone: no window came with it, and it loads nothing of Qt.
if(EXISTS /usr/bin/kcoord-gui)
  kcoord_fail("installing kcoord installed /usr/bin/kcoord-gui too")
endif()
kcoord_run(libraries ldd /usr/bin/kcoord)
if(libraries MATCHES "libQt6[^ \n]*")
  kcoord_fail("/usr/bin/kcoord loads ${CMAKE_MATCH_0}:\n${libraries}")
endif()
if(GUI)
  kcoord_run(output dpkg --install ${window_deb})
  kcoord_expect_version(/usr/bin/kcoord-gui kcoord-gui)
  # The window starts on the system's Qt and its plugins and stays open
  # until it is ended.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen /usr/bin/kcoord-gui
                  WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                  TIMEOUT 5)
  if(NOT result MATCHES "timeout")
    kcoord_fail("/usr/bin/kcoord-gui ended (${result}) instead of showing its window:\n${output}")
  endif()
endif()
kcoord_expect_consumer("${CONSUMER}" "${SCRATCH}/consumer" "")

kcoord_run(output dpkg --remove kcoord-gui kcoord kcoord-dev)
foreach(file /usr/bin/kcoord /usr/bin/kcoord-gui /usr/lib/cmake/kcoord /usr/share/applications/kcoord-gui.desktop)
  if(EXISTS ${file})
    kcoord_fail("dpkg --remove left ${file}")
  endif()
endforeach()
kcoord_end_collecting()
