// CP949 and UTF-16 files read as UTF-8 and written back, and the encoding
// of a file found from its start.
#include "kcoord/csv/text_encoding.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kcoord::csv {
namespace {

// "점,이름\r\nBM-01,서울 시청 37°\r\n" in CP949 and in UTF-8.
const std::string kCp949Text =
    "\xC1\xA1,\xC0\xCC\xB8\xA7\r\nBM-01,\xBC\xAD\xBF\xEF \xBD\xC3\xC3\xBB 37\xA1\xC6\r\n";
// An ordinary literal, so its bytes are UTF-8 only while the compiler's source and execution
// character sets are.
const std::string kUtf8Text = "점,이름\r\nBM-01,서울 시청 37°\r\n";

// A byte stream handing out `chunk` bytes a read, and counting the reads.
struct Stream {
  // What is still to be handed out. A test may refill it between reads, as the closure looks here
  // afresh on each call.
  std::string bytes;
  std::size_t chunk = std::string::npos;
  // Counts calls, those that give nothing at the end of the input included.
  std::size_t reads = 0;

  // The function captures `this`, so the Stream must stay in place and outlive whatever reads
  // through it.
  ReadFunction Function() {
    return [this](std::span<char> buffer) {
      ++reads;
      // The smallest of three limits: the caller's room, the chunk and what is left. Once `bytes`
      // is empty the count is 0, which stands for the end of the input.
      const std::size_t count = std::min({buffer.size(), chunk, bytes.size()});
      std::memcpy(buffer.data(), bytes.data(), count);
      bytes.erase(0, count);
      return count;
    };
  }
};

// Works for a TextDecoder and an InputText alike, as both have a Read that fills a span and
// returns the count, 0 at the end. The tests go no lower than 4 for `out_size`, the length of the
// longest UTF-8 character.
template <typename Decoder>
std::string DecodeWhole(Decoder& decoder, std::size_t out_size = 1 << 16) {
  std::string text;
  std::vector<char> out(out_size);
  while (const std::size_t got = decoder.Read(out)) text.append(out.data(), got);
  return text;
}

std::string DecodeAll(const std::string& bytes, std::size_t chunk = std::string::npos,
                      std::size_t out_size = 1 << 16, Encoding encoding = Encoding::kCp949) {
  Stream stream{bytes, chunk};
  TextDecoder decoder(encoding, stream.Function());
  return DecodeWhole(decoder, out_size);
}

// The message of the EncodingError that decoding `bytes` throws.
std::string DecodeError(const std::string& bytes, std::size_t chunk = std::string::npos,
                        Encoding encoding = Encoding::kCp949) {
  // Only an EncodingError becomes text here; any other exception goes on and fails the test. What
  // was decoded ahead of the fault is dropped.
  try {
    DecodeAll(bytes, chunk, 1 << 16, encoding);
  } catch (const EncodingError& error) {
    return error.what();
  }
  return "no error";
}

TEST(EncodingNamed, KnowsUtf8Utf16AndCp949ByAllItsNamesInAnyCase) {
  EXPECT_EQ(EncodingNamed("utf-8"), EncodingChoice::kUtf8);
  EXPECT_EQ(EncodingNamed("UTF8"), EncodingChoice::kUtf8);
  EXPECT_EQ(EncodingNamed("utf-16"), EncodingChoice::kUtf16);
  EXPECT_EQ(EncodingNamed("UTF16"), EncodingChoice::kUtf16);
  for (const char* name : {"cp949", "CP949", "ms949", "MS949", "uhc", "UHC", "x-windows-949", "X-Windows-949",
                           "euc-kr", "EUC-KR"}) {
    EXPECT_EQ(EncodingNamed(name), EncodingChoice::kCp949) << name;
  }
  EXPECT_EQ(EncodingNamed("latin1"), std::nullopt);
  // A byte order cannot be asked for by name; it comes from the mark at the start of the file.
  EXPECT_EQ(EncodingNamed("utf-16le"), std::nullopt);
  EXPECT_EQ(EncodingNamed(""), std::nullopt);
}

TEST(Cp949Decoder, GivesTheUtf8OfHangulAndSymbols) {
  EXPECT_EQ(DecodeAll(kCp949Text), kUtf8Text);
  // Beyond EUC-KR: a syllable only CP949 has (똠) and the euro sign.
  EXPECT_EQ(DecodeAll("\x8C\x63\xA2\xE6"), "똠€");
}

TEST(Cp949Decoder, GivesTheSameTextWhateverTheReadsAndTheOutputSpan) {
  // Reads of one byte split every two-byte pair, and the odd sizes split some of them, so a lead
  // byte has to be carried from one read to the next.
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
    // A span of 4 or 5 bytes has room for one three-byte syllable but not for two, so the decoder
    // must stop and resume in the middle of the text.
    for (const std::size_t out_size : {std::size_t{4}, std::size_t{5}, std::size_t{64}}) {
      EXPECT_EQ(DecodeAll(kCp949Text, chunk, out_size), kUtf8Text) << chunk << " " << out_size;
    }
  }
}

