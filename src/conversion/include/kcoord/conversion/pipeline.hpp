// The conversion of one point on a ConversionPanel.
//
// Input stage: clear the output fields, put "0" into empty input fields,
// read Z, then either degrees-minutes-seconds (echoed into txtLLTM(0..1)) or
// X and Y through the inverse projection. Output stage: the datum shift when
// the ellipsoids differ, the forward projection for a grid output, and the
// texts of every output field.
//
// Accuracy: the projections agree with an exact Transverse Mercator to
// better than 1 mm within 2 degrees of the central meridian, the datum
// shift with PROJ's Molodensky operation to better than 1 mm. The shift is
// a three-parameter model of the datum change (no rotation, no scale), not a
// survey-grade transformation. Every text is the one the calculator window
// shows, to the last decimal.
//
// The same stages on texts held elsewhere (ReadTypedPoint) and on numbers
// (point_conversion.hpp), for the points of a file: no panel boxes to fill
// and empty for every point, and what depends only on the selections
// looked up once (MakeSelections).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/conversion/conversion_panel.hpp"
#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/lanes.hpp"
#include "kcoord/geodesy/message_sink.hpp"
#include "kcoord/geodesy/molodensky.hpp"
#include "kcoord/geodesy/transverse_mercator.hpp"
#include "kcoord/messages/phrase.hpp"
#include "kcoord/numtext/sexagesimal_text.hpp"

namespace kcoord::conversion {

/// What the platform gives a conversion.
struct Platform {
  /// The decimal separator of the user's locale, for every text read and
  /// written ("." on the command line).
  std::string_view decimal_separator;
  /// Where the engine's messages go; the conversion goes on after each.
  geodesy::MessageSink& messages;
};

/// Why a conversion ended early. Whatever had been written before stays
/// (the output fields cleared, empty inputs "0"); nothing else is written.
struct ConversionFailure {
  enum class Kind {
    kNotANumber,       ///< `field` holds `text`, which is not a number
    kOutOfRange,       ///< `field` holds `text`, a number too large for a double
    kArithmeticFault,  ///< the computation step `step` overflowed or was invalid
    kInvalidSelection, ///< an ellipsoid or system index outside its list; `step` says which
  };
  Kind kind;
  std::optional<PanelField> field;
  std::string text;
  std::string step;

  /// The reason without the field, e.g. `"12x" is not a number`, for
  /// English (as the error cells of files write it) or the user's language
  /// (as the window shows it).
  messages::Phrase ReasonPhrase() const;
  /// ReasonPhrase() in English.
  std::string Reason() const;
  /// One line for the user, e.g. `txtco(2): "12x" is not a number`.
  messages::Phrase Described() const;
  /// Described() in English.
  std::string Describe() const;

