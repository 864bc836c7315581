// A conversion with an EPSG CRS on at least one side: what runs, decided once.
#pragma once

#include "kcoord/crs/database.hpp"
#include "kcoord/crs/step_plan.hpp"
#include "kcoord/crs/system.hpp"

namespace kcoord::crs {

/// Whether converting from `from` to `to` needs PROJ: true when either side
/// is an EPSG CRS. Two calculator systems convert on the calculator's own
/// pipeline alone.
bool NeedsProj(const System& from, const System& to);

/// The legs of a conversion that needs PROJ:
///  - a calculator input: the calculator's input stage (inverse projection
///    on its ellipsoid) gives longitude and latitude on its geographic CRS
///    (kCalculatorDatumCodes), then PROJ's step to the output;
///  - a calculator output: PROJ's step to the calculator's geographic CRS,
///    then the calculator's output stage with no datum shift (forward
///    projection on its ellipsoid);
///  - EPSG CRSs on both sides: PROJ's step alone.
/// Immutable once made; shared by every converting thread.
class ConversionPlan {
 public:
  /// Throws CrsError for an EPSG side Database::Find refuses or when PROJ
  /// has no operation between the two, std::invalid_argument when no side
  /// needs PROJ.
  ConversionPlan(Database& database, const System& from, const System& to);

  const System& from() const { return from_; }
  const System& to() const { return to_; }
  const StepPlan& step() const { return step_; }

  /// Whether the input is longitude and latitude (else easting and
  /// northing); the same for the output.
  bool input_geographic() const;
  bool output_geographic() const;

 private:
  System from_;
  System to_;
  StepPlan step_;
};

}  // namespace kcoord::crs
