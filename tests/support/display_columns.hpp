// The width of a line of text on a terminal, for texts kept within 80
// columns in every language.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

// The columns a terminal gives `line`: two for a Hangul syllable or jamo
// and the other wide characters of East Asian scripts, one for the rest.
inline std::size_t DisplayColumns(const std::string& line) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < line.size();) {
    const auto byte = static_cast<unsigned char>(line[at]);
    const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? byte : byte & (0x3F >> (length - 1));
    for (int i = 1; i < length && at + static_cast<std::size_t>(i) < line.size(); ++i) {
      code = (code << 6) | (static_cast<unsigned char>(line[at + static_cast<std::size_t>(i)]) & 0x3F);
    }
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFF00 && code <= 0xFF60) || (code >= 0xFFE0 && code <= 0xFFE6);
    columns += wide ? 2 : 1;
    at += static_cast<std::size_t>(length);
  }
  return columns;
}

}  // namespace test_support
