#include "kcoord/conversion/pipeline.hpp"

#include "stages.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/datum_shift.hpp"
#include "kcoord/geodesy/grid_projection.hpp"
#include "kcoord/geodesy/lanes.hpp"
#include "kcoord/geodesy/molodensky.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/geodesy/transverse_mercator.hpp"
#include "kcoord/messages/message.hpp"
#include "kcoord/numtext/number_text.hpp"
#include "kcoord/numtext/sexagesimal_text.hpp"

namespace kcoord::conversion {
namespace {

using geodesy::EllipsoidTable;
using geodesy::kGeographic;
using geodesy::GridSystemTable;

// Shows X, Y and the height to a tenth of a millimetre.
constexpr int kMetresDecimals = 4;
// A degree of latitude is some 111 km on the ground, so the tenth decimal stands for about a
// hundredth of a millimetre.
constexpr int kDegreesDecimals = 10;

// The neighbouring boxes `first` to `last` of one array, cleared and filled
// in plain loops.
template <typename Array>
std::span<std::string> BoxRun(Array& array, PanelField first, PanelField last) {
  // Both ends belong to the run, hence the + 1: indices 3 to 5 give 3 boxes. Both fields have to
  // lie in this same array, `last` not before `first`.
  return std::span(array).subspan(static_cast<std::size_t>(first.index),
                                  static_cast<std::size_t>(last.index - first.index + 1));
}

// Ends the conversion at a text that is not a number.
struct UnreadableField {
  // Complete when thrown, so ReadNumbers can return it as it is.
  ConversionFailure failure;
};

// Out of line, so that what reads a number stays small: texts rarely fail.
[[noreturn, gnu::cold]] void ThrowUnreadable(numtext::NumberParse::Status status, PanelField field,
                                             std::string_view text) {
  const auto kind = status == numtext::NumberParse::Status::kOutOfRange ? ConversionFailure::Kind::kOutOfRange
                                                                        : ConversionFailure::Kind::kNotANumber;
  // The text is copied, as `text` is only a view of a string that belongs to the caller. The step
  // stays empty: Reason does not use it for these two kinds.
  throw UnreadableField{{kind, field, std::string(text), {}}};
}

inline double ReadNumber(std::string_view text, PanelField field, const Platform& platform) {
  // What the "0" an empty box is given reads as.
  if (text.empty()) return 0.0;
  const numtext::NumberParse parsed = numtext::ParseNumber(text, platform.decimal_separator);
  if (!parsed.ok()) ThrowUnreadable(parsed.status, field, text);
  return parsed.value;
}

// The number in `texts` of the input box `kField`.
template <PanelField kField>
double Read(const InputTexts& texts, const Platform& platform) {
  // Worked out by the compiler, so each instance reads one fixed element of `texts`.
  constexpr std::size_t slot = InputSlot(kField);
  return ReadNumber(texts[slot], kField, platform);
}

// The input stage on `texts` up to the numbers, in kReadingOrder: Z, then
// the six angle texts as decimal degrees (`geographic`) or Y and X. `echo`, when given, is the
// panel whose echo boxes show the decimal degrees read.
inline std::optional<ConversionFailure> ReadNumbers(const InputTexts& texts,
                                                                           const Platform& platform,
                                                                           bool geographic, TypedInput& typed,
                                                                           ConversionPanel* echo) {
  try {
    typed.height = Read<kReadingOrder[0]>(texts, platform);
    if (geographic) {
      const double lon_d = Read<kReadingOrder[1]>(texts, platform);
      const double lon_m = Read<kReadingOrder[2]>(texts, platform);
      const double lon_s = Read<kReadingOrder[3]>(texts, platform);
      const double lat_d = Read<kReadingOrder[4]>(texts, platform);
      const double lat_m = Read<kReadingOrder[5]>(texts, platform);
      const double lat_s = Read<kReadingOrder[6]>(texts, platform);
      typed.x = geodesy::DmsToDegrees(lon_d, lon_m, lon_s);
      typed.y = geodesy::DmsToDegrees(lat_d, lat_m, lat_s);
      if (echo != nullptr) {
        BoxText(*echo, box::kInputLon) = numtext::NumberText(typed.x, platform.decimal_separator);
        BoxText(*echo, box::kInputLat) = numtext::NumberText(typed.y, platform.decimal_separator);
      }
    } else {
      typed.y = Read<kReadingOrder[7]>(texts, platform);
      typed.x = Read<kReadingOrder[8]>(texts, platform);
    }
  } catch (const UnreadableField& unreadable) {
    return unreadable.failure;
  } catch (const geodesy::ArithmeticFault& fault) {
    return FaultFailure(fault);
  }
  return std::nullopt;
}

// Empties every output box, as a conversion does first.
void ClearOutputBoxes(ConversionPanel& panel) {
  for (std::string& text : BoxRun(panel.txtLLTM, box::kOutputLon, box::kOutputLat)) text.clear();
  for (std::string& text : BoxRun(panel.txtdms, box::kOutputLonDegrees, box::kOutputLatSeconds)) text.clear();
  for (std::string& text : BoxRun(panel.txtco, box::kOutputX, box::kOutputZ)) text.clear();
}

// The input stage on the panel: the output boxes cleared, and empty inputs
// (not blank ones) made "0" and written back, whatever the input system;
// then the numbers of the boxes.
std::optional<ConversionFailure> ReadPanel(ConversionPanel& panel, const Platform& platform, bool geographic,
                                           TypedInput& typed) {
  // Comes before any reading, so a conversion that fails leaves no results of an earlier one on
  // the panel.
  ClearOutputBoxes(panel);
  InputTexts texts;
  // Box and slot advance together from `first`, so the slots of a run have to follow each other as
  // its boxes do. The "0" goes into the box before the slot is set, so that both hold the same
  // text.
  const auto fill = [&texts](auto& array, PanelField first, PanelField last) {
    std::size_t slot = InputSlot(first);
    for (std::string& text : BoxRun(array, first, last)) {
      if (text.empty()) text.push_back('0');
      texts[slot++] = text;
    }
  };
  // Checks that the ends of each run are as far apart in slots as in boxes, which `fill` relies on
  // when it steps both by one.
  static_assert(InputSlot(box::kInputLatSeconds) - InputSlot(box::kInputLonDegrees) ==
                    box::kInputLatSeconds.index - box::kInputLonDegrees.index &&
                InputSlot(box::kInputZ) - InputSlot(box::kInputX) == box::kInputZ.index - box::kInputX.index);
  fill(panel.txtdms, box::kInputLonDegrees, box::kInputLatSeconds);
  fill(panel.txtco, box::kInputX, box::kInputZ);
  // Passing the panel turns on the echo of the decimal degrees; ReadTypedPoint passes null and
  // gets none.
  return ReadNumbers(texts, platform, geographic, typed, &panel);
}

// The input stage on the panel, with the selections made, through the
// inverse projection of a grid input.
std::optional<ConversionFailure> ReadPanelPoint(ConversionPanel& panel, const Selections& selections,
                                                const Platform& platform, InputPoint& point) {
  TypedInput typed;
  if (auto failure = ReadPanel(panel, platform, selections.input_projection == nullptr, typed)) return failure;
  return ProjectPoint(selections, typed, platform, point);
}

// Gives `put` the texts of the output boxes for `point`, in the order of
// kOutputBoxes: Fixed(value, decimals), General(value) (NumberText), Whole
// (the minutes), Seconds(the split angle) and Empty(), after the angles
// split by put.Split(degrees).
template <typename Put>
inline void PutTexts(const OutputPoint& point, Put& put) {
  numtext::SplitAngle lon = put.Split(point.lon_degrees);
  numtext::SplitAngle lat = put.Split(point.lat_degrees);
  if (point.grid) {
    put.Fixed(point.grid->x, kMetresDecimals);
    put.Fixed(point.grid->y, kMetresDecimals);
  } else {
    put.Empty();
    put.Empty();
  }
  put.Fixed(point.height, kMetresDecimals);
  put.Fixed(point.lon_degrees, kDegreesDecimals);
  put.Fixed(point.lat_degrees, kDegreesDecimals);
  put.General(std::floor(lon.degrees));
  put.Whole(lon.minutes);
  put.Seconds(lon);
  put.General(std::floor(lat.degrees));
  put.Whole(lat.minutes);
  put.Seconds(lat);
}

// Each text made in its element of OutputTexts.
struct TextsPut {
  OutputTexts& texts;
  std::string_view separator;
  int seconds_decimals = numtext::kSecondsDecimals;
  std::size_t next = 0;
  void Fixed(double value, int decimals) { texts[next++] = numtext::FormatFixed(value, decimals, separator); }
  void General(double value) { texts[next++] = numtext::NumberText(value, separator); }
  void Whole(std::int16_t value) { texts[next++] = std::to_string(value); }
  numtext::SplitAngle Split(double degrees) const { return numtext::SplitDms(degrees, seconds_decimals, separator); }
  void Seconds(numtext::SplitAngle& split) { texts[next++] = std::move(split.seconds_text); }
  void Empty() { ++next; }
};

// Each text written where the last one ended, then `field_end`; `to`
// becomes null once a text does not fit before `room_end`.
struct WrittenPut {
  char* to;
  char* const room_end;
  std::string_view separator;
  char field_end;
  // Where a text ended: the field end after it, if it fits.
  void End(char* text_end) {
    to = text_end != nullptr && text_end != room_end ? text_end : nullptr;
    if (to != nullptr) *to++ = field_end;
  }
  void Fixed(double value, int decimals) {
    if (to != nullptr) End(numtext::WriteFormatFixed(to, room_end, value, decimals, separator));
  }
  void General(double value) {
    if (to != nullptr) End(numtext::WriteNumberText(to, room_end, value, separator));
  }
  void Whole(std::int16_t value) {
    if (to == nullptr) return;
    const std::to_chars_result written = std::to_chars(to, room_end, value);
    End(written.ec == std::errc() ? written.ptr : nullptr);
  }
  numtext::SplitAngle Split(double degrees) const { return numtext::SplitDmsWithoutText(degrees, separator); }
  void Seconds(const numtext::SplitAngle& split) { Fixed(split.seconds, numtext::kSecondsDecimals); }
  void Empty() {
    if (to != nullptr) End(to);
  }
};

inline OutputTexts TextsOf(const OutputPoint& point, std::string_view separator,
                                                  int seconds_decimals = numtext::kSecondsDecimals) {
  OutputTexts texts;
  TextsPut put{texts, separator, seconds_decimals};
  PutTexts(point, put);
  return texts;
}

// The output stage for `point`, as the texts of the output boxes; `shown`,
// if given, receives the angles they show.
OutputTexts ResultTexts(const Selections& selections, const InputPoint& point, const Platform& platform,
                        ShownAngles* shown) {
  const OutputPoint output = OutputPointOf(selections, point, platform);
  if (shown != nullptr) *shown = {output.lon_degrees, output.lat_degrees};
  return TextsOf(output, platform.decimal_separator);
}

// The texts into their boxes, X and Y only for a grid output.
void WriteTexts(ConversionPanel& panel, OutputTexts&& texts, bool grid_output) {
  // One move for each box, with the box a constant.
  [&]<std::size_t... kSlots>(std::index_sequence<kSlots...>) {
    // Each text is moved out, so `texts` is spent afterwards. Without a grid output the X and Y
    // boxes are not touched at all; they are blank only if ClearOutputBoxes has run before.
    const auto put = [&](PanelField field, std::string& text) {
      if (grid_output || !(field == box::kOutputX || field == box::kOutputY)) BoxText(panel, field) = std::move(text);
    };
    (put(kOutputBoxes[kSlots], texts[kSlots]), ...);
  }(std::make_index_sequence<kOutputBoxes.size()>{});
}

}  // namespace

const char* ConversionFailure::ReasonFormat() const {
  using messages::ForTranslation;
  switch (kind) {
    case Kind::kNotANumber:
      return ForTranslation("\"{0}\" is not a number");
    case Kind::kOutOfRange:
      return ForTranslation("\"{0}\" is too large");
    case Kind::kArithmeticFault:
      return ForTranslation("arithmetic fault in {1}");
    case Kind::kInvalidSelection:
      break;
  }
  return ForTranslation("{0} is not a valid index for {1}");
}

messages::Phrase ConversionFailure::ReasonPhrase() const { return messages::Phrase(ReasonFormat(), text, step); }

std::string ConversionFailure::Reason() const { return ReasonPhrase().English(); }

messages::Phrase ConversionFailure::Described() const {
  return field ? ReasonPhrase().About(FieldName(*field)) : ReasonPhrase();
}

std::string ConversionFailure::Describe() const { return Described().English(); }


std::optional<ConversionFailure> MakeSelections(CalculatorSystem input, CalculatorSystem output,
                                                Selections& selections) {
  const auto outside = [](std::int16_t index, int last) { return index < 0 || index > last; };
  const std::array<CalculatorSystem, 2> sides{input, output};
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const char* which = nullptr;
    std::int16_t index = 0;
    if (outside(sides[i].ellipsoid, EllipsoidTable::kRows - 1)) {
      which = i == 0 ? "cboEllips(0)" : "cboEllips(1)";
      index = sides[i].ellipsoid;
    } else if (outside(sides[i].system, GridSystemTable::kLastRow)) {
      which = i == 0 ? "cboSystem(0)" : "cboSystem(1)";
      index = sides[i].system;
    }
    if (which != nullptr) {
      return ConversionFailure{ConversionFailure::Kind::kInvalidSelection, std::nullopt, std::to_string(index),
                               which};
    }
  }
  const auto projection = [](CalculatorSystem side) {
    return side.geographic() ? nullptr : &geodesy::GridTm(side.ellipsoid, side.system);
  };
  selections.input = input;
  selections.output = output;
  selections.input_projection = projection(input);
  selections.shift = geodesy::DatumShift(input.ellipsoid, output.ellipsoid);
  selections.output_projection = projection(output);
  return std::nullopt;
}

