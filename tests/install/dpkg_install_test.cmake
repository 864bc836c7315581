# The packages installed on this machine with dpkg -i, used from /usr, and
# removed again. Only where that is allowed: as root, and in CI or with
# KCOORD_TEST_DPKG=1; never over a kcoord installed already.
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
execute_process(COMMAND dpkg-query --show --showformat=\${Status} kcoord kcoord-dev
                OUTPUT_VARIABLE status ERROR_QUIET)
if(status MATCHES "installed")
  message("skipped: kcoord is installed on this machine already; it stays as it is")
  return()
endif()

file(GLOB debs "${DEBS}/kcoord_${VERSION}_*.deb" "${DEBS}/kcoord-dev_${VERSION}_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "no packages in ${DEBS} (the test install.debian_packages makes them): ${debs}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

# From here every failure is collected, so that the packages are removed.
set(KCOORD_COLLECT_FAILURES TRUE)
kcoord_run(output dpkg --install ${debs})
kcoord_expect_version(/usr/bin/kcoord kcoord)
kcoord_expect_conversion(/usr/bin/kcoord)
kcoord_expect_epsg_conversion(/usr/bin/kcoord)
if(GUI)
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

kcoord_run(output dpkg --remove kcoord kcoord-dev)
if(EXISTS /usr/bin/kcoord OR EXISTS /usr/lib/cmake/kcoord)
  kcoord_fail("dpkg --remove left kcoord's files in /usr")
endif()
kcoord_end_collecting()
