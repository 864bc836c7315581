// iconv for the page: UTF-8 from and to CP949, which csv's Cp949Decoder and
// Cp949Encoder open. emscripten's C library writes no CP949, and the
// command's digits of CP949 are glibc's: the page carries glibc's mapping
// (cp949_table.hpp) and gives its answers, errno included, as glibc's iconv
// does for what those two classes ask: EILSEQ for bytes that are no
// character (stopping before them), EINVAL for a character cut off by the
// end of the input, E2BIG when the output is full.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "cp949_table.hpp"

namespace kcoord::web {
namespace {

enum class Direction { kReading, kWriting };  // CP949 to UTF-8, and back
Direction reading = Direction::kReading;
Direction writing = Direction::kWriting;

bool NamesCp949(const char* name) { return std::strcmp(name, "CP949") == 0; }
bool NamesUtf8(const char* name) { return std::strcmp(name, "UTF-8") == 0; }

std::size_t Refused(int error) {
  errno = error;
  return static_cast<std::size_t>(-1);
}

// A lead byte no code begins with is refused at once; another waits for
// its trail byte.
bool BeginsCodes(unsigned lead) {
  const std::size_t row = (lead - kFirstLead) * kTrails;
  for (std::size_t i = 0; i < kTrails; ++i) {
    if (kCp949Table[row + i] != 0) return true;
  }
  return false;
}

std::size_t Read(char** in, std::size_t* in_left, char** out, std::size_t* out_left) {
  while (*in_left > 0) {
    const auto lead = static_cast<unsigned char>((*in)[0]);
    if (lead < 0x80) {
      if (*out_left < 1) return Refused(E2BIG);
      *(*out)++ = static_cast<char>(lead);
      --*out_left;
      ++*in;
      --*in_left;
      continue;
    }
    if (lead < kFirstLead || lead > kLastLead || !BeginsCodes(lead)) return Refused(EILSEQ);
    if (*in_left < 2) return Refused(EINVAL);
    const auto trail = static_cast<unsigned char>((*in)[1]);
    if (trail < kFirstTrail || trail > kLastTrail) return Refused(EILSEQ);
    const char16_t code = kCp949Table[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
    if (code == 0) return Refused(EILSEQ);
    const std::size_t length = code < 0x800 ? 2 : 3;
    if (*out_left < length) return Refused(E2BIG);
    if (length == 2) {
      *(*out)++ = static_cast<char>(0xC0 | (code >> 6));
    } else {
      *(*out)++ = static_cast<char>(0xE0 | (code >> 12));
      *(*out)++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    *(*out)++ = static_cast<char>(0x80 | (code & 0x3F));
    *out_left -= length;
    *in += 2;
    *in_left -= 2;
  }
  return 0;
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

// The code point of the UTF-8 character at `text` of `length` bytes, or -1
// when they are no UTF-8 (overlong, a surrogate, beyond U+10FFFF).
long DecodeUtf8(const unsigned char* text, std::size_t length) {
  static constexpr long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  long code = text[0] & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return -1;
    code = code << 6 | (text[i] & 0x3F);
  }
  if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return code;
}

std::size_t Write(char** in, std::size_t* in_left, char** out, std::size_t* out_left) {
  const std::vector<unsigned short>& codes = CodesOfCharacters();
  while (*in_left > 0) {
    const auto* text = reinterpret_cast<const unsigned char*>(*in);
    if (text[0] < 0x80) {
      if (*out_left < 1) return Refused(E2BIG);
      *(*out)++ = static_cast<char>(text[0]);
      --*out_left;
      ++*in;
      --*in_left;
      continue;
    }
    const std::size_t length = text[0] >= 0xF0 ? 4 : text[0] >= 0xE0 ? 3 : text[0] >= 0xC0 ? 2 : 0;
    if (length == 0 || text[0] > 0xF4) return Refused(EILSEQ);
    if (*in_left < length) return Refused(EINVAL);
    const long character = DecodeUtf8(text, length);
    if (character < 0 || character >= 0x10000 || codes[static_cast<std::size_t>(character)] == 0) {
      return Refused(EILSEQ);
    }
    if (*out_left < 2) return Refused(E2BIG);
    const unsigned short code = codes[static_cast<std::size_t>(character)];
    *(*out)++ = static_cast<char>(code >> 8);
    *(*out)++ = static_cast<char>(code & 0xFF);
    *out_left -= 2;
    *in += length;
    *in_left -= length;
  }
  return 0;
}

}  // namespace
}  // namespace kcoord::web

extern "C" {

iconv_t iconv_open(const char* to, const char* from) {
  using namespace kcoord::web;
  if (NamesUtf8(to) && NamesCp949(from)) return &reading;
  if (NamesCp949(to) && NamesUtf8(from)) return &writing;
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

// Neither direction keeps a state between calls: a reset has nothing to do.
size_t iconv(iconv_t converter, char** in, size_t* in_left, char** out, size_t* out_left) {
  using namespace kcoord::web;
  if (in == nullptr || *in == nullptr) return 0;
  if (static_cast<Direction*>(converter) == &reading) return Read(in, in_left, out, out_left);
  return Write(in, in_left, out, out_left);
}

int iconv_close(iconv_t) { return 0; }

}  // extern "C"
