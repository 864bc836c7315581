// One side of a conversion: a calculator system or a CRS of EPSG's dataset.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "kcoord/conversion/calculator_system.hpp"

namespace kcoord::crs {

/// A coordinate reference system of EPSG's dataset, by its code.
struct EpsgCode {
  int code;

  friend bool operator==(const EpsgCode&, const EpsgCode&) = default;
};

using System = std::variant<conversion::CalculatorSystem, EpsgCode>;

/// The geographic CRS a calculator ellipsoid stands for, by ellipsoid index:
/// Bessel 1841 is Korean 1985 (EPSG:4162), WGS84 is WGS 84 (EPSG:4326).
inline constexpr std::array<int, 2> kCalculatorDatumCodes{4162, 4326};

/// The EPSG code of the geographic CRS of `system`'s ellipsoid.
int CalculatorDatumCode(conversion::CalculatorSystem system);

/// Reads "epsg:CODE" in any case ("EPSG:5186", "Epsg:4326"). Empty when the
/// text does not start with "epsg:"; throws CrsError when it does but CODE
/// is not a run of digits, or (as NoCrsMessage says) is beyond an int.
/// Whether a code in range names a CRS is not checked here (see Database).
std::optional<EpsgCode> ParseEpsgName(std::string_view text);

/// "EPSG:5186".
std::string EpsgName(int code);

/// "no CRS EPSG:5186 in PROJ's database", for `epsg_name` as EpsgName gives it.
std::string NoCrsMessage(const std::string& epsg_name);

}  // namespace kcoord::crs
