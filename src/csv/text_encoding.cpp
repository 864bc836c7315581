#include "kcoord/csv/text_encoding.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "kcoord/messages/message.hpp"

namespace kcoord::csv {
namespace {

constexpr std::size_t kInputBufferSize = 1 << 16;

struct EncodingNames {
  std::string_view name;
  EncodingChoice choice;
};
constexpr std::array<EncodingNames, 9> kEncodingNames{{
    {"utf-8", EncodingChoice::kUtf8},
    {"utf8", EncodingChoice::kUtf8},
    {"cp949", EncodingChoice::kCp949},
    {"ms949", EncodingChoice::kCp949},
    {"uhc", EncodingChoice::kCp949},
    {"x-windows-949", EncodingChoice::kCp949},
    {"euc-kr", EncodingChoice::kCp949},
    {"utf-16", EncodingChoice::kUtf16},
    {"utf16", EncodingChoice::kUtf16},
}};

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lowered;
}

// The name iconv knows the encoding by; UTF-16 with its byte order named
// has no byte order mark of its own.
const char* IconvName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kCp949:
      return "CP949";
    case Encoding::kUtf16Le:
      return "UTF-16LE";
    case Encoding::kUtf16Be:
      return "UTF-16BE";
    case Encoding::kUtf8:
      break;
  }
  return "UTF-8";
}

iconv_t OpenConverter(const char* to, const char* from) {
  const iconv_t converter = ::iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw EncodingError(
        messages::Message("this system cannot convert {0} to {1}: {2}", from, to, std::strerror(errno)));
  }
  return converter;
}

iconv_t Converter(void* handle) { return static_cast<iconv_t>(handle); }

std::string HexBytes(const char* bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s0x%02X", i == 0 ? "" : " ", static_cast<unsigned char>(bytes[i]));
    text += hex;
  }
  return text;
}

// Whether `text` is UTF-8 (no overlong forms, surrogates or code points
// beyond U+10FFFF); a character cut off at its end counts unless `whole`.
bool IsUtf8(std::string_view text, bool whole) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  for (std::size_t at = 0; at < text.size();) {
    const unsigned lead = byte(at);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0) return false;
    // The second byte's range rules out the overlong forms, the surrogates
    // and what lies beyond U+10FFFF.
    const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    for (std::size_t i = 1; i < length; ++i) {
      if (at + i == text.size()) return !whole;
      const unsigned next = byte(at + i);
      if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return false;
    }
    at += length;
  }
  return true;
}

// Whether `text` is CP949; a character cut off at its end counts unless
// `whole`.
bool IsCp949(std::string_view text, bool whole) {
  const iconv_t converter = OpenConverter("UTF-8", IconvName(Encoding::kCp949));
  std::string utf8(text.size() * 2, '\0');
  char* in = const_cast<char*>(text.data());  // iconv's signature; it only reads
  std::size_t in_left = text.size();
  char* to = utf8.data();
  std::size_t out_left = utf8.size();
  const std::size_t result = ::iconv(converter, &in, &in_left, &to, &out_left);
  const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
  ::iconv_close(converter);
  return error == 0 || (error == EINVAL && !whole);
}

}  // namespace

std::optional<EncodingChoice> EncodingNamed(std::string_view name) {
  const std::string lowered = Lowered(name);
  for (const EncodingNames& known : kEncodingNames) {
    if (known.name == lowered) return known.choice;
  }
  return std::nullopt;
}

std::string_view EncodingName(Encoding encoding) { return IconvName(encoding); }

TextDecoder::TextDecoder(Encoding encoding, ReadFunction read_bytes, std::uint64_t first_offset)
    : encoding_(encoding),
      read_bytes_(std::move(read_bytes)),
      converter_(OpenConverter("UTF-8", IconvName(encoding))),
      input_(kInputBufferSize),
      offset_(first_offset) {}

TextDecoder::~TextDecoder() { ::iconv_close(Converter(converter_)); }

void TextDecoder::Fail(std::string_view what) const {
  throw EncodingError(messages::Message("line {0}, byte offset {1}: {2}", line_, offset_, what));
}

std::size_t TextDecoder::FaultLength() {
  // iconv stops at a UTF-16 unit that is half of no pair: the unit is shown.
  if (encoding_ != Encoding::kCp949) return 2;
  // A CP949 lead byte names a pair, shown whole even when its second byte
  // is still to be read; 0x80 and 0xFF are wrong on their own.
  const auto lead = static_cast<unsigned char>(input_[position_]);
  const bool pair = lead >= 0x81 && lead <= 0xFE;
  if (pair && end_ - position_ < 2) {
    std::memmove(input_.data(), input_.data() + position_, end_ - position_);
    end_ -= position_;
    position_ = 0;
    end_ += read_bytes_(std::span(input_).subspan(end_));
  }
  return pair && end_ - position_ >= 2 ? 2 : 1;
}

void TextDecoder::Decode(std::span<char> out, std::size_t& written) {
  char* in = input_.data() + position_;
  std::size_t in_left = end_ - position_;
  char* to = out.data() + written;
  std::size_t out_left = out.size() - written;
  const std::size_t result = ::iconv(Converter(converter_), &in, &in_left, &to, &out_left);
  const int error = result == static_cast<std::size_t>(-1) ? errno : 0;

  // Lines are counted in the text decoded: a byte 0x0A of UTF-16 is often
  // half of another character.
  line_ += static_cast<std::uint64_t>(std::count(out.data() + written, to, '\n'));
  offset_ += static_cast<std::uint64_t>(in - (input_.data() + position_));
  position_ = static_cast<std::size_t>(in - input_.data());
  written = static_cast<std::size_t>(to - out.data());

  if (error == EILSEQ) {
    const std::size_t length = FaultLength();
    Fail(messages::Message("{0} is not a {1} character", HexBytes(input_.data() + position_, length),
                           IconvName(encoding_)));
  }
  // E2BIG (out is full) and EINVAL (a character continues in the next read)
  // leave the rest for later.
}

