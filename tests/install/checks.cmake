# What the install tests check of a program, a tree or a package; included
# by the *_test.cmake scripts (cmake -P). A failed check ends the script
# with a message naming the command and what it printed, unless
# KCOORD_COLLECT_FAILURES is true: then the messages are collected, so that
# a script can clean up before kcoord_end_collecting() fails it.

function(kcoord_fail message)
  if(KCOORD_COLLECT_FAILURES)
    message(SEND_ERROR "${message}")
    set_property(GLOBAL PROPERTY kcoord_failed TRUE)
  else()
    message(FATAL_ERROR "${message}")
  endif()
endfunction()

function(kcoord_end_collecting)
  get_property(failed GLOBAL PROPERTY kcoord_failed)
  if(failed)
    message(FATAL_ERROR "see the failures above")
  endif()
endfunction()

# kcoord_run(OUTPUT_VARIABLE COMMAND...): runs COMMAND without a display,
# from the scratch folder; fails unless it exits with 0.
function(kcoord_run output_variable)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM ${ARGN}
    WORKING_DIRECTORY "${SCRATCH}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    TIMEOUT 600)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    kcoord_fail("`${command}` failed (${result}):\n${output}")
  endif()
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

# The control field FIELD of the package file DEB, empty where it has none.
function(kcoord_deb_field output_variable deb field)
  kcoord_run(value dpkg-deb --field "${deb}" ${field})
  string(STRIP "${value}" value)
  set(${output_variable} "${value}" PARENT_SCOPE)
endfunction()

# The version line of PROGRAM (a path) is exactly "NAME VERSION".
function(kcoord_expect_version program name)
  kcoord_run(output "${program}" --version)
  if(NOT output STREQUAL "${name} ${VERSION}\n")
    kcoord_fail("${program} --version printed [${output}], not [${name} ${VERSION}]")
  endif()
endfunction()

# The command KCOORD (a path) converts the README's point, TM central on
# Bessel 1841 to geographic on WGS84, to the digits the window shows.
function(kcoord_expect_conversion kcoord)
  kcoord_run(output "${kcoord}" --from bessel:tm-central --to wgs84:geo 198056.4417 451935.2860 38.21)
  foreach(digits 93.4577 126.9787704036 "126° 58' 43.57345\"" 37.5696935408 "37° 34' 10.89675\"")
    string(FIND "${output}" "${digits}" at)
    if(at EQUAL -1)
      kcoord_fail("${kcoord} converted the README's point to [${output}], without ${digits}")
    endif()
  endforeach()
endfunction()

# The command KCOORD (a path) converts a point between two EPSG CRSs, with
# the PROJ it loads on the way, to what the built kcoord (BUILT_KCOORD)
# prints.
function(kcoord_expect_epsg_conversion kcoord)
  set(point --from epsg:5174 --to epsg:5186 198056.4417 451935.2860 38.21)
  kcoord_run(expected "${BUILT_KCOORD}" ${point})
  kcoord_run(output "${kcoord}" ${point})
  if(NOT output STREQUAL expected)
    kcoord_fail("${kcoord} converted the point between EPSG CRSs to [${output}], not [${expected}]")
  endif()
endfunction()

# The consumer project in SOURCE, configured in BINARY against the kcoord
# that find_package() finds with PREFIX_PATH (empty: the system's), with the
# further configure arguments given after it, built and run: the library
# converts the point as the command does.
function(kcoord_expect_consumer source binary prefix_path)
  file(REMOVE_RECURSE "${binary}")
  kcoord_run(output ${CMAKE_COMMAND} -S "${source}" -B "${binary}" -G "${GENERATOR}"
             "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}" -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "-DCMAKE_PREFIX_PATH=${prefix_path}" ${ARGN})
  kcoord_run(output ${CMAKE_COMMAND} --build "${binary}")
  # The usage requirements came along: C++20 and the floating-point flags.
  file(READ "${binary}/compile_commands.json" commands)
  foreach(flag "-std=[a-z+]*20" "-ffp-contract=off" "-fno-fast-math")
    if(NOT commands MATCHES "${flag}")
      kcoord_fail("the consumer compiled without ${flag}:\n${commands}")
    endif()
  endforeach()
  kcoord_run(output "${binary}/convert_one_point")
  set(expected "kcoord ${VERSION}\n"
               "lon 126.9787704036 = 126 58 43.57345\n"
               "lat 37.5696935408 = 37 34 10.89675\n"
               "z 93.4577\n")
  string(JOIN "" expected ${expected})
  if(NOT output STREQUAL expected)
    kcoord_fail("the consumer printed [${output}], not [${expected}]")
  endif()
endfunction()