// `which` completes the sentence "... is not ...", so it has to be a noun phrase.
void ThrowNotABox(PanelField box, const char* which) {
  throw std::out_of_range(FieldName(box) + " is not " + which);
}

// A fault belongs to a step of the arithmetic and not to a box, so the field and the text stay
// empty.
ConversionFailure FaultFailure(const geodesy::ArithmeticFault& fault) {
  return {ConversionFailure::Kind::kArithmeticFault, std::nullopt, {}, fault.step()};
}

std::optional<ConversionFailure> ReadTypedPoint(bool geographic, const InputTexts& texts, const Platform& platform,
                                                TypedInput& typed) {
  return ReadNumbers(texts, platform, geographic, typed, nullptr);
}

OutputTexts OutputPointTexts(const OutputPoint& point, std::string_view decimal_separator, int seconds_decimals) {
  return TextsOf(point, decimal_separator, seconds_decimals);
}

// Puts the fields of OutputPointTexts into the caller's buffer, each followed by `field_end`, the
// last one too. Returns the position after that, so the length is the result less `to`, or null
// when a field did not fit; the buffer may then hold the earlier fields.
char* WriteOutputPointTexts(char* to, char* room_end, const OutputPoint& point, std::string_view decimal_separator,
                            char field_end) {
  WrittenPut put{to, room_end, decimal_separator, field_end};
  PutTexts(point, put);
  return put.to;
}

std::optional<ConversionFailure> cmdtrans_Click(ConversionPanel& panel, const Platform& platform,
                                                ShownAngles* shown) {
  Selections selections;
  if (auto invalid = MakeSelections(InputSystem(panel), OutputSystem(panel), selections)) return invalid;
  InputPoint point;
  if (auto failure = ReadPanelPoint(panel, selections, platform, point)) return failure;
  try {
    WriteTexts(panel, ResultTexts(selections, point, platform, shown), selections.output_projection != nullptr);
  } catch (const geodesy::ArithmeticFault& fault) {
    return FaultFailure(fault);
  }
  return std::nullopt;
}

}  // namespace kcoord::conversion
