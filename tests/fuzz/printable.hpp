// Fuzz inputs in messages: their bytes as a terminal can show them.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace fuzz {

/// `text` with every control byte (a NUL ends what() early) and every byte
/// of 0x7F and above written as \xNN.
inline std::string Printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    shown += escaped;
  }
  return shown;
}

}  // namespace fuzz
