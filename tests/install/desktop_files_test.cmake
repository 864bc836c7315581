# The desktop entry and the AppStream metadata as the desktop's own tools
# read them: no error and no warning.
include("${CMAKE_CURRENT_LIST_DIR}/checks.cmake")

file(MAKE_DIRECTORY "${SCRATCH}")
kcoord_run(output desktop-file-validate "${DESKTOP_ENTRY}")
if(NOT output STREQUAL "")
  kcoord_fail("desktop-file-validate ${DESKTOP_ENTRY}:\n${output}")
endif()
kcoord_run(output appstreamcli validate --no-net --pedantic "${METAINFO}")
