/*
 * Turns one input of bytes into one check of how numbers are read or written, and throws
 * std::logic_error when a result is wrong. The first byte picks both the check and the decimal
 * separator; the rest is the text to parse or the bits of a double. Parsing and formatting are
 * compared with the reference code under any separator, then, for "." only, with strtod or
 * double-conversion. Splitting an angle has no second implementation here, so its parts are held
 * to properties instead.
 */
#include "number_text_check.hpp"

#include <double-conversion/double-conversion.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/numtext/number_text.hpp"
#include "kcoord/numtext/number_text_reference.hpp"
#include "kcoord/numtext/sexagesimal_text.hpp"

namespace kcoord::numtext::fuzz {
namespace {

// Besides the usual marks there are an empty separator, one of two bytes, ones of 16 and 17
// characters, and ones that could be taken for part of a number. Inputs choose by position, so a
// change of order or count changes what a stored input tests.
constexpr std::array<std::string_view, 10> kSeparators{
    ".", ",", "", "\xd9\xab", "0123456789abcdef", "0123456789abcdefg", "5", "-", " ", "e"};

[[noreturn]] void Fail(const std::string& what, std::string_view input, const std::string& got,
                       const std::string& expected) {
  std::ostringstream message;
  message << what << " of \"";
  for (const char c : input) {
    // A byte from 0x80 up fails this test whether char is signed or not, so it is written as hex.
    // The masks below drop the sign bits a shift brings in: 0xD9 gives \xd9.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      message << c;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      message << "\\x" << kHex[(c >> 4) & 0xF] << kHex[c & 0xF];
    }
  }
  message << "\": got \"" << got << "\", expected \"" << expected << "\"";
  throw std::logic_error(message.str());
}

std::string Hex(double value) {
  std::ostringstream out;
  out << std::hexfloat << value;
  return out.str();
}

std::string Shown(const numtext::NumberParse& parsed) {
  const char* status = parsed.status == numtext::NumberParse::Status::kOk            ? "ok "
                       : parsed.status == numtext::NumberParse::Status::kOutOfRange ? "out of range "
                                                                                     : "not a number ";
  return status + Hex(parsed.value);
}

// Comparing bytes tells -0.0 from 0.0, which == does not, and lets a NaN equal the same NaN.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void CheckParse(std::string_view text, std::string_view separator) {
  const numtext::NumberParse parsed = numtext::ParseNumber(text, separator);
  const numtext::NumberParse expected = reference::ParseNumber(text, separator);
  if (parsed.status != expected.status || !SameBits(parsed.value, expected.value)) {
    Fail("ParseNumber against the reference", text, Shown(parsed), Shown(expected));
  }
  // The strtod comparison covers only texts ParseNumber accepted as numbers, those out of range
  // included, because strtod takes forms that are refused here.
  if (separator != "." || parsed.status == numtext::NumberParse::Status::kNotANumber) return;
  // strtod skips other blanks and takes more forms; on a text of the
  // accepted form, without the blanks around it, it must read the same.
  std::string_view trimmed = text;
  while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) trimmed.remove_prefix(1);
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.remove_suffix(1);
  const std::string c_text(trimmed);
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(c_text.c_str(), &end);
  // ERANGE may also be set when a value is too small, so the infinity decides: "1e999" is out of
  // range with the value 0.0, while "1e-999" stays a number with whatever strtod returned.
  const bool out_of_range = errno == ERANGE && std::isinf(value);
  numtext::NumberParse oracle{out_of_range ? numtext::NumberParse::Status::kOutOfRange
                                           : numtext::NumberParse::Status::kOk,
                              out_of_range ? 0.0 : value};
  if (end != c_text.c_str() + c_text.size()) oracle.status = numtext::NumberParse::Status::kNotANumber;
  if (parsed.status != oracle.status || !SameBits(parsed.value, oracle.value)) {
    Fail("ParseNumber against strtod", text, Shown(parsed), Shown(oracle));
  }
}

const double_conversion::DoubleToStringConverter kGeneralForm(
    double_conversion::DoubleToStringConverter::EMIT_POSITIVE_EXPONENT_SIGN |
        double_conversion::DoubleToStringConverter::NO_TRAILING_ZERO,
    "inf", "nan", 'E', -5, 15, 5, 0, 2);

// Calls `format`; "fault" when it throws ArithmeticFault.
template <typename Format>
std::string TextOrFault(Format format) {
  // A fault becomes an ordinary result, so two sides that both fault agree and a fault on one side
  // only is a difference.
  try {
    return format();
  } catch (const geodesy::ArithmeticFault&) {
    return "fault";
  }
}