TEST(Cp949Decoder, WaitsForNoMoreInputThanACharacterNeeds) {
  // What one read gives is handed on before the next read: a filter's
  // output must not wait for input it does not need.
  Stream stream{"a,\xB0", 3};
  TextDecoder decoder(Encoding::kCp949, stream.Function());
  std::vector<char> out(64);
  EXPECT_EQ(decoder.Read(out), 2u);  // "a," now; the lead byte 0xB0 waits for its pair
  EXPECT_EQ(stream.reads, 1u);
  // The first read emptied the stream. These two bytes come one at a time, so completing the pair
  // 0xB0 0xA1 takes one more read, and the newline is left unread.
  stream.bytes = "\xA1\n";
  stream.chunk = 1;
  ASSERT_EQ(decoder.Read(out), 3u);
  EXPECT_EQ(std::string(out.data(), 3), "가");
  // A third read here would mean that the decoder asked for more although it had a whole character
  // to give.
  EXPECT_EQ(stream.reads, 2u);
}

TEST(Cp949Decoder, NamesTheLineAndByteOffsetOfBytesThatAreNotCp949) {
  // A pair in the user-defined area, on line 3 after CRLF lines; at any
  // read size.
  const std::string text = "x,y\r\n1,2\r\nab\xC9\xA1,3\r\n";
  for (const std::size_t chunk : {std::string::npos, std::size_t{1}}) {
    // The offset counts bytes of the input from 0: five for each of the first two lines with their
    // CRLF, then two for "ab", which makes 12.
    EXPECT_EQ(DecodeError(text, chunk), "line 3, byte offset 12: 0xC9 0xA1 is not a CP949 character");
  }
  EXPECT_EQ(DecodeError("\x80,1\n"), "line 1, byte offset 0: 0x80 is not a CP949 character");
  // 0xFF cannot begin a pair, so it is refused by itself, even as the last byte. The offset is 4,
  // past "x", the newline and the valid pair.
  EXPECT_EQ(DecodeError("x\n\xB0\xA1\xFF"), "line 2, byte offset 4: 0xFF is not a CP949 character");
  EXPECT_EQ(DecodeError("x\n\xB0\x20"), "line 2, byte offset 2: 0xB0 0x20 is not a CP949 character");
  // A lead byte with nothing after it is told apart from a bad pair: the input was cut short, and
  // only the byte that is there is named.
  EXPECT_EQ(DecodeError("x\n\xB0", 1), "line 2, byte offset 2: the input ends inside the CP949 character 0xB0");
}