 private:
  // The reason's English text, its `text` {0} and its `step` {1}.
  const char* ReasonFormat() const;
};

/// A point after the input stage, on the input ellipsoid.
struct InputPoint {
  double longitude = 0;  ///< rad
  double latitude = 0;   ///< rad
  double height = 0;     ///< m
};

/// The input boxes as numbers, before any projection.
struct TypedInput {
  double x = 0;       ///< X, m, for a grid input; the longitude in degrees for a geographic one
  double y = 0;       ///< Y, m; or the latitude in degrees
  double height = 0;  ///< Z, m
};

/// The longitude and latitude a conversion shows, in decimal degrees: the
/// values of box::kOutputLon and kOutputLat before their rounding to ten
/// decimals, for a caller that judges the result.
struct ShownAngles {
  double lon_degrees = 0;
  double lat_degrees = 0;
};

/// Runs one whole conversion on `panel`: ReadInputPoint, then ShowResult
/// (see ConversionPanel for units and decimals). Returns the failure that
/// ended it early, or nothing when every output field is written: a text
/// that is not a number or too large, an arithmetic fault, or a selection
/// outside its list are returned, not thrown. After a whole conversion
/// `shown`, if given, receives the angles ShowResult() showed.
///
/// Of the input boxes it changes only the empty ones, into "0", and the
/// echo boxes (box::kInputLon, box::kInputLat) of a geographic input; every
/// output box is cleared first. So a caller that keeps the selections and
/// types the same boxes for every point need not clear the others between
/// points: the result is that of a fresh panel with those boxes typed.
std::optional<ConversionFailure> cmdtrans_Click(ConversionPanel& panel, const Platform& platform,
                                                ShownAngles* shown = nullptr);

/// A result as the output boxes show it.
struct OutputPoint {
  double lon_degrees = 0;
  double lat_degrees = 0;
  double height = 0;                            ///< m
  std::optional<geodesy::GridCoordinate> grid;  ///< m; none for a geographic output
};

/// The selections of a conversion, checked, with the projections and the
/// shift they need: what stays the same for every point between them.
struct Selections {
  CalculatorSystem input;
  CalculatorSystem output;
  const geodesy::TmParams* input_projection = nullptr;   ///< null for a geographic input
  const geodesy::MolodenskyParams* shift = nullptr;      ///< null when the ellipsoids are the same
  const geodesy::TmParams* output_projection = nullptr;  ///< null for a geographic output
};

/// Checks `input` and `output` and fills `selections`. Returns the
/// kInvalidSelection failure of the first index outside its list, in the
/// order of the window's lists cboEllips(0), cboSystem(0), cboEllips(1),
/// cboSystem(1); `selections` is complete otherwise. The projections and the
/// shift are those of the process-wide tables, valid for the life of the
/// process.
std::optional<ConversionFailure> MakeSelections(CalculatorSystem input, CalculatorSystem output,
                                                Selections& selections);

/// The input boxes: the six of a geographic input, then X, Y and Z.
inline constexpr std::array<PanelField, 9> kInputBoxes{
    box::kInputLonDegrees, box::kInputLonMinutes, box::kInputLonSeconds,
    box::kInputLatDegrees, box::kInputLatMinutes, box::kInputLatSeconds,
    box::kInputX,          box::kInputY,          box::kInputZ,
};

/// The input boxes in the order the input stage reads them: Z, the six angle
/// boxes (of a geographic input), then Y before X (of a grid one). The first
/// box that fails in this order is the one a failure names.
inline constexpr std::array<PanelField, 9> kReadingOrder{
    box::kInputZ,          box::kInputLonDegrees, box::kInputLonMinutes, box::kInputLonSeconds,
    box::kInputLatDegrees, box::kInputLatMinutes, box::kInputLatSeconds, box::kInputY,
    box::kInputX,
};

/// Throws std::out_of_range: `box` is not `which` ("an input box", ...).
[[noreturn]] void ThrowNotABox(PanelField box, const char* which);

/// The position of `box` in `boxes`, which are `which`. Throws
/// std::out_of_range for a box not among them.
template <std::size_t kSize>
constexpr std::size_t SlotOf(const std::array<PanelField, kSize>& boxes, PanelField box, const char* which) {
  for (std::size_t slot = 0; slot < kSize; ++slot) {
    if (boxes[slot] == box) return slot;
  }
  ThrowNotABox(box, which);
}

/// The position of `input_box` in kInputBoxes. Throws std::out_of_range for
/// a box that is not an input box.
constexpr std::size_t InputSlot(PanelField input_box) { return SlotOf(kInputBoxes, input_box, "an input box"); }

/// The texts of the boxes of kInputBoxes for one point, in its order, held
/// by the caller. An empty text reads as the "0" an empty box is given.
using InputTexts = std::array<std::string_view, kInputBoxes.size()>;

/// The input stage on `texts` up to the numbers, as cmdtrans_Click reads
/// the boxes: Z, then the six angle boxes as decimal degrees for a
/// `geographic` input, else Y and X, in kReadingOrder. Returns the failure
/// that ended it early (it names the box and holds its text); `typed` is
/// complete otherwise.
std::optional<ConversionFailure> ReadTypedPoint(bool geographic, const InputTexts& texts, const Platform& platform,
                                                TypedInput& typed);

/// The output boxes in the order of the texts of a result (OutputTexts), which
/// is the order of the command line's output columns.
inline constexpr std::array<PanelField, 11> kOutputBoxes{
    box::kOutputX,          box::kOutputY,          box::kOutputZ,          box::kOutputLon,
    box::kOutputLat,        box::kOutputLonDegrees, box::kOutputLonMinutes, box::kOutputLonSeconds,
    box::kOutputLatDegrees, box::kOutputLatMinutes, box::kOutputLatSeconds,
};

/// The position of `output_box` in kOutputBoxes. Throws std::out_of_range
/// for a box that is not an output box.
constexpr std::size_t OutputSlot(PanelField output_box) {
  return SlotOf(kOutputBoxes, output_box, "an output box");
}

/// The texts of the boxes of kOutputBoxes, in its order.
using OutputTexts = std::array<std::string, kOutputBoxes.size()>;

/// The texts of the output boxes for `point`, as cmdtrans_Click writes them:
/// X, Y (of a grid output) and Z with 4 decimals, the longitude and latitude
/// with 10, and their degree, minute and second split, the seconds with
/// `seconds_decimals` decimals (0 to numtext::kMostSecondsDecimals; the
/// window's five unless asked); X and Y are empty for a geographic output.
/// Throws geodesy::ArithmeticFault for an infinity or a NaN.
OutputTexts OutputPointTexts(const OutputPoint& point, std::string_view decimal_separator,
                             int seconds_decimals = numtext::kSecondsDecimals);

/// The texts of OutputPointTexts(point, decimal_separator), each followed by
/// `field_end`, written at `to`, for a caller that builds a row of a file:
/// returns their end, or nullptr when they do not fit before `room_end`
/// (the bytes from `to` on are then unspecified). Throws
/// geodesy::ArithmeticFault for an infinity or a NaN.
char* WriteOutputPointTexts(char* to, char* room_end, const OutputPoint& point, std::string_view decimal_separator,
                            char field_end);

/// The failure of a conversion that ended at `fault` (what cmdtrans_Click
/// returns for it).
ConversionFailure FaultFailure(const geodesy::ArithmeticFault& fault);

}  // namespace kcoord::conversion
