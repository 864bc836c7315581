// The characters of a UTF-8 text, for what counts them: numpy's strings of
// code points, a terminal's columns.
#pragma once

#include <cstddef>
#include <string_view>

namespace kcoord::messages {

/// Calls `put(code_point)` for each character of the UTF-8 `text`, in
/// order; a byte that begins no character, or a character cut short by the
/// text's end, is taken as the character of its value.
template <typename Put>
void ForEachCodePoint(std::string_view text, Put&& put) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead >= 0xF0 && lead < 0xF8   ? 4
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xC0 && lead < 0xE0 ? 2
                                                       : 1;
    if (i + length > text.size()) length = 1;
    char32_t character = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      character = (character << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    put(character);
    i += length;
  }
}

}  // namespace kcoord::messages
