#include "conversion/pipeline.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "geodesy/arithmetic_fault.hpp"
#include "geodesy/molodensky.hpp"
#include "geodesy/number_text.hpp"
#include "geodesy/reference_tables.hpp"
#include "geodesy/sexagesimal.hpp"
#include "geodesy/transverse_mercator.hpp"

namespace conversion {
namespace {

using geodesy::EllipsoidTable;
using geodesy::GridSystemTable;
using Array = PanelField::Array;

constexpr int kGeographic = 0;
constexpr int kMetresDecimals = 4;
constexpr int kDegreesDecimals = 10;

// Ends the conversion at a text that is not a number.
struct UnreadableField {
  ConversionFailure failure;
};

double ReadNumber(const ConversionPanel& panel, PanelField field, const Platform& platform) {
  const std::string& text = FieldText(panel, field);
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

geodesy::TmParams SetupTm(int ellipsoid_index, int system_index) {
  const geodesy::Ellipsoid& ellipsoid = EllipsoidTable::Row(ellipsoid_index);
  const geodesy::GridSystem& grid = GridSystemTable::Row(system_index);
  return geodesy::SetupTm(ellipsoid.r_major, ellipsoid.r_minor, grid.scale_factor, grid.lon_center,
                          grid.lat_origin, grid.false_easting, grid.false_northing);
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

std::optional<ConversionFailure> cmdtrans_Click(ConversionPanel& panel, const Platform& platform) {
  if (auto invalid = InvalidSelection(panel)) return invalid;

  // The output fields are cleared, and empty inputs (not blank ones) made
  // "0" and written back, whatever the input system.
  panel.txtLLTM[2].clear();
  panel.txtLLTM[3].clear();
  for (std::size_t i = 6; i <= 11; ++i) panel.txtdms[i].clear();
  for (std::size_t i = 3; i <= 5; ++i) panel.txtco[i].clear();
  const auto fill_empty = [](std::string& text) {
    if (text.empty()) text.push_back('0');
  };
  for (std::size_t i = 0; i <= 5; ++i) fill_empty(panel.txtdms[i]);
  for (std::size_t i = 0; i <= 2; ++i) fill_empty(panel.txtco[i]);

  try {
    const double z = ReadNumber(panel, {Array::txtco, 2}, platform);
    double longitude = 0;
    double latitude = 0;
    if (panel.cboSystem[0] == kGeographic) {
      const auto dms = [&](int index) { return ReadNumber(panel, {Array::txtdms, index}, platform); };
      const double lon_d = dms(0);
      const double lon_m = dms(1);
      const double lon_s = dms(2);
      const double lat_d = dms(3);
      const double lat_m = dms(4);
      const double lat_s = dms(5);
      const double lon_degrees = geodesy::DmsToDegrees(lon_d, lon_m, lon_s);
      const double lat_degrees = geodesy::DmsToDegrees(lat_d, lat_m, lat_s);
      panel.txtLLTM[0] = geodesy::NumberText(lon_degrees, platform.decimal_separator);
      panel.txtLLTM[1] = geodesy::NumberText(lat_degrees, platform.decimal_separator);
      longitude = geodesy::DegreesToRadians(lon_degrees);
      latitude = geodesy::DegreesToRadians(lat_degrees);
    } else {
      const geodesy::TmParams params = SetupTm(panel.cboEllips[0], panel.cboSystem[0]);
      const double y = ReadNumber(panel, {Array::txtco, 1}, platform);
      const double x = ReadNumber(panel, {Array::txtco, 0}, platform);
      const geodesy::GeographicCoordinate point = geodesy::TmInverse(params, x, y, platform.messages);
      longitude = point.lon;
      latitude = point.lat;
    }
    ShowResult(panel, longitude, latitude, z, platform);
  } catch (const UnreadableField& unreadable) {
    return unreadable.failure;
  } catch (const geodesy::ArithmeticFault& fault) {
    return ConversionFailure{ConversionFailure::Kind::kArithmeticFault, std::nullopt, {}, fault.step()};
  }
  return std::nullopt;
}

void ShowResult(ConversionPanel& panel, double longitude, double latitude, double height,
                const Platform& platform) {
  const std::string_view separator = platform.decimal_separator;
  const std::int16_t input_ellipsoid = panel.cboEllips[0];
  const std::int16_t output_ellipsoid = panel.cboEllips[1];

  geodesy::GeodeticPosition shifted{latitude, longitude, height};
  if (const auto shift = geodesy::ShiftVectorFor(input_ellipsoid, output_ellipsoid)) {
    const geodesy::Ellipsoid& from = EllipsoidTable::Row(input_ellipsoid);
    const geodesy::Ellipsoid& to = EllipsoidTable::Row(output_ellipsoid);
    shifted = geodesy::MolodenskyShift(from.r_major, from.r_minor, latitude, longitude, height, to.r_major,
                                       to.r_minor, *shift);
  }

  const std::int16_t output_system = panel.cboSystem[1];
  if (output_system != kGeographic) {
    const geodesy::TmParams params = SetupTm(output_ellipsoid, output_system);
    const geodesy::GridCoordinate grid = geodesy::TmForward(params, shifted.lon, shifted.lat, platform.messages);
    panel.txtco[3] = geodesy::FormatFixed(grid.x, kMetresDecimals, separator);
    panel.txtco[4] = geodesy::FormatFixed(grid.y, kMetresDecimals, separator);
    panel.txtco[5] = geodesy::FormatFixed(shifted.height, kMetresDecimals, separator);
  }

  const double lon_degrees = geodesy::RadiansToDegrees(shifted.lon);
  const double lat_degrees = geodesy::RadiansToDegrees(shifted.lat);
  panel.txtLLTM[2] = geodesy::FormatFixed(lon_degrees, kDegreesDecimals, separator);
  panel.txtLLTM[3] = geodesy::FormatFixed(lat_degrees, kDegreesDecimals, separator);
  if (output_system == kGeographic) {
    panel.txtco[5] = geodesy::FormatFixed(shifted.height, kMetresDecimals, separator);
  }

  geodesy::SplitAngle lon = geodesy::SplitDms(lon_degrees, separator);
  geodesy::SplitAngle lat = geodesy::SplitDms(lat_degrees, separator);
  panel.txtdms[6] = geodesy::NumberText(std::floor(lon.degrees), separator);
  panel.txtdms[7] = std::to_string(lon.minutes);
  panel.txtdms[8] = std::move(lon.seconds_text);
  panel.txtdms[9] = geodesy::NumberText(std::floor(lat.degrees), separator);
  panel.txtdms[10] = std::to_string(lat.minutes);
  panel.txtdms[11] = std::move(lat.seconds_text);
}

}  // namespace conversion
