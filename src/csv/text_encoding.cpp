#include "kcoord/csv/text_encoding.hpp"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "kcoord/messages/message.hpp"

namespace kcoord::csv {
namespace {

constexpr std::size_t kInputBufferSize = 1 << 16;
constexpr const char* kCp949 = "CP949";

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lowered;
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

}  // namespace

std::optional<Encoding> EncodingNamed(std::string_view name) {
  const std::string lowered = Lowered(name);
  if (lowered == "utf-8" || lowered == "utf8") return Encoding::kUtf8;
  if (lowered == "cp949" || lowered == "euc-kr") return Encoding::kCp949;
  return std::nullopt;
}

Cp949Decoder::Cp949Decoder(ReadFunction read_bytes)
    : read_bytes_(std::move(read_bytes)), converter_(OpenConverter("UTF-8", kCp949)), input_(kInputBufferSize) {}

Cp949Decoder::~Cp949Decoder() { ::iconv_close(Converter(converter_)); }

void Cp949Decoder::Fail(std::string_view what) const {
  throw EncodingError(messages::Message("line {0}, byte offset {1}: {2}", line_, offset_, what));
}

void Cp949Decoder::Decode(std::span<char> out, std::size_t& written) {
  char* in = input_.data() + position_;
  std::size_t in_left = end_ - position_;
  char* to = out.data() + written;
  std::size_t out_left = out.size() - written;
  const std::size_t result = ::iconv(Converter(converter_), &in, &in_left, &to, &out_left);
  const int error = result == static_cast<std::size_t>(-1) ? errno : 0;

  const char* decoded_from = input_.data() + position_;
  line_ += static_cast<std::uint64_t>(std::count(decoded_from, static_cast<const char*>(in), '\n'));
  offset_ += static_cast<std::uint64_t>(in - decoded_from);
  position_ = static_cast<std::size_t>(in - input_.data());
  written = static_cast<std::size_t>(to - out.data());

  if (error == EILSEQ) {
    // A lead byte names a pair, shown whole even when its second byte is
    // still to be read; 0x80 and 0xFF are wrong on their own.
    const auto lead = static_cast<unsigned char>(input_[position_]);
    const bool pair = lead >= 0x81 && lead <= 0xFE;
    if (pair && end_ - position_ < 2) {
      std::memmove(input_.data(), input_.data() + position_, end_ - position_);
      end_ -= position_;
      position_ = 0;
      end_ += read_bytes_(std::span(input_).subspan(end_));
    }
    Fail(messages::Message("{0} is not a CP949 character",
                           HexBytes(input_.data() + position_, pair && end_ - position_ >= 2 ? 2 : 1)));
  }
  // E2BIG (out is full) and EINVAL (a character continues in the next read)
  // leave the rest for later.
}

std::size_t Cp949Decoder::Read(std::span<char> out) {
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
        Fail(messages::Message("the input ends inside the CP949 character {0}", HexBytes(input_.data(), left)));
      }
      return 0;
    }
    end_ += got;
  }
}

Cp949Encoder::Cp949Encoder() : converter_(OpenConverter(kCp949, "UTF-8")) {}

Cp949Encoder::~Cp949Encoder() { ::iconv_close(Converter(converter_)); }

void Cp949Encoder::Append(std::string_view utf8, std::string& out) {
  // A CP949 text is never longer than its UTF-8.
  const std::size_t start = out.size();
  out.resize(start + utf8.size());
  char* in = const_cast<char*>(utf8.data());  // iconv's signature; it only reads
  std::size_t in_left = utf8.size();
  char* to = out.data() + start;
  std::size_t out_left = utf8.size();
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
  throw EncodingError(messages::Message("the character \"{0}\" ({1}) cannot be written as CP949", character,
                                        HexBytes(character.data(), character.size())));
}

}  // namespace kcoord::csv
