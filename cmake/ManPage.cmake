# cmake -P ManPage.cmake: the man page of a program, made by help2man from
# its --help, in the sections help2man does not make of it, gzipped.
#   HELP2MAN, GZIP      the programs
#   PROGRAM             the program; SUMMARY, the line of its NAME section
#                       (help2man takes it as bytes of the C locale: a
#                       translated page has its NAME in INCLUDE instead)
#   INCLUDE             help2man's include file (COPYRIGHT, SEE ALSO, ...)
#   PAGE                the page to make: PAGE.gz
#   EPOCH               SOURCE_DATE_EPOCH, the date of the page
#   CATALOGUES          the folder of kcoord's message catalogues
#   LOCALE, LOCPATH     for a translated page: the locale help2man runs the
#                       program in (its own headings translated too), and
#                       the folder it was made in (localedef)
#   SECTIONS            pairs of a sub-section help2man makes of --help and
#                       the section it is, each text followed by "|", e.g.
#                       .SS "Exit status:"|.SH "EXIT STATUS"|: --help's
#                       last section before ENVIRONMENT, which help2man
#                       does not know
set(environment SOURCE_DATE_EPOCH=${EPOCH} KCOORD_LOCALEDIR=${CATALOGUES})
set(locale_option)
set(name_option)
if(SUMMARY)
  set(name_option "--name=${SUMMARY}")
endif()
if(LOCALE)
  list(APPEND environment LOCPATH=${LOCPATH})
  set(locale_option --locale=${LOCALE})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment}
          ${HELP2MAN} --no-info --section=1 ${locale_option} ${name_option} "--include=${INCLUDE}"
          "--output=${PAGE}" ${PROGRAM}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "help2man failed (${result}) on ${PROGRAM}")
endif()
file(READ "${PAGE}" text)
string(REPLACE "|" ";" SECTIONS "${SECTIONS}")
while(SECTIONS)
  list(POP_FRONT SECTIONS made wanted)
  string(REPLACE "${made}" "${wanted}" text "${text}")
endwhile()
# The program's name is a word of its own, never broken at a line's end.
string(REGEX REPLACE "(\n\\.TH [^\n]*\n)" "\\1.hw kcoord\n" text "${text}")
file(WRITE "${PAGE}" "${text}")
execute_process(COMMAND ${GZIP} -9nf "${PAGE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed (${result}) on ${PAGE}")
endif()
