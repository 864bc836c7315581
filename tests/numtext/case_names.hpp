// Names for the cases of the parameterised suites, made of the cases' own
// inputs: readable in a test list and the same in every build, so that
// `ctest -R` finds a case by what it tries.
#pragma once

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace kcoord::numtext::test {

/// `text` in letters, digits and underscores: "-2.5e+01" is
/// "minus2p5eplus01", a blank "_", any other byte "x" and its hex code.
inline std::string NameOfText(std::string_view text) {
  if (text.empty()) return "empty";
  std::string name;
  for (const char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      name += c;
    } else if (c == '-') {
      name += "minus";
    } else if (c == '+') {
      name += "plus";
    } else if (c == '.') {
      name += "p";
    } else if (c == ',') {
      name += "c";
    } else if (c == ' ') {
      name += "_";
    } else if (c == '\t') {
      name += "tab";
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
      name += hex;
    }
  }
  return name;
}

/// The shortest text that reads back as `value`, named: 0.03125 is
/// "0p03125", -0.0 "minus0", 1e-07 "1eminus07".
inline std::string NameOfValue(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return NameOfText(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

/// "point" and "comma" for the usual separators, else "sep_" and the bytes.
inline std::string NameOfSeparator(std::string_view separator) {
  if (separator == ".") return "point";
  if (separator == ",") return "comma";
  return "sep_" + NameOfText(separator);
}

}  // namespace kcoord::numtext::test