std::size_t TextDecoder::Read(std::span<char> out) {
  std::size_t written = 0;
  for (;;) {
    if (position_ < end_) Decode(out, written);
    if (written > 0) return written;

    // Nothing decoded: what is left is part of a character, or nothing.
    const std::size_t left = end_ - position_;
    std::memmove(input_.data(), input_.data() + position_, left);
    position_ = 0;
    end_ = left;
    const std::size_t got = read_bytes_(std::span(input_).subspan(end_));
    if (got == 0) {
      if (left > 0) {
        Fail(messages::Message("the input ends inside the {0} character {1}", IconvName(encoding_),
                               HexBytes(input_.data(), left)));
      }
      return 0;
    }
    end_ += got;
  }
}

TextEncoder::TextEncoder(Encoding encoding)
    : encoding_(encoding), converter_(OpenConverter(IconvName(encoding), "UTF-8")) {}

TextEncoder::~TextEncoder() { ::iconv_close(Converter(converter_)); }

void TextEncoder::Append(std::string_view utf8, std::string& out) {
  // A CP949 text is never longer than its UTF-8, a UTF-16 one at most twice.
  const std::size_t room = encoding_ == Encoding::kCp949 ? utf8.size() : 2 * utf8.size();
  const std::size_t start = out.size();
  out.resize(start + room);
  char* in = const_cast<char*>(utf8.data());  // iconv's signature; it only reads
  std::size_t in_left = utf8.size();
  char* to = out.data() + start;
  std::size_t out_left = room;
  const std::size_t result = ::iconv(Converter(converter_), &in, &in_left, &to, &out_left);
  const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
  if (error == 0) {
    out.resize(static_cast<std::size_t>(to - out.data()));
    return;
  }

  // Nothing of a failed text is kept; the converter starts afresh.
  out.resize(start);
  ::iconv(Converter(converter_), nullptr, nullptr, nullptr, nullptr);
  const std::size_t at = utf8.size() - in_left;
  std::size_t length = 1;
  while (at + length < utf8.size() && length < 4 && (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80) {
    ++length;
  }
  const std::string_view character = utf8.substr(at, length);
  throw EncodingError(messages::Message("the character \"{0}\" ({1}) cannot be written as {2}", character,
                                        HexBytes(character.data(), character.size()), IconvName(encoding_)));
}

InputText::InputText(ReadFunction read_bytes, EncodingChoice choice)
    : read_bytes_(std::move(read_bytes)), choice_(choice) {}

InputText::~InputText() = default;

std::size_t InputText::ReadBytes(std::span<char> out) {
  if (start_given_ == start_.size()) return read_bytes_(out);
  const std::size_t count = std::min(out.size(), start_.size() - start_given_);
  std::memcpy(out.data(), start_.data() + start_given_, count);
  start_given_ += count;
  return count;
}

std::string_view InputText::encoding_name() const {
  if (choice_ == EncodingChoice::kUtf16 && !decoder_) return "UTF-16";
  return EncodingName(encoding_);
}

bool InputText::HoldsInput() const { return start_given_ < start_.size() || (decoder_ && decoder_->HoldsInput()); }

void InputText::Start() {
  started_ = true;
  const auto decode = [this](Encoding encoding, std::uint64_t first_offset) {
    encoding_ = encoding;
    decoder_.emplace(encoding, [this](std::span<char> out) { return ReadBytes(out); }, first_offset);
  };
  if (choice_ == EncodingChoice::kUtf8) return;
  if (choice_ == EncodingChoice::kCp949) return decode(Encoding::kCp949, 0);

  // Up to the end of the first line, as far as kHeaderBytes: the byte
  // order mark, then the header.
  bool ended = false;
  std::vector<char> chunk(kHeaderBytes);
  while (start_.size() < kHeaderBytes && start_.find_first_of("\r\n") == std::string::npos) {
    const std::size_t got = read_bytes_(std::span(chunk).first(kHeaderBytes - start_.size()));
    if (got == 0) {
      ended = true;
      break;
    }
    start_.append(chunk.data(), got);
  }
  if (start_.starts_with("\xFF\xFE") || start_.starts_with("\xFE\xFF")) {
    start_given_ = 2;
    return decode(start_[0] == '\xFF' ? Encoding::kUtf16Le : Encoding::kUtf16Be, 2);
  }
  if (choice_ == EncodingChoice::kUtf16) {
    throw EncodingError(messages::Message("it does not begin with a byte order mark (0xFF 0xFE or 0xFE 0xFF)"));
  }
  const std::size_t line_end = start_.find_first_of("\r\n");
  const bool whole = ended || line_end != std::string::npos;
  const std::string_view header = std::string_view(start_).substr(0, line_end);
  if (IsUtf8(header, whole) || !IsCp949(header, whole)) return;
  cp949_from_header_ = true;
  decode(Encoding::kCp949, 0);
}

std::size_t InputText::Read(std::span<char> out) {
  if (!started_) Start();
  return decoder_ ? decoder_->Read(out) : ReadBytes(out);
}

}  // namespace kcoord::csv
