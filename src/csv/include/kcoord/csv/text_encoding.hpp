// The text encodings of input and output files.
//
// Everything inside the program is UTF-8. A UTF-8 file is taken byte for
// byte: bytes that are not valid UTF-8 are copied through untouched. A CP949
// file (what Korean Windows and Excel write as "ANSI") and a UTF-16 file
// (Excel's "Unicode text") are decoded to UTF-8 on reading and encoded back
// on writing, so that their Hangul stays readable there.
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

/// The encoding of a file.
enum class Encoding {
  kUtf8,
  kCp949,    ///< Unified Hangul Code, the superset of EUC-KR that Windows uses
  kUtf16Le,  ///< after its byte order mark FF FE
  kUtf16Be,  ///< after its byte order mark FE FF
};

/// The encoding asked for (--encoding).
enum class EncodingChoice {
  /// None: UTF-16 when the file begins with its byte order mark, CP949 when
  /// the header is not UTF-8 but is CP949, else UTF-8.
  kFromFile,
  kUtf8,   ///< the bytes as they are, whatever the file begins with
  kCp949,
  kUtf16,  ///< the byte order of the mark the file must begin with
};

/// The encoding of a --encoding name, in any case: "utf-8" or "utf8";
/// "cp949", or its aliases "ms949", "uhc", "x-windows-949" and "euc-kr"
/// (every EUC-KR file is CP949, and files saved as EUC-KR are often CP949
/// in fact); "utf-16" or "utf16". Nothing for any other name.
std::optional<EncodingChoice> EncodingNamed(std::string_view name);

/// How messages name an encoding: "UTF-8", "CP949", "UTF-16LE", "UTF-16BE".
std::string_view EncodingName(Encoding encoding);

/// Whether a file of `encoding` begins with its byte order mark: UTF-16's
/// always; UTF-8's when the input had one (csv::CsvDialect).
inline bool WritesByteOrderMark(Encoding encoding) {
  return encoding == Encoding::kUtf16Le || encoding == Encoding::kUtf16Be;
}

/// Bytes that are not a character of the file's encoding, or a character
/// the output encoding lacks.
class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Fills the span with the next bytes and returns how many; 0 at the end.
using ReadFunction = std::function<std::size_t(std::span<char>)>;

/// A byte stream of CP949 or UTF-16 (its byte order mark already passed)
/// read as UTF-8, for the CSV reader.
class TextDecoder {
 public:
  /// `first_offset`: the offset in the file of the first byte `read_bytes`
  /// gives, for the messages. Throws EncodingError when the system cannot
  /// convert `encoding`.
  TextDecoder(Encoding encoding, ReadFunction read_bytes, std::uint64_t first_offset = 0);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  /// Fills `out` (at least 4 bytes, one character) with the next UTF-8 text
  /// and returns how many bytes; 0 at the end of the input. Reads the input
  /// only when nothing decoded is left, and then once, unless what it got
  /// was part of a character: so it waits for input no more than the input
  /// makes it. Throws EncodingError naming the line (from 1) and the byte
  /// offset in the file (from 0) of a sequence that is not of the
  /// encoding, or of a character cut off by the end of the input.
  std::size_t Read(std::span<char> out);

  /// Whether input bytes wait to be decoded: a read would not wait for more.
  bool HoldsInput() const { return position_ < end_; }

 private:
  void Decode(std::span<char> out, std::size_t& written);
  [[noreturn]] void Fail(std::string_view what) const;
  // The bytes shown for the character at fault at the position.
  std::size_t FaultLength();

  Encoding encoding_;
  ReadFunction read_bytes_;
  void* converter_;  // an iconv_t
  std::vector<char> input_;
  std::size_t position_ = 0;  // the first byte of input_ not yet decoded
  std::size_t end_ = 0;
  std::uint64_t offset_ = 0;  // the file offset of input_[position_]
  std::uint64_t line_ = 1;    // the line of input_[position_]
};

/// UTF-8 text written as CP949 or UTF-16.
class TextEncoder {
 public:
  /// Throws EncodingError when the system cannot convert to `encoding`.
  explicit TextEncoder(Encoding encoding);
  ~TextEncoder();
  TextEncoder(const TextEncoder&) = delete;
  TextEncoder& operator=(const TextEncoder&) = delete;

  /// Appends `utf8` in the encoding to `out`. Text read from a file of the
  /// encoding comes back byte for byte. Throws EncodingError naming the
  /// first character that the encoding lacks or that is not UTF-8, and then
  /// appends nothing.
  void Append(std::string_view utf8, std::string& out);

 private:
  Encoding encoding_;
  void* converter_;  // an iconv_t
};

/// The text of an input file as UTF-8, in the encoding asked for or the
/// one its start tells (EncodingChoice::kFromFile).
class InputText {
 public:
  /// The header is looked at within this many bytes, and taken as a whole
  /// line when it ends within them.
  static constexpr std::size_t kHeaderBytes = 1 << 16;

  InputText(ReadFunction read_bytes, EncodingChoice choice);
  ~InputText();
  InputText(const InputText&) = delete;
  InputText& operator=(const InputText&) = delete;

  /// Fills `out` (at least 4 bytes) with the next UTF-8 text and returns
  /// how many bytes; 0 at the end. The first call finds the encoding, and
  /// reads up to the end of the first line for it (kHeaderBytes at most).
  /// Throws EncodingError as TextDecoder::Read does, and for
  /// EncodingChoice::kUtf16 when the file does not begin with a byte order
  /// mark.
  std::size_t Read(std::span<char> out);

  /// After the first Read(): the file's encoding.
  Encoding encoding() const { return encoding_; }
  /// After the first Read(): whether CP949 was told by a header that is not
  /// UTF-8 (EncodingChoice::kFromFile), which a note should say.
  bool cp949_from_header() const { return cp949_from_header_; }
  /// How messages name the encoding: the file's (EncodingName()), or
  /// "UTF-16" while the byte order of a UTF-16 file asked for is not known.
  std::string_view encoding_name() const;
  /// Whether the text read is the file's bytes, one for one (UTF-8).
  bool holds_file_bytes() const { return encoding_ == Encoding::kUtf8; }
  /// Whether bytes read but not yet given out wait: a read would not wait.
  bool HoldsInput() const;

 private:
  // Finds the encoding from the start of the input.
  void Start();
  // The start's bytes, then the rest of the input.
  std::size_t ReadBytes(std::span<char> out);

  ReadFunction read_bytes_;
  EncodingChoice choice_;
  bool started_ = false;
  Encoding encoding_ = Encoding::kUtf8;
  bool cp949_from_header_ = false;
  std::string start_;  // the input read to find the encoding
  std::size_t start_given_ = 0;
  std::optional<TextDecoder> decoder_;
};

}  // namespace kcoord::csv
