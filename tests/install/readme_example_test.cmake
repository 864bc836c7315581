# The README's library example is the consumer the install tests build and
# run: the example a user copies compiles and prints what the README says.
file(READ "${README}" readme)
file(READ "${CONSUMER}/convert_one_point.cpp" source)
string(FIND "${readme}" "```cpp\n${source}```\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README.md's library example is not ${CONSUMER}/convert_one_point.cpp: copy the file into it")
endif()
