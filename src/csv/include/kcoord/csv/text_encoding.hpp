// The text encodings of input and output files.
//
// Everything inside the program is UTF-8. A UTF-8 file is taken byte for
// byte: bytes that are not valid UTF-8 are copied through untouched. A CP949
// file (what Korean Windows and Excel write as "ANSI") is decoded to UTF-8
// on reading and encoded back on writing, so that its Hangul stays readable
// there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kcoord::csv {

enum class Encoding {
  kUtf8,
  kCp949,  ///< Unified Hangul Code, the superset of EUC-KR that Windows uses
};

/// The encoding of a --encoding name, in any case: "utf-8" or "utf8";
/// "cp949", or "euc-kr", its alias (every EUC-KR file is CP949, and files
/// saved as EUC-KR are often CP949 in fact). Nothing for any other name.
std::optional<Encoding> EncodingNamed(std::string_view name);

/// Bytes that are not a character of the file's encoding, or a character
/// the output encoding lacks.
class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A CP949 byte stream read as UTF-8, for the CSV reader.
class Cp949Decoder {
 public:
  /// Fills the span with the next bytes and returns how many; 0 at the end.
  using ReadFunction = std::function<std::size_t(std::span<char>)>;

  explicit Cp949Decoder(ReadFunction read_bytes);
  ~Cp949Decoder();
  Cp949Decoder(const Cp949Decoder&) = delete;
  Cp949Decoder& operator=(const Cp949Decoder&) = delete;

  /// Fills `out` (at least 4 bytes, one character) with the next UTF-8 text
  /// and returns how many bytes; 0 at the end of the input. Reads the input
  /// only when nothing decoded is left, and then once, unless what it got
  /// was part of a character: so it waits for input no more than the input
  /// makes it. Throws EncodingError naming the line (from 1) and the byte
  /// offset in the file (from 0) of a sequence that is not CP949, or of a
  /// character cut off by the end of the input.
  std::size_t Read(std::span<char> out);

 private:
  void Decode(std::span<char> out, std::size_t& written);
  [[noreturn]] void Fail(std::string_view what) const;

  ReadFunction read_bytes_;
  void* converter_;  // an iconv_t
  std::vector<char> input_;
  std::size_t position_ = 0;  // the first byte of input_ not yet decoded
  std::size_t end_ = 0;
  std::uint64_t offset_ = 0;  // the file offset of input_[position_]
  std::uint64_t line_ = 1;    // the line of input_[position_]
};

/// UTF-8 text written as CP949.
class Cp949Encoder {
 public:
  Cp949Encoder();
  ~Cp949Encoder();
  Cp949Encoder(const Cp949Encoder&) = delete;
  Cp949Encoder& operator=(const Cp949Encoder&) = delete;

  /// Appends `utf8` as CP949 to `out`. Text read from a CP949 file comes
  /// back byte for byte. Throws EncodingError naming the first character
  /// that CP949 lacks or that is not UTF-8, and then appends nothing.
  void Append(std::string_view utf8, std::string& out);

 private:
  void* converter_;  // an iconv_t
};

}  // namespace kcoord::csv
