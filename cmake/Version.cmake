# The project's version, set once in project(), as the header
# kcoord/version.hpp that every layer sees (and that is installed with
# them), so --version, the man pages and the packages all say the same.
set(KCOORD_GENERATED_INCLUDE_DIR "${PROJECT_BINARY_DIR}/include")
configure_file("${CMAKE_CURRENT_LIST_DIR}/version.hpp.in"
               "${KCOORD_GENERATED_INCLUDE_DIR}/kcoord/version.hpp" @ONLY)
