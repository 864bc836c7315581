// How a CSV file separates its fields, ends its lines and starts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kcoord::csv {

/// The field separators a file may use: the comma of RFC 4180, and the
/// semicolon and the tab that spreadsheets write where the comma is the
/// decimal mark.
inline constexpr std::array<char, 3> kFieldSeparators{',', ';', '\t'};

/// The form of a CSV file: chosen (the separator) or found in the input
/// (the byte order mark, the line end), and kept in the output.
struct CsvDialect {
  char separator = ',';
  bool byte_order_mark = false;  ///< the file starts with the UTF-8 byte order mark
  bool crlf = false;             ///< lines end in CR LF, not LF alone

  std::string_view record_end() const { return crlf ? "\r\n" : "\n"; }
  friend bool operator==(const CsvDialect&, const CsvDialect&) = default;
};

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// The separator of a --delimiter argument: ",", ";", a tab, or "tab" or
/// "\t" (backslash and t) for it. Nothing for anything else.
std::optional<char> SeparatorNamed(std::string_view name);

/// How a message writes a separator: "," ";" or "tab".
std::string SeparatorName(char separator);

}  // namespace kcoord::csv
