// The CSV column names of the panel's boxes.
#pragma once

#include <array>
#include <string_view>

#include "conversion/conversion_panel.hpp"

namespace cli {

/// A CSV column and the panel box its cells go into or come from.
struct BoxColumn {
  std::string_view name;
  conversion::PanelField box;
};

using Array = conversion::PanelField::Array;

/// Grid input: easting and northing, metres.
inline constexpr std::array<BoxColumn, 2> kGridColumns{{
    {"x", {Array::txtco, 0}},
    {"y", {Array::txtco, 1}},
}};

/// Geographic input in decimal degrees: typed into the degree boxes, the
/// minute and second boxes left empty.
inline constexpr std::array<BoxColumn, 2> kDecimalDegreeColumns{{
    {"lon", {Array::txtdms, 0}},
    {"lat", {Array::txtdms, 3}},
}};

/// Geographic input as the six degree, minute and second boxes.
inline constexpr std::array<BoxColumn, 6> kDmsColumns{{
    {"lon_d", {Array::txtdms, 0}},
    {"lon_m", {Array::txtdms, 1}},
    {"lon_s", {Array::txtdms, 2}},
    {"lat_d", {Array::txtdms, 3}},
    {"lat_m", {Array::txtdms, 4}},
    {"lat_s", {Array::txtdms, 5}},
}};

/// The optional height, metres.
inline constexpr BoxColumn kHeightColumn{"z", {Array::txtco, 2}};

/// The output columns in their order, after the copied-through ones; the
/// error column follows them.
inline constexpr std::array<BoxColumn, 11> kOutputColumns{{
    {"x", {Array::txtco, 3}},
    {"y", {Array::txtco, 4}},
    {"z", {Array::txtco, 5}},
    {"lon", {Array::txtLLTM, 2}},
    {"lat", {Array::txtLLTM, 3}},
    {"lon_d", {Array::txtdms, 6}},
    {"lon_m", {Array::txtdms, 7}},
    {"lon_s", {Array::txtdms, 8}},
    {"lat_d", {Array::txtdms, 9}},
    {"lat_m", {Array::txtdms, 10}},
    {"lat_s", {Array::txtdms, 11}},
}};

inline constexpr std::string_view kErrorColumn = "error";

}  // namespace cli
