# The web page (web/, built by web/build.sh into build-web/web) as component
# Web, package kcoord-web: static files under share/kcoord/web that any web
# server or file share serves. Installed only when KCOORD_WEB_DIR names a
# built page (tools/dev.sh web package sets it), since the native build
# does not build it.
set(KCOORD_WEB_DIR "" CACHE PATH "A built web page to install and package as kcoord-web (build-web/web)")
if(KCOORD_WEB_DIR STREQUAL "")
  return()
endif()
if(NOT EXISTS "${KCOORD_WEB_DIR}/index.html" OR NOT EXISTS "${KCOORD_WEB_DIR}/kcoord.wasm")
  message(FATAL_ERROR "KCOORD_WEB_DIR=${KCOORD_WEB_DIR} holds no built page (index.html, kcoord.wasm): "
                      "build it first with tools/dev.sh web build")
endif()
install(DIRECTORY "${KCOORD_WEB_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/kcoord/web COMPONENT Web)
install(FILES "${KCOORD_PACKAGING_DIR}/copyright" "${changelog_gz}"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kcoord-web COMPONENT Web)
list(APPEND CPACK_COMPONENTS_ALL Web)
set(CPACK_DEBIAN_WEB_PACKAGE_NAME kcoord-web)
set(CPACK_DEBIAN_WEB_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_WEB_PACKAGE_SECTION web)
set(CPACK_DEBIAN_WEB_DESCRIPTION
    "coordinate calculator for the Korean survey grids - web page
The kcoord calculator window and its CSV file conversion as a static web
page in WebAssembly, under /usr/share/kcoord/web: serve the folder with any
web server. Points and files are converted in the browser; nothing leaves
the user's machine.")
