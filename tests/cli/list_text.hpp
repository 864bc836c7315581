// kcoord --list as a script reads it: an entry's text wrapped onto further
// lines, each indented to where the text starts, joined back into one line.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>

namespace kcoord::cli::testing_support {

/// The column an entry's text starts in, after "  " and its name's 18.
inline constexpr std::size_t kListTextColumn = 21;

/// `list` with each line that starts at kListTextColumn joined to the line
/// before it by the one space its break took.
inline std::string UnwrappedList(const std::string& list) {
  const std::string indent(kListTextColumn, ' ');
  std::istringstream lines(list);
  std::string unwrapped;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(indent) && !unwrapped.empty()) {
      unwrapped.back() = ' ';
      unwrapped += line.substr(kListTextColumn);
    } else {
      unwrapped += line;
    }
    unwrapped += '\n';
  }
  return unwrapped;
}

}  // namespace kcoord::cli::testing_support