TEST(Cp949, EveryCharacterComesBackByteForByteAndEverySyllableIsOne) {
  // Every pair the system's converter takes as CP949, decoded in one go.
  const iconv_t pair_check = ::iconv_open("UTF-8", "CP949");
  ASSERT_NE(pair_check, reinterpret_cast<iconv_t>(-1));
  std::string pairs;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x41; trail <= 0xFE; ++trail) {
      char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char utf8[8];
      // iconv moves these pointers and lowers the counts as it converts, so they are set anew for
      // each pair.
      char* in = pair;
      char* to = utf8;
      std::size_t in_left = 2;
      std::size_t out_left = sizeof utf8;
      // iconv returns -1 cast to size_t for a pair it refuses. The reset call that follows puts
      // the descriptor back in its initial state, so that no pair affects the next.
      if (::iconv(pair_check, &in, &in_left, &to, &out_left) != static_cast<std::size_t>(-1)) pairs.append(pair, 2);
      ::iconv(pair_check, nullptr, nullptr, nullptr, nullptr);
    }
  }
  ::iconv_close(pair_check);
  const std::string utf8 = DecodeAll(pairs, 1000);

  // All 11172 modern syllables (U+AC00 to U+D7A3), not only the 2350 of
  // EUC-KR.
  std::vector<bool> syllables(11172);
  // Steps through every byte, not every character. The bound is written as a sum because size() -
  // 2 would wrap around for a text shorter than two bytes.
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(utf8[at])); };
    // Only the first byte of a three-byte sequence has the form 1110xxxx; continuation bytes are
    // 10xxxxxx, so landing on one does no harm.
    if ((byte(i) & 0xF0u) != 0xE0u) continue;
    // Joins the 4, 6 and 6 payload bits. For 0xEA 0xB0 0x80 that is 0xA000 | 0x0C00 | 0 = 0xAC00,
    // index 0; 0xED 0x9E 0xA3 gives 0xD7A3, index 11171, the last.
    const unsigned code = ((byte(i) & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
    if (code >= 0xAC00 && code <= 0xD7A3) syllables[code - 0xAC00] = true;
  }
  EXPECT_EQ(std::count(syllables.begin(), syllables.end(), true), 11172);

  TextEncoder encoder(Encoding::kCp949);
  std::string back;
  encoder.Append(utf8, back);
  // Holds only if no two pairs decode to the same character, since the encoder can write just one
  // pair for each. A plain == keeps a failure from printing both long strings.
  EXPECT_TRUE(back == pairs);
}

TEST(Cp949Encoder, WritesTheTextOfACp949FileBack) {
  TextEncoder encoder(Encoding::kCp949);
  std::string out = "kept:";
  encoder.Append(kUtf8Text, out);
  EXPECT_EQ(out, "kept:" + kCp949Text);
}

TEST(Cp949Encoder, NamesACharacterItCannotWriteAndAppendsNothing) {
  TextEncoder encoder(Encoding::kCp949);
  std::string out = "kept";
  // Takes the encoder and `out` by reference, so every call goes on with the same two, and what an
  // error leaves behind would show.
  const auto error_of = [&](const std::string& utf8) {
    try {
      encoder.Append(utf8, out);
    } catch (const EncodingError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  // The two syllables before the emoji can be written, yet `out` must not hold them afterwards: an
  // Append that throws adds nothing at all.
  EXPECT_EQ(error_of("서울 \xF0\x9F\x98\x80 x"), "the character \"\xF0\x9F\x98\x80\" (0xF0 0x9F 0x98 0x80) cannot be written as CP949");
  EXPECT_EQ(error_of("a\xFF"), "the character \"\xFF\" (0xFF) cannot be written as CP949");
  EXPECT_EQ(out, "kept");
  // The encoder goes on after an error.
  encoder.Append("가", out);
  EXPECT_EQ(out, "kept\xB0\xA1");
}

// The bytes of `text` in UTF-16, little-endian or `big`-endian, without a
// byte order mark.
std::string Utf16(std::u16string_view text, bool big = false) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    // The unit U+AC00 becomes 0x00 0xAC in little-endian and 0xAC 0x00 in big-endian. A surrogate
    // pair keeps the order of its units; only the bytes within each are swapped.
    bytes += big ? high : low;
    bytes += big ? low : high;
  }
  return bytes;
}

