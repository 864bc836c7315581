# The digits shown depend on the exact order and rounding of every
# floating-point operation: no fused multiply-add, no reassociation, no
# assumption that infinities and NaNs cannot occur. kcoord_floating_point
# carries these flags to every target that links a kcoord library, whatever
# the build type; adding -ffast-math or -ffp-contract=fast makes the geodesy
# tests fail.
add_library(kcoord_floating_point INTERFACE)
add_library(kcoord::floating_point ALIAS kcoord_floating_point)
target_compile_options(kcoord_floating_point INTERFACE -ffp-contract=off -fno-fast-math)
foreach(config_flags CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_RELEASE CMAKE_CXX_FLAGS_DEBUG
                     CMAKE_CXX_FLAGS_RELWITHDEBINFO CMAKE_CXX_FLAGS_MINSIZEREL)
  if(${config_flags} MATCHES "fast-math|fp-contract=fast|-Ofast")
    message(FATAL_ERROR "${config_flags} asks for fast floating-point math, which changes the results")
  endif()
endforeach()
