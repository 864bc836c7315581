include(GNUInstallDirs)

# The warnings of the project's own code; not passed on to code that uses
# its libraries. KCOORD_WARNINGS_AS_ERRORS (on in CMakePresets.json's
# presets, which CI builds) makes every one an error.
option(KCOORD_WARNINGS_AS_ERRORS "Fail the build on a warning in kcoord's own code" OFF)
add_library(kcoord_warnings INTERFACE)
target_compile_options(kcoord_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                                                 $<$<BOOL:${KCOORD_WARNINGS_AS_ERRORS}>:-Werror>)

# kcoord_layer(NAME SOURCES... [PUBLIC_LINK targets...] [PRIVATE_LINK targets...])
#
# One layer of the program as a static library kcoord_NAME: its public
# headers in include/kcoord/NAME/ beside its sources, seen as
# "kcoord/NAME/...". A layer sees only the include folders of the layers it
# links, so an include of a layer above it does not compile. Every layer
# also sees the generated "kcoord/version.hpp". Installed, the headers are
# under include/kcoord/ (cmake/Install.cmake). The global property
# kcoord_layers lists the layers in the order they were added.
function(kcoord_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;PUBLIC_LINK;PRIVATE_LINK")
  add_library(kcoord_${name} STATIC ${layer_SOURCES})
  set_property(GLOBAL APPEND PROPERTY kcoord_layers ${name})
  add_library(kcoord::${name} ALIAS kcoord_${name})
  target_include_directories(kcoord_${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${KCOORD_GENERATED_INCLUDE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(kcoord_${name} PUBLIC cxx_std_20)
  target_link_libraries(kcoord_${name} PUBLIC kcoord_floating_point ${layer_PUBLIC_LINK}
                                       PRIVATE $<BUILD_INTERFACE:kcoord_warnings> ${layer_PRIVATE_LINK})
endfunction()