// Hangul, a symbol and a character beyond the first plane (a surrogate
// pair), over CRLF lines.
constexpr std::u16string_view kUtf16Text = u"점,이름\r\nBM-01,서울 시청 37°\U0001F600\r\n";
const std::string kUtf8OfUtf16Text = "점,이름\r\nBM-01,서울 시청 37°\xF0\x9F\x98\x80\r\n";

TEST(Utf16Decoder, GivesTheUtf8OfEitherByteOrderWhateverTheReads) {
  for (const bool big : {false, true}) {
    // Reads of 1 or 3 bytes end inside a two-byte unit and inside the four bytes of the surrogate
    // pair.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::string::npos}) {
      for (const std::size_t out_size : {std::size_t{4}, std::size_t{64}}) {
        EXPECT_EQ(DecodeAll(Utf16(kUtf16Text, big), chunk, out_size, big ? Encoding::kUtf16Be : Encoding::kUtf16Le),
                  kUtf8OfUtf16Text)
            << big << " " << chunk << " " << out_size;
      }
    }
  }
}

TEST(Utf16Decoder, CountsTheLinesOfTheTextNotTheBytes0x0A) {
  // U+0A0A is the bytes 0x0A 0x0A; a high surrogate without its pair is
  // at fault, on line 2.
  const std::string text = Utf16(u"a,\u0A0A\nb,") + std::string("\x00\xD8", 2) + Utf16(u"c\n");
  EXPECT_EQ(DecodeError(text, std::string::npos, Encoding::kUtf16Le),
            "line 2, byte offset 12: 0x00 0xD8 is not a UTF-16LE character");
  EXPECT_EQ(DecodeError(Utf16(u"x\n") + "b", 1, Encoding::kUtf16Le),
            "line 2, byte offset 4: the input ends inside the UTF-16LE character 0x62");
}

TEST(Utf16Encoder, WritesTheTextOfAUtf16FileBackInItsByteOrder) {
  for (const bool big : {false, true}) {
    TextEncoder encoder(big ? Encoding::kUtf16Be : Encoding::kUtf16Le);
    std::string out = "kept:";
    encoder.Append(kUtf8OfUtf16Text, out);
    // The expected bytes have no byte order mark, so the encoder must not write one itself.
    EXPECT_TRUE(out == "kept:" + Utf16(kUtf16Text, big)) << big;
  }
  TextEncoder encoder(Encoding::kUtf16Le);
  std::string out;
  try {
    encoder.Append("a\xFF", out);
    ADD_FAILURE() << "wrote a byte that is not UTF-8";
  } catch (const EncodingError& error) {
    EXPECT_STREQ(error.what(), "the character \"\xFF\" (0xFF) cannot be written as UTF-16LE");
  }
}

struct Read {
  std::string text;
  Encoding encoding;
  bool cp949_from_header;
};

// The whole of `bytes` through InputText, given `chunk` bytes a read.
Read ReadText(const std::string& bytes, EncodingChoice choice, std::size_t chunk = std::string::npos) {
  Stream stream{bytes, chunk};
  InputText text(stream.Function(), choice);
  Read read;
  // Read to the end before the encoding is asked for, since with kFromFile it is found from the
  // bytes.
  read.text = DecodeWhole(text);
  read.encoding = text.encoding();
  read.cp949_from_header = text.cp949_from_header();
  return read;
}

