// The names of the panel's boxes as columns: of a CSV file, and of the
// texts of a conversion.
#pragma once

#include <array>
#include <string_view>

#include "kcoord/conversion/conversion_panel.hpp"

namespace kcoord::conversion {

/// A CSV column and the panel box its cells go into or come from.
struct BoxColumn {
  std::string_view name;
  PanelField box;
};

/// Grid input: easting and northing, metres.
inline constexpr std::array<BoxColumn, 2> kGridColumns{{
    {"x", box::kInputX},
    {"y", box::kInputY},
}};

/// Geographic input in decimal degrees: typed into the degree boxes, the
/// minute and second boxes left empty.
inline constexpr std::array<BoxColumn, 2> kDecimalDegreeColumns{{
    {"lon", box::kInputLonDegrees},
    {"lat", box::kInputLatDegrees},
}};

/// Geographic input as the six degree, minute and second boxes.
inline constexpr std::array<BoxColumn, 6> kDmsColumns{{
    {"lon_d", box::kInputLonDegrees},
    {"lon_m", box::kInputLonMinutes},
    {"lon_s", box::kInputLonSeconds},
    {"lat_d", box::kInputLatDegrees},
    {"lat_m", box::kInputLatMinutes},
    {"lat_s", box::kInputLatSeconds},
}};

/// The optional height, metres.
inline constexpr BoxColumn kHeightColumn{"z", box::kInputZ};

/// The output columns in their order, after the copied-through ones; the
/// error column follows them.
inline constexpr std::array<BoxColumn, 11> kOutputColumns{{
    {"x", box::kOutputX},
    {"y", box::kOutputY},
    {"z", box::kOutputZ},
    {"lon", box::kOutputLon},
    {"lat", box::kOutputLat},
    {"lon_d", box::kOutputLonDegrees},
    {"lon_m", box::kOutputLonMinutes},
    {"lon_s", box::kOutputLonSeconds},
    {"lat_d", box::kOutputLatDegrees},
    {"lat_m", box::kOutputLatMinutes},
    {"lat_s", box::kOutputLatSeconds},
}};

inline constexpr std::string_view kErrorColumn = "error";

}  // namespace kcoord::conversion
