# PROGRAM answers --version with "NAME VERSION" and --help with its usage,
# both without any display: scripts and help2man run them so.
include("${CMAKE_CURRENT_LIST_DIR}/checks.cmake")

get_filename_component(name "${PROGRAM}" NAME)
kcoord_expect_version("${PROGRAM}" ${name})
kcoord_run(help "${PROGRAM}" --help)
if(NOT help MATCHES "Usage: ${name} " OR NOT help MATCHES "--version")
  kcoord_fail("${name} --help printed no usage with --version:\n${help}")
endif()
