/*
 * Converts a field separator between its text and its character; the "tab" written for messages is
 * also accepted as input.
 */
#include "kcoord/csv/csv_dialect.hpp"

namespace kcoord::csv {

std::optional<char> SeparatorNamed(std::string_view name) {
  if (name == "," || name == ";" || name == "\t") return name.front();
  if (name == "tab" || name == "\\t") return '\t';
  return std::nullopt;
}

std::string SeparatorName(char separator) { return separator == '\t' ? "tab" : std::string(1, separator); }

}  // namespace kcoord::csv