void CheckFixed(double value, int decimals, std::string_view separator) {
  const std::string input = Hex(value) + " to " + std::to_string(decimals) + " decimals, separator " +
                            std::string(separator);
  const std::string text = TextOrFault([&] { return numtext::FormatFixed(value, decimals, separator); });
  const std::string expected =
      TextOrFault([&] { return reference::FormatFixed(value, decimals, separator); });
  if (text != expected) Fail("FormatFixed against the reference", input, text, expected);
  if (separator != "." || !std::isfinite(value) || std::fabs(value) >= 1e60) return;
  char buffer[200];
  double_conversion::StringBuilder builder(buffer, sizeof buffer);
  kGeneralForm.ToFixed(value, decimals, &builder);
  std::string oracle = builder.Finalize();
  // double-conversion keeps the minus of a value that rounds to zero. It is dropped here: -0.001
  // to 2 decimals is "-0.00" there and must be "0.00".
  if (oracle[0] == '-' && oracle.find_first_of("123456789") == std::string::npos) oracle.erase(0, 1);
  if (text != oracle) Fail("FormatFixed against double-conversion", input, text, oracle);
}

void CheckGeneral(double value, std::string_view separator) {
  const std::string input = Hex(value) + ", separator " + std::string(separator);
  const std::string text = TextOrFault([&] { return numtext::NumberText(value, separator); });
  const std::string expected = TextOrFault([&] { return reference::NumberText(value, separator); });
  if (text != expected) Fail("NumberText against the reference", input, text, expected);
  if (separator != "." || !std::isfinite(value) || value == 0) return;
  char buffer[200];
  double_conversion::StringBuilder builder(buffer, sizeof buffer);
  kGeneralForm.ToPrecision(value, 15, &builder);
  const std::string oracle = builder.Finalize();
  if (text != oracle) Fail("NumberText against double-conversion", input, text, oracle);
}

void CheckSplit(double degrees, std::string_view separator) {
  if (!std::isfinite(degrees)) return;  // the conversions fault before any split
  const std::string input = Hex(degrees) + ", separator " + std::string(separator);
  const numtext::SplitAngle split = numtext::SplitDms(degrees, separator);
  if (split.minutes < 0 || split.minutes > 59) Fail("SplitDms minutes", input, std::to_string(split.minutes), "0 to 59");
  const std::string seconds_text = numtext::FormatFixed(split.seconds, 5, separator);
  if (split.seconds_text != seconds_text) Fail("SplitDms seconds text", input, split.seconds_text, seconds_text);
  if (split.degrees != std::floor(split.degrees)) Fail("SplitDms degrees", input, Hex(split.degrees), "whole");
  // The seconds as shown stay below a minute: their whole part, up to a
  // separator that ends it, is below 60.
  const bool separator_ends_number =
      !separator.empty() && (separator.front() < '0' || separator.front() > '9');
  // A separator that is empty or starts with a digit hides where the whole part ends: with "5",
  // 15.25 seconds begin "15525".
  if (separator_ends_number) {
    const std::size_t whole_end = split.seconds_text.find(separator);
    const std::string whole = split.seconds_text.substr(0, whole_end);
    // Two strings of two digits compare as their numbers do. Seconds of 59.999999 would round to
    // 60.00000 at five decimals, which must not be shown.
    if (whole.size() > 2 || (whole.size() == 2 && whole >= "60")) {
      Fail("SplitDms seconds", input, split.seconds_text, "below 60");
    }
  }
  // The parts add up to the angle, to a part in 10^12 of its size.
  if (std::fabs(degrees) < 1e12) {
    // The parts are added with their own signs and the minutes are never negative, so -0.5 degrees
    // fits as -1 degree and 30 minutes.
    const double sum = split.degrees + split.minutes / 60.0 + split.seconds / 3600.0;
    if (std::fabs(sum - degrees) > 1e-12 * std::fmax(1.0, std::fabs(degrees)) + 1e-9 / 3600) {
      Fail("SplitDms parts", input, Hex(sum), Hex(degrees));
    }
  }
}

double ReadDouble(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[8] = {};
  // Input shorter than 8 bytes is filled up with zero bytes, so a double can be made from any
  // length, none included.
  std::memcpy(bytes, data, size < 8 ? size : 8);
  double value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

void CheckNumberTexts(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::uint8_t choice = data[0];
  // The two lowest bits choose the check and the rest the separator: a first byte of 5 means
  // CheckFixed with ",".
  const std::string_view separator = kSeparators[(choice >> 2) % kSeparators.size()];
  ++data;
  --size;
  switch (choice & 3) {
    case 0:
      CheckParse(std::string_view(reinterpret_cast<const char*>(data), size), separator);
      break;
    case 1:
      CheckFixed(ReadDouble(data, size), size > 8 ? data[8] % 21 : 4, separator);
      break;
    case 2:
      CheckGeneral(ReadDouble(data, size), separator);
      break;
    default:
      CheckSplit(ReadDouble(data, size), separator);
      break;
  }
}

}  // namespace kcoord::numtext::fuzz
