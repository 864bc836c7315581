// iconv for the page: UTF-8 from and to CP949, UTF-16LE and UTF-16BE, which
// csv's TextDecoder and TextEncoder open. emscripten's C library converts
// none of them, and the command's digits of CP949 are glibc's: the page
// carries glibc's mapping (cp949_table.hpp) and gives its answers, errno
// included, as glibc's iconv does for what those two classes ask: EILSEQ
// for bytes that are no character (stopping before them), EINVAL for a
// character cut off by the end of the input, E2BIG when the output is full.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "cp949_table.hpp"

namespace kcoord::web {
namespace {

enum class Charset { kCp949, kUtf16Le, kUtf16Be };

// A converter from a charset to UTF-8 (reading) or back.
struct Direction {
  Charset charset;
  const char* name;
  bool reading;
};
Direction directions[] = {
    {Charset::kCp949, "CP949", true},       {Charset::kCp949, "CP949", false},
    {Charset::kUtf16Le, "UTF-16LE", true}, {Charset::kUtf16Le, "UTF-16LE", false},
    {Charset::kUtf16Be, "UTF-16BE", true}, {Charset::kUtf16Be, "UTF-16BE", false},
};

bool NamesUtf8(const char* name) { return std::strcmp(name, "UTF-8") == 0; }

Direction* Opened(const char* charset, bool reading) {
  for (Direction& direction : directions) {
    if (direction.reading == reading && std::strcmp(charset, direction.name) == 0) return &direction;
  }
  return nullptr;
}

std::size_t Refused(int error) {
  errno = error;
  return static_cast<std::size_t>(-1);
}

// The character at the start of an input: `used` bytes, or none and the
// errno of its fault.
struct Next {
  char32_t code = 0;
  std::size_t used = 0;
  int error = 0;
};

// A lead byte no code begins with is refused at once; another waits for
// its trail byte.
bool BeginsCodes(unsigned lead) {
  const std::size_t row = (lead - kFirstLead) * kTrails;
  for (std::size_t i = 0; i < kTrails; ++i) {
    if (kCp949Table[row + i] != 0) return true;
  }
  return false;
}

Next NextCp949(const unsigned char* in, std::size_t in_left) {
  const unsigned lead = in[0];
  if (lead < 0x80) return {lead, 1};
  if (lead < kFirstLead || lead > kLastLead || !BeginsCodes(lead)) return {.error = EILSEQ};
  if (in_left < 2) return {.error = EINVAL};
  const unsigned trail = in[1];
  if (trail < kFirstTrail || trail > kLastTrail) return {.error = EILSEQ};
  const char16_t code = kCp949Table[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
  if (code == 0) return {.error = EILSEQ};
  return {code, 2};
}

// In the byte order of `charset`; a surrogate that is half of no pair is no
// character.
Next NextUtf16(Charset charset, const unsigned char* in, std::size_t in_left) {
  const auto unit = [charset](const unsigned char* at) -> char32_t {
    return charset == Charset::kUtf16Be ? (at[0] << 8 | at[1]) : (at[1] << 8 | at[0]);
  };
  if (in_left < 2) return {.error = EINVAL};
  const char32_t first = unit(in);
  if (first < 0xD800 || first > 0xDFFF) return {first, 2};
  if (first >= 0xDC00) return {.error = EILSEQ};
  if (in_left < 4) return {.error = EINVAL};
  const char32_t second = unit(in + 2);
  if (second < 0xDC00 || second > 0xDFFF) return {.error = EILSEQ};
  return {0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), 4};
}

// Overlong forms, surrogates and code points beyond U+10FFFF are no UTF-8.
Next NextUtf8(const unsigned char* in, std::size_t in_left) {
  if (in[0] < 0x80) return {in[0], 1};
  const std::size_t length = in[0] >= 0xF0 ? 4 : in[0] >= 0xE0 ? 3 : in[0] >= 0xC0 ? 2 : 0;
  if (length == 0 || in[0] > 0xF4) return {.error = EILSEQ};
  if (in_left < length) return {.error = EINVAL};
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t code = in[0] & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((in[i] & 0xC0) != 0x80) return {.error = EILSEQ};
    code = code << 6 | (in[i] & 0x3F);
  }
  if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {.error = EILSEQ};
  return {code, length};
}

// The two bytes of every character CP949 has, by code point; 0 for the
// others.
const std::vector<unsigned short>& CodesOfCharacters() {
  static const std::vector<unsigned short> codes = [] {
    std::vector<unsigned short> by_character(0x10000, 0);
    for (std::size_t i = 0; i < kCp949Codes; ++i) {
      if (kCp949Table[i] == 0) continue;
      const auto lead = static_cast<unsigned>(kFirstLead + i / kTrails);
      const auto trail = static_cast<unsigned>(kFirstTrail + i % kTrails);
      by_character[kCp949Table[i]] = static_cast<unsigned short>(lead << 8 | trail);
    }
    return by_character;
  }();
  return codes;
}

// The bytes of `code` in `charset` (at most 4), or 0 when it has none.
std::size_t Encoded(Charset charset, char32_t code, unsigned char* bytes) {
  if (charset == Charset::kCp949) {
    if (code < 0x80) {
      bytes[0] = static_cast<unsigned char>(code);
      return 1;
    }
    const unsigned short pair = code < 0x10000 ? CodesOfCharacters()[code] : 0;
    bytes[0] = static_cast<unsigned char>(pair >> 8);
    bytes[1] = static_cast<unsigned char>(pair & 0xFF);
    return pair == 0 ? 0 : 2;
  }
  const auto put_unit = [charset, bytes](std::size_t at, char32_t unit) {
    const auto high = static_cast<unsigned char>(unit >> 8);
    const auto low = static_cast<unsigned char>(unit & 0xFF);
    bytes[at] = charset == Charset::kUtf16Be ? high : low;
    bytes[at + 1] = charset == Charset::kUtf16Be ? low : high;
  };
  if (code < 0x10000) {
    put_unit(0, code);
    return 2;
  }
  put_unit(0, 0xD800 + ((code - 0x10000) >> 10));
  put_unit(2, 0xDC00 + ((code - 0x10000) & 0x3FF));
  return 4;
}

// The UTF-8 bytes of `code` (at most 4).
std::size_t Utf8(char32_t code, unsigned char* bytes) {
  const std::size_t length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  static constexpr unsigned char kLeads[] = {0, 0, 0xC0, 0xE0, 0xF0};
  bytes[0] = static_cast<unsigned char>(length == 1 ? code : kLeads[length] | (code >> (6 * (length - 1))));
  for (std::size_t i = 1; i < length; ++i) {
    bytes[i] = static_cast<unsigned char>(0x80 | ((code >> (6 * (length - 1 - i))) & 0x3F));
  }
  return length;
}

std::size_t Convert(const Direction& direction, char** in, std::size_t* in_left, char** out, std::size_t* out_left) {
  while (*in_left > 0) {
    const auto* from = reinterpret_cast<const unsigned char*>(*in);
    const Next next = !direction.reading                       ? NextUtf8(from, *in_left)
                      : direction.charset == Charset::kCp949 ? NextCp949(from, *in_left)
                                                               : NextUtf16(direction.charset, from, *in_left);
    if (next.error != 0) return Refused(next.error);
    unsigned char bytes[4];
    const std::size_t length = direction.reading ? Utf8(next.code, bytes) : Encoded(direction.charset, next.code, bytes);
    if (length == 0) return Refused(EILSEQ);
    if (*out_left < length) return Refused(E2BIG);
    std::memcpy(*out, bytes, length);
    *out += length;
    *out_left -= length;
    *in += next.used;
    *in_left -= next.used;
  }
  return 0;
}

}  // namespace
}  // namespace kcoord::web

extern "C" {

iconv_t iconv_open(const char* to, const char* from) {
  using namespace kcoord::web;
  Direction* direction = NamesUtf8(to) ? Opened(from, true) : NamesUtf8(from) ? Opened(to, false) : nullptr;
  if (direction != nullptr) return direction;
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

// No direction keeps a state between calls: a reset has nothing to do.
size_t iconv(iconv_t converter, char** in, size_t* in_left, char** out, size_t* out_left) {
  using namespace kcoord::web;
  if (in == nullptr || *in == nullptr) return 0;
  return Convert(*static_cast<Direction*>(converter), in, in_left, out, out_left);
}

int iconv_close(iconv_t) { return 0; }

}  // extern "C"
