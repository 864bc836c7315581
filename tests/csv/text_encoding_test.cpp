// CP949 files read as UTF-8 and written back.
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
const std::string kUtf8Text = "점,이름\r\nBM-01,서울 시청 37°\r\n";

// A byte stream handing out `chunk` bytes a read, and counting the reads.
struct Stream {
  std::string bytes;
  std::size_t chunk = std::string::npos;
  std::size_t reads = 0;

  Cp949Decoder::ReadFunction Function() {
    return [this](std::span<char> buffer) {
      ++reads;
      const std::size_t count = std::min({buffer.size(), chunk, bytes.size()});
      std::memcpy(buffer.data(), bytes.data(), count);
      bytes.erase(0, count);
      return count;
    };
  }
};

std::string DecodeAll(Cp949Decoder& decoder, std::size_t out_size = 1 << 16) {
  std::string text;
  std::vector<char> out(out_size);
  while (const std::size_t got = decoder.Read(out)) text.append(out.data(), got);
  return text;
}

std::string DecodeAll(const std::string& bytes, std::size_t chunk = std::string::npos,
                      std::size_t out_size = 1 << 16) {
  Stream stream{bytes, chunk};
  Cp949Decoder decoder(stream.Function());
  return DecodeAll(decoder, out_size);
}

// The message of the EncodingError that decoding `bytes` throws.
std::string DecodeError(const std::string& bytes, std::size_t chunk = std::string::npos) {
  try {
    DecodeAll(bytes, chunk);
  } catch (const EncodingError& error) {
    return error.what();
  }
  return "no error";
}

TEST(EncodingNamed, KnowsUtf8AndCp949WithEucKrAsItsAlias) {
  EXPECT_EQ(EncodingNamed("utf-8"), Encoding::kUtf8);
  EXPECT_EQ(EncodingNamed("UTF8"), Encoding::kUtf8);
  EXPECT_EQ(EncodingNamed("cp949"), Encoding::kCp949);
  EXPECT_EQ(EncodingNamed("CP949"), Encoding::kCp949);
  EXPECT_EQ(EncodingNamed("euc-kr"), Encoding::kCp949);
  EXPECT_EQ(EncodingNamed("EUC-KR"), Encoding::kCp949);
  EXPECT_EQ(EncodingNamed("latin1"), std::nullopt);
  EXPECT_EQ(EncodingNamed(""), std::nullopt);
}

TEST(Cp949Decoder, GivesTheUtf8OfHangulAndSymbols) {
  EXPECT_EQ(DecodeAll(kCp949Text), kUtf8Text);
  // Beyond EUC-KR: a syllable only CP949 has (똠) and the euro sign.
  EXPECT_EQ(DecodeAll("\x8C\x63\xA2\xE6"), "똠€");
}

TEST(Cp949Decoder, GivesTheSameTextWhateverTheReadsAndTheOutputSpan) {
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
    for (const std::size_t out_size : {std::size_t{4}, std::size_t{5}, std::size_t{64}}) {
      EXPECT_EQ(DecodeAll(kCp949Text, chunk, out_size), kUtf8Text) << chunk << " " << out_size;
    }
  }
}

TEST(Cp949Decoder, WaitsForNoMoreInputThanACharacterNeeds) {
  // What one read gives is handed on before the next read: a filter's
  // output must not wait for input it does not need.
  Stream stream{"a,\xB0", 3};
  Cp949Decoder decoder(stream.Function());
  std::vector<char> out(64);
  EXPECT_EQ(decoder.Read(out), 2u);  // "a," now; the lead byte 0xB0 waits for its pair
  EXPECT_EQ(stream.reads, 1u);
  stream.bytes = "\xA1\n";
  stream.chunk = 1;
  ASSERT_EQ(decoder.Read(out), 3u);
  EXPECT_EQ(std::string(out.data(), 3), "가");
  EXPECT_EQ(stream.reads, 2u);
}

TEST(Cp949Decoder, NamesTheLineAndByteOffsetOfBytesThatAreNotCp949) {
  // A pair in the user-defined area, on line 3 after CRLF lines; at any
  // read size.
  const std::string text = "x,y\r\n1,2\r\nab\xC9\xA1,3\r\n";
  for (const std::size_t chunk : {std::string::npos, std::size_t{1}}) {
    EXPECT_EQ(DecodeError(text, chunk), "line 3, byte offset 12: 0xC9 0xA1 is not a CP949 character");
  }
  EXPECT_EQ(DecodeError("\x80,1\n"), "line 1, byte offset 0: 0x80 is not a CP949 character");
  EXPECT_EQ(DecodeError("x\n\xB0\xA1\xFF"), "line 2, byte offset 4: 0xFF is not a CP949 character");
  EXPECT_EQ(DecodeError("x\n\xB0\x20"), "line 2, byte offset 2: 0xB0 0x20 is not a CP949 character");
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
      char* in = pair;
      char* to = utf8;
      std::size_t in_left = 2;
      std::size_t out_left = sizeof utf8;
      if (::iconv(pair_check, &in, &in_left, &to, &out_left) != static_cast<std::size_t>(-1)) pairs.append(pair, 2);
      ::iconv(pair_check, nullptr, nullptr, nullptr, nullptr);
    }
  }
  ::iconv_close(pair_check);
  const std::string utf8 = DecodeAll(pairs, 1000);

  // All 11172 modern syllables (U+AC00 to U+D7A3), not only the 2350 of
  // EUC-KR.
  std::vector<bool> syllables(11172);
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(utf8[at])); };
    if ((byte(i) & 0xF0u) != 0xE0u) continue;
    const unsigned code = ((byte(i) & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
    if (code >= 0xAC00 && code <= 0xD7A3) syllables[code - 0xAC00] = true;
  }
  EXPECT_EQ(std::count(syllables.begin(), syllables.end(), true), 11172);

  Cp949Encoder encoder;
  std::string back;
  encoder.Append(utf8, back);
  EXPECT_TRUE(back == pairs);
}

TEST(Cp949Encoder, WritesTheTextOfACp949FileBack) {
  Cp949Encoder encoder;
  std::string out = "kept:";
  encoder.Append(kUtf8Text, out);
  EXPECT_EQ(out, "kept:" + kCp949Text);
}

TEST(Cp949Encoder, NamesACharacterItCannotWriteAndAppendsNothing) {
  Cp949Encoder encoder;
  std::string out = "kept";
  const auto error_of = [&](const std::string& utf8) {
    try {
      encoder.Append(utf8, out);
    } catch (const EncodingError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(error_of("서울 \xF0\x9F\x98\x80 x"), "the character \"\xF0\x9F\x98\x80\" (0xF0 0x9F 0x98 0x80) cannot be written as CP949");
  EXPECT_EQ(error_of("a\xFF"), "the character \"\xFF\" (0xFF) cannot be written as CP949");
  EXPECT_EQ(out, "kept");
  // The encoder goes on after an error.
  encoder.Append("가", out);
  EXPECT_EQ(out, "kept\xB0\xA1");
}

}  // namespace
}  // namespace kcoord::csv
