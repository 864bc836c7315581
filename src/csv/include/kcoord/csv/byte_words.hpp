// Text read and written a word of bytes at a time, by the CSV reader and
// writer.
#pragma once

#include <cstring>

namespace kcoord::csv::byte_words {

template <typename Word>
Word Load(const char* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

template <typename Word>
void Store(char* to, Word word) {
  std::memcpy(to, &word, sizeof word);
}

/// Every byte that ends a CSV field or record or opens a quote is below '-',
/// and no byte of a number's text is (digits, '.', '-'), nor are most bytes
/// of other text: a word with no byte below it needs no closer look.
inline constexpr unsigned char kDash = '-';
static_assert(',' < kDash && '"' < kDash && '\r' < kDash && '\n' < kDash);

/// The high bit of every byte of `word` below '-' (the classic test of a
/// word for a small byte). Whether there is one is exact; a borrow may also
/// mark bytes after the first one, so only the lowest bit set is sure to be
/// such a byte, the first of the text on a little-endian machine.
template <typename Word>
Word BytesBelowDash(Word word) {
  constexpr Word kEveryByte = static_cast<Word>(0x0101010101010101);
  constexpr Word kHighBits = static_cast<Word>(0x8080808080808080);
  return static_cast<Word>((word - kEveryByte * kDash) & ~word & kHighBits);
}

/// The high bit of every byte of `word` equal to `byte`, with the same
/// exactness as BytesBelowDash(): a zero byte of `word` XOR the pattern.
template <typename Word>
Word BytesEqualTo(Word word, unsigned char byte) {
  constexpr Word kEveryByte = static_cast<Word>(0x0101010101010101);
  constexpr Word kHighBits = static_cast<Word>(0x8080808080808080);
  const Word differences = static_cast<Word>(word ^ (kEveryByte * byte));
  return static_cast<Word>((differences - kEveryByte) & ~differences & kHighBits);
}

}  // namespace kcoord::csv::byte_words
