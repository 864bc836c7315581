# The numerical core alone, as the README builds it (-DKCOORD_CORE_ONLY=ON),
# on a machine that has none of the libraries of the other parts: configured
# from SOURCE_DIR in a scratch folder with every such package hidden from
# find_package, built (the core's targets are all it builds), installed into
# a scratch prefix, and used by the consumer project, which finds it without
# any of them either.
include("${CMAKE_CURRENT_LIST_DIR}/checks.cmake")

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(hidden)
foreach(package PROJ SQLite3 Qt6 CLI11 GTest double-conversion Python3)
  list(APPEND hidden -DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON)
endforeach()
set(build "${SCRATCH}/build")
set(prefix "${SCRATCH}/prefix")
kcoord_run(output ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${build}" -G "${GENERATOR}"
           "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}" -DCMAKE_BUILD_TYPE=Release
           -DKCOORD_CORE_ONLY=ON "-DKCOORD_WARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}" ${hidden})
kcoord_run(output ${CMAKE_COMMAND} --build "${build}" --parallel ${JOBS})
kcoord_run(output ${CMAKE_COMMAND} --install "${build}" --prefix "${prefix}")

foreach(file include/kcoord/version.hpp include/kcoord/geodesy/transverse_mercator.hpp
             include/kcoord/numtext/number_text.hpp include/kcoord/conversion/pipeline.hpp
             lib/libkcoord_geodesy.a lib/libkcoord_numtext.a lib/libkcoord_conversion.a
             lib/cmake/kcoord/kcoordConfig.cmake lib/cmake/kcoord/kcoordConfigVersion.cmake)
  if(NOT EXISTS "${prefix}/${file}")
    kcoord_fail("the core-only install put no ${file} into the prefix")
  endif()
endforeach()
file(GLOB_RECURSE extra RELATIVE "${prefix}" "${prefix}/bin/*" "${prefix}/include/kcoord/crs/*"
                                  "${prefix}/share/man/*")
if(extra)
  kcoord_fail("the core-only install holds more than the core: ${extra}")
endif()

kcoord_expect_consumer("${CONSUMER}" "${SCRATCH}/consumer" "${prefix}" ${hidden})
