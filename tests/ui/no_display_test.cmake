# kcoord-gui without any display: one sentence naming xvfb-run, a non-zero
# exit, and no hang (the test's timeout catches one).
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM --unset=LANGUAGE
          --unset=LC_ALL --unset=LC_MESSAGES LANG=C.UTF-8 ${PROGRAM}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  TIMEOUT 20)
if(result EQUAL 0)
  message(FATAL_ERROR "kcoord-gui exited with 0 without a display")
endif()
if(NOT output MATCHES "^There is no display[^\n]*xvfb-run -a [^\n]*kcoord-gui\n$")
  message(FATAL_ERROR "unexpected output: [${output}]")
endif()
