# The Python package kcoord (python/) for `cmake --install`, and as the
# Debian package python3-kcoord (component Python) beside kcoord and
# kcoord-dev. Included by Install.cmake before CPack.
if(NOT TARGET kcoord_python)
  return()
endif()

# Where the interpreter finds packages under a prefix, relative to it:
# Debian's own folder under /usr (where its packages put theirs), the local
# one under /usr/local, and Python's layout under any other (~/.local).
execute_process(
  COMMAND "${Python3_EXECUTABLE}" -c [=[
import os, sysconfig
schemes = sysconfig.get_scheme_names()
def site(scheme, base):
    return sysconfig.get_path("platlib", scheme, {"platbase": base, "base": base})
usr = site("deb_system" if "deb_system" in schemes else "posix_prefix", "/usr")
local = site("posix_local", "/usr") if "posix_local" in schemes else site("posix_prefix", "/usr/local")
other = site("posix_prefix", "/prefix")
print(";".join([os.path.relpath(usr, "/usr"), os.path.relpath(local, "/usr/local"), os.path.relpath(other, "/prefix")]))
]=]
  OUTPUT_VARIABLE site_dirs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
list(GET site_dirs 0 usr_site)
list(GET site_dirs 1 local_site)
list(GET site_dirs 2 prefix_site)
set(KCOORD_PYTHON_INSTALL_DIR "" CACHE STRING
    "Where the package kcoord goes, relative to the prefix; empty: where the interpreter finds it under the prefix")
install(CODE "
  string(REGEX REPLACE \"/+$\" \"\" kcoord_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  if(NOT \"${KCOORD_PYTHON_INSTALL_DIR}\" STREQUAL \"\")
    set(kcoord_python_site \"${KCOORD_PYTHON_INSTALL_DIR}\")
  elseif(kcoord_prefix STREQUAL \"/usr\")
    set(kcoord_python_site \"${usr_site}\")
  elseif(kcoord_prefix STREQUAL \"/usr/local\")
    set(kcoord_python_site \"${local_site}\")
  else()
    set(kcoord_python_site \"${prefix_site}\")
  endif()" COMPONENT Python)
install(TARGETS kcoord_python LIBRARY DESTINATION "\${kcoord_python_site}/kcoord" COMPONENT Python)
install(FILES ${KCOORD_PYTHON_SOURCES} DESTINATION "\${kcoord_python_site}/kcoord" COMPONENT Python)
install(FILES "${KCOORD_PACKAGING_DIR}/copyright" "${changelog_gz}"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-kcoord COMPONENT Python)

list(APPEND CPACK_COMPONENTS_ALL Python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-kcoord)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
# The module is built for this interpreter's version, imports numpy and,
# like kcoord, loads PROJ when a conversion needs it.
list(GET KCOORD_PYTHON_VERSION 0 python_major)
list(GET KCOORD_PYTHON_VERSION 1 python_minor)
math(EXPR python_next_minor "${python_minor} + 1")
set(python_dependencies "python3 (>= ${python_major}.${python_minor})"
    "python3 (<< ${python_major}.${python_next_minor})" python3-numpy)
if(proj_dependency)
  list(APPEND python_dependencies "${proj_dependency}")
endif()
list(JOIN python_dependencies ", " CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "coordinate conversions of the Korean survey grids - Python 3
The conversions of the kcoord calculator for Python 3: the module kcoord
converts numpy arrays of points between the Korean survey grids (the TM
belts, KATEC, UTM 52 and 51 on Bessel 1841 or WGS84) and any EPSG CRS
through PROJ, in the habits of pyproj, to the very digits the kcoord
command line and window show, and converts CSV files as the command line
does.")
