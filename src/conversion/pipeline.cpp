#include "kcoord/conversion/pipeline.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/datum_shift.hpp"
#include "kcoord/geodesy/grid_projection.hpp"
#include "kcoord/geodesy/molodensky.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/geodesy/transverse_mercator.hpp"
#include "kcoord/numtext/number_text.hpp"
#include "kcoord/numtext/sexagesimal_text.hpp"

namespace conversion {
namespace {

using geodesy::EllipsoidTable;
using geodesy::kGeographic;
using geodesy::GridSystemTable;
using Array = PanelField::Array;

constexpr int kMetresDecimals = 4;
constexpr int kDegreesDecimals = 10;

// The box `field` of `panel`; with a constant field, a plain array element.
template <typename Panel>
auto& Box(Panel& panel, PanelField field) {
  const auto index = static_cast<std::size_t>(field.index);
  switch (field.array) {
    case Array::txtdms:
      return panel.txtdms[index];
    case Array::txtco:
      return panel.txtco[index];
    case Array::txtLLTM:
      break;
  }
  return panel.txtLLTM[index];
}

// The neighbouring boxes `first` to `last` of one array, cleared and filled
// in plain loops.
template <typename Array>
std::span<std::string> BoxRun(Array& array, PanelField first, PanelField last) {
  return std::span(array).subspan(static_cast<std::size_t>(first.index),
                                  static_cast<std::size_t>(last.index - first.index + 1));
}

// Ends the conversion at a text that is not a number.
struct UnreadableField {
  ConversionFailure failure;
};

double ReadNumber(const ConversionPanel& panel, PanelField field, const Platform& platform) {
  const std::string& text = Box(panel, field);
  const geodesy::NumberParse parsed = geodesy::ParseNumber(text, platform.decimal_separator);
  if (parsed.ok()) return parsed.value;
  const auto kind = parsed.status == geodesy::NumberParse::Status::kOutOfRange
                        ? ConversionFailure::Kind::kOutOfRange
                        : ConversionFailure::Kind::kNotANumber;
  throw UnreadableField{{kind, field, text, {}}};
}

std::optional<ConversionFailure> InvalidSelection(const ConversionPanel& panel) {
  const auto outside = [](std::int16_t index, int last) { return index < 0 || index > last; };
  const char* which = nullptr;
  std::int16_t index = 0;
  for (int i = 0; i < 2 && which == nullptr; ++i) {
    if (outside(panel.cboEllips[static_cast<std::size_t>(i)], EllipsoidTable::kRows - 1)) {
      which = i == 0 ? "cboEllips(0)" : "cboEllips(1)";
      index = panel.cboEllips[static_cast<std::size_t>(i)];
    } else if (outside(panel.cboSystem[static_cast<std::size_t>(i)], GridSystemTable::kLastRow)) {
      which = i == 0 ? "cboSystem(0)" : "cboSystem(1)";
      index = panel.cboSystem[static_cast<std::size_t>(i)];
    }
  }
  if (which == nullptr) return std::nullopt;
  return ConversionFailure{ConversionFailure::Kind::kInvalidSelection, std::nullopt, std::to_string(index), which};
}

ConversionFailure FaultFailure(const geodesy::ArithmeticFault& fault) {
  return {ConversionFailure::Kind::kArithmeticFault, std::nullopt, {}, fault.step()};
}

}  // namespace

std::string ConversionFailure::Reason() const {
  switch (kind) {
    case Kind::kNotANumber:
      return "\"" + text + "\" is not a number";
    case Kind::kOutOfRange:
      return "\"" + text + "\" is too large";
    case Kind::kArithmeticFault:
      return "arithmetic fault in " + step;
    case Kind::kInvalidSelection:
      break;
  }
  return text + " is not a valid index for " + step;
}

std::string ConversionFailure::Describe() const {
  return field ? FieldName(*field) + ": " + Reason() : Reason();
}

void ClearOutputBoxes(ConversionPanel& panel) {
  for (std::string& text : BoxRun(panel.txtLLTM, box::kOutputLon, box::kOutputLat)) text.clear();
  for (std::string& text : BoxRun(panel.txtdms, box::kOutputLonDegrees, box::kOutputLatSeconds)) text.clear();
  for (std::string& text : BoxRun(panel.txtco, box::kOutputX, box::kOutputZ)) text.clear();
}

namespace {

// ReadTypedInput and WriteOutputBoxes, inlined into the whole conversion:
// as calls of their own they cost the calculator's rows 1% more
// instructions (callgrind, 20 000 grid rows).
[[gnu::always_inline]] inline std::optional<ConversionFailure> ReadBoxes(ConversionPanel& panel,
                                                                         const Platform& platform, bool geographic,
                                                                         TypedInput& typed) {
  // The output fields are cleared, and empty inputs (not blank ones) made
  // "0" and written back, whatever the input system.
  ClearOutputBoxes(panel);
  const auto fill_empty = [](std::string& text) {
    if (text.empty()) text.push_back('0');
  };
  for (std::string& text : BoxRun(panel.txtdms, box::kInputLonDegrees, box::kInputLatSeconds)) fill_empty(text);
  for (std::string& text : BoxRun(panel.txtco, box::kInputX, box::kInputZ)) fill_empty(text);

  try {
    typed.height = ReadNumber(panel, box::kInputZ, platform);
    if (geographic) {
      const auto read = [&](PanelField field) { return ReadNumber(panel, field, platform); };
      const double lon_d = read(box::kInputLonDegrees);
      const double lon_m = read(box::kInputLonMinutes);
      const double lon_s = read(box::kInputLonSeconds);
      const double lat_d = read(box::kInputLatDegrees);
      const double lat_m = read(box::kInputLatMinutes);
      const double lat_s = read(box::kInputLatSeconds);
      typed.x = geodesy::DmsToDegrees(lon_d, lon_m, lon_s);
      typed.y = geodesy::DmsToDegrees(lat_d, lat_m, lat_s);
      Box(panel, box::kInputLon) = geodesy::NumberText(typed.x, platform.decimal_separator);
      Box(panel, box::kInputLat) = geodesy::NumberText(typed.y, platform.decimal_separator);
    } else {
      typed.y = ReadNumber(panel, box::kInputY, platform);
      typed.x = ReadNumber(panel, box::kInputX, platform);
    }
  } catch (const UnreadableField& unreadable) {
    return unreadable.failure;
  } catch (const geodesy::ArithmeticFault& fault) {
    return FaultFailure(fault);
  }
  return std::nullopt;
}

[[gnu::always_inline]] inline void WriteBoxes(ConversionPanel& panel, const OutputPoint& point,
                                              std::string_view separator) {
  if (point.grid) {
    Box(panel, box::kOutputX) = geodesy::FormatFixed(point.grid->x, kMetresDecimals, separator);
    Box(panel, box::kOutputY) = geodesy::FormatFixed(point.grid->y, kMetresDecimals, separator);
    Box(panel, box::kOutputZ) = geodesy::FormatFixed(point.height, kMetresDecimals, separator);
  }
  Box(panel, box::kOutputLon) = geodesy::FormatFixed(point.lon_degrees, kDegreesDecimals, separator);
  Box(panel, box::kOutputLat) = geodesy::FormatFixed(point.lat_degrees, kDegreesDecimals, separator);
  if (!point.grid) Box(panel, box::kOutputZ) = geodesy::FormatFixed(point.height, kMetresDecimals, separator);

  geodesy::SplitAngle lon = geodesy::SplitDms(point.lon_degrees, separator);
  geodesy::SplitAngle lat = geodesy::SplitDms(point.lat_degrees, separator);
  Box(panel, box::kOutputLonDegrees) = geodesy::NumberText(std::floor(lon.degrees), separator);
  Box(panel, box::kOutputLonMinutes) = std::to_string(lon.minutes);
  Box(panel, box::kOutputLonSeconds) = std::move(lon.seconds_text);
  Box(panel, box::kOutputLatDegrees) = geodesy::NumberText(std::floor(lat.degrees), separator);
  Box(panel, box::kOutputLatMinutes) = std::to_string(lat.minutes);
  Box(panel, box::kOutputLatSeconds) = std::move(lat.seconds_text);
}

}  // namespace

std::optional<ConversionFailure> ReadTypedInput(ConversionPanel& panel, const Platform& platform, bool geographic,
                                                TypedInput& typed) {
  return ReadBoxes(panel, platform, geographic, typed);
}

void WriteOutputBoxes(ConversionPanel& panel, const OutputPoint& point, std::string_view separator) {
  WriteBoxes(panel, point, separator);
}

std::optional<ConversionFailure> ReadInputPoint(ConversionPanel& panel, const Platform& platform, InputPoint& point) {
  if (auto invalid = InvalidSelection(panel)) return invalid;
  const bool geographic = panel.cboSystem[0] == kGeographic;
  TypedInput typed;
  if (auto failure = ReadBoxes(panel, platform, geographic, typed)) return failure;
  point.height = typed.height;
  try {
    if (geographic) {
      point.longitude = geodesy::DegreesToRadians(typed.x);
      point.latitude = geodesy::DegreesToRadians(typed.y);
    } else {
      const geodesy::TmParams& params = geodesy::GridTm(panel.cboEllips[0], panel.cboSystem[0]);
      const geodesy::GeographicCoordinate on_ellipsoid = geodesy::TmInverse(params, typed.x, typed.y, platform.messages);
      point.longitude = on_ellipsoid.lon;
      point.latitude = on_ellipsoid.lat;
    }
  } catch (const geodesy::ArithmeticFault& fault) {
    return FaultFailure(fault);
  }
  return std::nullopt;
}

std::optional<ConversionFailure> cmdtrans_Click(ConversionPanel& panel, const Platform& platform,
                                                ShownAngles* shown) {
  InputPoint point;
  if (auto failure = ReadInputPoint(panel, platform, point)) return failure;
  try {
    const ShownAngles angles = ShowResult(panel, point.longitude, point.latitude, point.height, platform);
    if (shown != nullptr) *shown = angles;
  } catch (const geodesy::ArithmeticFault& fault) {
    return FaultFailure(fault);
  }
  return std::nullopt;
}

ShownAngles ShowResult(ConversionPanel& panel, double longitude, double latitude, double height,
                       const Platform& platform) {
  const std::string_view separator = platform.decimal_separator;
  const std::int16_t input_ellipsoid = panel.cboEllips[0];
  const std::int16_t output_ellipsoid = panel.cboEllips[1];

  geodesy::GeodeticPosition shifted{latitude, longitude, height};
  if (const geodesy::MolodenskyParams* shift = geodesy::DatumShift(input_ellipsoid, output_ellipsoid)) {
    shifted = geodesy::MolodenskyShift(*shift, latitude, longitude, height);
  }

  OutputPoint point;
  const std::int16_t output_system = panel.cboSystem[1];
  if (output_system != kGeographic) {
    const geodesy::TmParams& params = geodesy::GridTm(output_ellipsoid, output_system);
    point.grid = geodesy::TmForward(params, shifted.lon, shifted.lat, platform.messages);
  }
  point.lon_degrees = geodesy::RadiansToDegrees(shifted.lon);
  point.lat_degrees = geodesy::RadiansToDegrees(shifted.lat);
  point.height = shifted.height;
  WriteBoxes(panel, point, separator);
  return {point.lon_degrees, point.lat_degrees};
}

}  // namespace conversion