TEST(InputText, TakesUtf16ByItsByteOrderMarkAndDropsTheMark) {
  for (const EncodingChoice choice : {EncodingChoice::kFromFile, EncodingChoice::kUtf16}) {
    // Reading a byte at a time splits the mark itself over two reads.
    const Read little = ReadText("\xFF\xFE" + Utf16(kUtf16Text), choice, 1);
    EXPECT_EQ(little.text, kUtf8OfUtf16Text);
    EXPECT_EQ(little.encoding, Encoding::kUtf16Le);
    const Read big = ReadText("\xFE\xFF" + Utf16(kUtf16Text, true), choice);
    EXPECT_EQ(big.text, kUtf8OfUtf16Text);
    EXPECT_EQ(big.encoding, Encoding::kUtf16Be);
    EXPECT_FALSE(big.cp949_from_header);
  }
  // The offsets of a fault count the mark.
  Stream stream{"\xFF\xFE" + Utf16(u"x\n") + std::string("\x00\xDC", 2), std::string::npos};
  InputText text(stream.Function(), EncodingChoice::kFromFile);
  try {
    DecodeWhole(text);
    ADD_FAILURE() << "decoded a lone low surrogate";
  } catch (const EncodingError& error) {
    // The mark takes two bytes and "x\n" four, so the lone low surrogate is at offset 6.
    EXPECT_STREQ(error.what(), "line 2, byte offset 6: 0x00 0xDC is not a UTF-16LE character");
  }
  EXPECT_EQ(text.encoding_name(), "UTF-16LE");
}

TEST(InputText, TakesCp949WhenTheHeaderIsNotUtf8ButIsCp949) {
  const Read whole = ReadText(kCp949Text, EncodingChoice::kFromFile);
  EXPECT_EQ(whole.text, kUtf8Text);
  EXPECT_EQ(whole.encoding, Encoding::kCp949);
  EXPECT_TRUE(whole.cp949_from_header);
  // Decided on the whole header, however it comes.
  EXPECT_TRUE(ReadText(kCp949Text, EncodingChoice::kFromFile, 1).cp949_from_header);
  // Asked for, it is no finding.
  const Read asked = ReadText(kCp949Text, EncodingChoice::kCp949);
  EXPECT_EQ(asked.text, kUtf8Text);
  EXPECT_FALSE(asked.cp949_from_header);
}

TEST(InputText, TakesEveryOtherFileByteForByte) {
  // In each case the text must equal the input, so even bytes that are not valid UTF-8 pass
  // through unchanged, and a UTF-8 byte order mark stays, unlike a UTF-16 one.
  struct Case {
    const char* what;
    std::string bytes;
    EncodingChoice choice;
  };
  const std::vector<Case> cases{
      {"a UTF-8 header with CP949 below", "x,y,name\n1,2,\xBC\xAD\xBF\xEF\n", EncodingChoice::kFromFile},
      {"a UTF-8 header with CP949 below, lines ending in CR alone", "x,y,name\r1,2,\xBC\xAD\xBF\xEF\r",
       EncodingChoice::kFromFile},
      {"a UTF-8 header with a byte order mark", "\xEF\xBB\xBFx,y,이름\n1,2,서울\n", EncodingChoice::kFromFile},
      {"a header neither UTF-8 nor CP949", "x,y,S\xE9oul \xFF\n1,2,3\n", EncodingChoice::kFromFile},
      {"a CP949 header when UTF-8 is asked for", kCp949Text, EncodingChoice::kUtf8},
      {"a UTF-16 mark when UTF-8 is asked for", "\xFF\xFE" + Utf16(u"x,y\n"), EncodingChoice::kUtf8},
      {"no header at all", "", EncodingChoice::kFromFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two bytes a read also split the three-byte UTF-8 mark.
    const Read read = ReadText(c.bytes, c.choice, 2);
    EXPECT_TRUE(read.text == c.bytes);
    EXPECT_EQ(read.encoding, Encoding::kUtf8);
    EXPECT_FALSE(read.cp949_from_header);
  }
}

TEST(InputText, RefusesUtf16AskedForWithoutItsByteOrderMark) {
  Stream stream{Utf16(u"x,y\n"), std::string::npos};
  InputText text(stream.Function(), EncodingChoice::kUtf16);
  try {
    DecodeWhole(text);
    ADD_FAILURE() << "read UTF-16 without a byte order mark";
  } catch (const EncodingError& error) {
    EXPECT_STREQ(error.what(), "it does not begin with a byte order mark (0xFF 0xFE or 0xFE 0xFF)");
  }
  // With no mark the byte order stays unknown, so the name has no LE or BE.
  EXPECT_EQ(text.encoding_name(), "UTF-16");
}

}  // namespace
}  // namespace kcoord::csv
