// A coordinate cell of a file as the texts the panel's boxes take.
//
// The boxes read plain numbers with a decimal point. A file may hold more:
// a decimal comma (in files separated by ';' or tabs, as European
// spreadsheets write them) and angles written as degrees, minutes and
// seconds in one cell. These functions turn such cells into the texts a
// user would type into the boxes, so that the conversion of a cell is that
// of the boxes, digit for digit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kcoord/csv/byte_words.hpp"

namespace kcoord::batch {

/// The angle a cell holds, which decides the hemisphere letters it may carry.
enum class Axis {
  kLongitude,  ///< E or W
  kLatitude,   ///< N or S
};

/// The decimal marks of a file's number cells.
enum class DecimalMarks {
  kPoint,         ///< "198056.4417"
  kPointOrComma,  ///< also "198056,4417"; only where the comma separates no fields
};

/// `cell` with a decimal comma made a point, for the number reader of the
/// boxes: with DecimalMarks::kPointOrComma a cell holding one comma and no
/// point is copied into `scratch` with the comma replaced, and the copy
/// returned; every other cell is returned as it is (the number reader then
/// accepts it or says it is not a number).
std::string_view WithDecimalPoint(std::string_view cell, DecimalMarks marks, std::string& scratch);

/// The texts of the degree, minute and second boxes of one angle.
struct DmsBoxTexts {
  std::string degrees;
  std::string minutes;  ///< empty when the cell gives none
  std::string seconds;  ///< empty when the cell gives none

  friend bool operator==(const DmsBoxTexts&, const DmsBoxTexts&) = default;
};

/// Reads an angle written as degrees, minutes and seconds in one cell.
///
/// Accepted, with blanks (spaces, tabs) around the whole and around marks:
///  - marks: `127°00'10.405"`, `127d00'10.405"`, `127도00분10.405초`; the
///    degree mark is `°`, `º`, `d`, `D` or `도`, the minute mark `'`, `′`,
///    `’` or `분`, the second mark `"`, `″`, `”`, `''` or `초`; the last
///    part's mark may be left out (`127°30`);
///  - colons: `127:00:10.405`;
///  - blanks: `127 00 10.405`;
///  - degrees alone or degrees and minutes (`127.5°`, `127°30.5'`, `127:30`).
/// Only the last part may have a fraction, minutes and seconds are below 60,
/// and no part has a sign or an exponent. In front of the whole there may be
/// a sign, or (in front or behind) one hemisphere: a capital letter, N or S
/// for Axis::kLatitude, E or W for Axis::kLongitude, or the Korean word
/// 북위 or 남위, 동경 or 서경, or its first syllable (북, 남, 동, 서: `동경
/// 127도 0분 10.405초`, `37도 30분 북`); a hemisphere of the other axis, a
/// small letter (a small s is as often a second mark), or a sign together
/// with a hemisphere is not accepted. A minus sign, S, W, 남 or 서 negates
/// the whole angle, as cs2cs reads it: `-126 59 50.5` and `126°59'50.5"W`
/// are both -126.99736111°.
///
/// The result is what the three boxes would be typed: each part as written,
/// with a minus sign in front of every part of a negated angle (`-126`,
/// `-59`, `-50.5`), since the boxes add their parts each with its own sign;
/// a decimal comma (DecimalMarks::kPointOrComma) becomes a point.
///
/// Returns nothing for any other text, a plain number included (`-127.5`,
/// `1e5`: one text for the degree box, read by the number reader), so that
/// a text that is neither fails there as not a number.
inline std::optional<DmsBoxTexts> ReadDmsText(std::string_view cell, Axis axis, DecimalMarks marks);

namespace coordinate_cell_detail {

/// Whether every byte of `text` is one of '+' to '9' (signs, comma, point,
/// slash, digits), as every byte of a plain decimal is and none of the
/// marks, letters, colons and blanks an angle text needs: the common cell,
/// told a word at a time without a call.
inline bool HoldsOnlyNumberBytes(std::string_view text) {
  using csv::byte_words::BytesOutside;
  using csv::byte_words::Load;
  const char* from = text.data();
  std::size_t size = text.size();
  for (; size > 16; from += 8, size -= 8) {
    if (BytesOutside(Load<std::uint64_t>(from), '+', '9') != 0) return false;
  }
  if (size >= 8) {
    return (BytesOutside(Load<std::uint64_t>(from), '+', '9') |
            BytesOutside(Load<std::uint64_t>(from + size - 8), '+', '9')) == 0;
  }
  if (size >= 4) {
    return (BytesOutside(Load<std::uint32_t>(from), '+', '9') |
            BytesOutside(Load<std::uint32_t>(from + size - 4), '+', '9')) == 0;
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (from[i] < '+' || from[i] > '9') return false;
  }
  return true;
}

/// ReadDmsText() of a cell that may be an angle text: the reader itself.
std::optional<DmsBoxTexts> ReadAngleText(std::string_view cell, Axis axis, DecimalMarks marks);

}  // namespace coordinate_cell_detail

inline std::optional<DmsBoxTexts> ReadDmsText(std::string_view cell, Axis axis, DecimalMarks marks) {
  if (coordinate_cell_detail::HoldsOnlyNumberBytes(cell)) return std::nullopt;
  return coordinate_cell_detail::ReadAngleText(cell, axis, marks);
}

}  // namespace kcoord::batch
