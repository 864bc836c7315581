# The desktop entry and the AppStream metadata as the desktop's own tools
# read them: no error and no warning, and the metadata in Korean too.
include("${CMAKE_CURRENT_LIST_DIR}/checks.cmake")

file(MAKE_DIRECTORY "${SCRATCH}")
kcoord_run(output desktop-file-validate "${DESKTOP_ENTRY}")
if(NOT output STREQUAL "")
  kcoord_fail("desktop-file-validate ${DESKTOP_ENTRY}:\n${output}")
endif()
kcoord_run(output appstreamcli validate --no-net --pedantic "${METAINFO}")

# Korean software centres list the window in Korean: its name, summary and
# description.
file(READ "${METAINFO}" metainfo)
foreach(element name summary p)
  if(NOT metainfo MATCHES "<${element} xml:lang=\"ko\">[^<]+</${element}>")
    kcoord_fail("${METAINFO} has no Korean <${element}>")
  endif()
endforeach()
