#include "kcoord/batch/coordinate_cell.hpp"

#include <array>
#include <cstddef>

namespace kcoord::batch {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// A hemisphere as written: a letter (capitals only: a lower-case s is as
// often a second mark, "15s"), a Korean word or its first syllable
// (동경 127도, 127도 동: east longitude).
struct Hemisphere {
  std::string_view text;
  Axis axis;
  bool negates;
};
// The words before their first syllables, which they begin with.
constexpr std::array<Hemisphere, 12> kHemispheres{{
    {"E", Axis::kLongitude, false},
    {"W", Axis::kLongitude, true},
    {"N", Axis::kLatitude, false},
    {"S", Axis::kLatitude, true},
    {"\xEB\x8F\x99\xEA\xB2\xBD", Axis::kLongitude, false},  // 동경
    {"\xEC\x84\x9C\xEA\xB2\xBD", Axis::kLongitude, true},   // 서경
    {"\xEB\xB6\x81\xEC\x9C\x84", Axis::kLatitude, false},   // 북위
    {"\xEB\x82\xA8\xEC\x9C\x84", Axis::kLatitude, true},    // 남위
    {"\xEB\x8F\x99", Axis::kLongitude, false},                  // 동
    {"\xEC\x84\x9C", Axis::kLongitude, true},                   // 서
    {"\xEB\xB6\x81", Axis::kLatitude, false},                   // 북
    {"\xEB\x82\xA8", Axis::kLatitude, true},                    // 남
}};

// The hemisphere of `axis` that `text` begins (or, `at_end`, ends) with.
const Hemisphere* HemisphereOf(std::string_view text, Axis axis, bool at_end) {
  for (const Hemisphere& hemisphere : kHemispheres) {
    if (hemisphere.axis == axis && (at_end ? text.ends_with(hemisphere.text) : text.starts_with(hemisphere.text))) {
      return &hemisphere;
    }
  }
  return nullptr;
}

// The unit marks, by part: degrees, minutes, seconds. Two apostrophes are a
// second mark, so they are tried before the single one.
struct UnitMark {
  std::string_view text;
  int part;
};
constexpr std::array<UnitMark, 14> kUnitMarks{{
    {"\xEB\x8F\x84", 0},  // 도
    {"\xEB\xB6\x84", 1},  // 분
    {"\xEC\xB4\x88", 2},  // 초
    {"\xC2\xB0", 0},      // ° degree sign
    {"\xC2\xBA", 0},      // º masculine ordinal, often typed for it
    {"d", 0},
    {"D", 0},
    {"''", 2},
    {"'", 1},
    {"\xE2\x80\xB2", 1},  // ′ prime
    {"\xE2\x80\x99", 1},  // ’ right single quotation mark, as word processors replace '
    {"\"", 2},
    {"\xE2\x80\xB3", 2},  // ″ double prime
    {"\xE2\x80\x9D", 2},  // ” right double quotation mark
}};

const UnitMark* MarkAt(std::string_view text, std::size_t at) {
  for (const UnitMark& mark : kUnitMarks) {
    if (text.substr(at).starts_with(mark.text)) return &mark;
  }
  return nullptr;
}

// One unsigned part: digits with at most one decimal mark, at least one
// digit. `whole` is its whole part, capped at 100 (all that matters is
// whether it is below 60).
struct Part {
  std::string text;
  bool has_fraction = false;
  int whole = 0;
};

std::optional<Part> ReadPart(std::string_view text, std::size_t& at, DecimalMarks marks) {
  Part part;
  bool mark_seen = false;
  bool digit_seen = false;
  int whole_digits = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (IsDigit(c)) {
      digit_seen = true;
      part.text += c;
      if (mark_seen) continue;
      if (part.whole != 0 || c != '0') ++whole_digits;
      part.whole = whole_digits > 2 ? 100 : part.whole * 10 + (c - '0');
    } else if (!mark_seen && (c == '.' || (c == ',' && marks == DecimalMarks::kPointOrComma))) {
      mark_seen = true;
      part.text += '.';
    } else {
      break;
    }
  }
  if (!digit_seen) return std::nullopt;
  part.has_fraction = mark_seen;
  return part;
}

}  // namespace

std::string_view WithDecimalPoint(std::string_view cell, DecimalMarks marks, std::string& scratch) {
  if (marks != DecimalMarks::kPointOrComma) return cell;
  const std::size_t comma = cell.find(',');
  if (comma == std::string_view::npos || cell.find(',', comma + 1) != std::string_view::npos ||
      cell.find('.') != std::string_view::npos) {
    return cell;
  }
  scratch.assign(cell);
  scratch[comma] = '.';
  return scratch;
}

std::optional<DmsBoxTexts> coordinate_cell_detail::ReadAngleText(std::string_view cell, Axis axis,
                                                                 DecimalMarks marks) {
  std::string_view text = Trimmed(cell);
  if (text.empty()) return std::nullopt;

  bool negative = false;
  bool signed_text = false;
  bool lettered = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    signed_text = true;
    text.remove_prefix(1);
  } else if (const Hemisphere* hemisphere = HemisphereOf(text, axis, false)) {
    negative = hemisphere->negates;
    lettered = true;
    text = Trimmed(text.substr(hemisphere->text.size()));
  }
  if (const Hemisphere* hemisphere = HemisphereOf(text, axis, true)) {
    if (signed_text || lettered) return std::nullopt;
    negative = hemisphere->negates;
    lettered = true;
    text = Trimmed(text.substr(0, text.size() - hemisphere->text.size()));
  }

  // How the parts are separated; one way for the whole text.
  enum class Style { kNone, kMarks, kColons, kBlanks };
  Style style = Style::kNone;
  std::array<Part, 3> parts;
  int count = 0;
  std::size_t at = 0;
  for (;;) {
    if (count == 3) return std::nullopt;  // more after the seconds
    auto part = ReadPart(text, at, marks);
    if (!part) return std::nullopt;
    parts[static_cast<std::size_t>(count++)] = std::move(*part);

    const std::size_t after_part = at;
    at = SkipBlanks(text, at);
    if (at == text.size()) break;
    if (const UnitMark* mark = MarkAt(text, at)) {
      if (mark->part != count - 1 || (style != Style::kNone && style != Style::kMarks)) return std::nullopt;
      style = Style::kMarks;
      at = SkipBlanks(text, at + mark->text.size());
      if (at == text.size()) break;
    } else if (text[at] == ':') {
      if (style != Style::kNone && style != Style::kColons) return std::nullopt;
      style = Style::kColons;
      at = SkipBlanks(text, at + 1);
      if (at == text.size()) return std::nullopt;  // a colon with nothing after it
    } else {
      // Marks name every part but the last, so a blank alone cannot follow one.
      if (at == after_part || (style != Style::kNone && style != Style::kBlanks)) return std::nullopt;
      style = Style::kBlanks;
    }
  }

  // A lone number without mark or letter is the number reader's.
  if (count == 1 && style == Style::kNone && !lettered) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    const Part& part = parts[static_cast<std::size_t>(i)];
    if (i < count - 1 && part.has_fraction) return std::nullopt;
    if (i > 0 && part.whole >= 60) return std::nullopt;
  }

  const std::string_view sign = negative ? "-" : "";
  DmsBoxTexts boxes;
  boxes.degrees = std::string(sign) + parts[0].text;
  if (count > 1) boxes.minutes = std::string(sign) + parts[1].text;
  if (count > 2) boxes.seconds = std::string(sign) + parts[2].text;
  return boxes;
}

}  // namespace kcoord::batch
