// The operation PROJ runs between two CRSs, chosen once for a whole run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kcoord/crs/database.hpp"

namespace kcoord::crs {

/// A coordinate operation as PROJ describes it.
struct OperationInfo {
  std::string name;                     ///< e.g. "Korean 1985 to Korea 2000 (1) + Korea Central Belt 2010"
  std::string code;                     ///< e.g. "EPSG:5191"; empty for an operation PROJ put together
  std::vector<std::string> part_codes;  ///< of a concatenated operation: "EPSG:5162 (inverse)", "EPSG:5189" ...
  double accuracy = -1;                 ///< m; negative when unknown
  bool ballpark = false;                ///< PROJ knew no real transformation and offers a rough one
  bool conversions_only = false;        ///< no change of datum: exact, though EPSG gives it no accuracy
  AreaOfUse area;                       ///< where the operation is valid
  std::string pipeline;                 ///< PROJ's pipeline, axis order normalised
};

/// The PROJ step from `source` to `target`: an immutable description that
/// each converting thread turns into PROJ objects of its own (ProjStep).
///
/// Both CRSs are promoted to 3D (a 2D CRS gains an ellipsoidal height), as
/// cs2cs --3d does, so heights go through the step as PROJ gives them; the
/// axes are in the order easting, northing (longitude, latitude), height,
/// whatever the CRS declares. The operation is the best one PROJ finds for
/// the area of the Republic of Korea (EPSG area 1135): the first of the
/// candidates proj_create_crs_to_crs_from_pj considers with that area of
/// interest, i.e. the one it uses for a point inside that operation's own
/// area. It is used for every point; points outside its area are converted
/// with it all the same, and reported (ProjStep).
struct StepPlan {
  CrsInfo source;
  CrsInfo target;
  /// The geographic CRS the target's longitude and latitude are on: the
  /// target itself, or the base of a projected target.
  CrsInfo target_geographic;
  OperationInfo operation;
  /// For a projected target: PROJ's pipeline from it to target_geographic
  /// (easting, northing to longitude, latitude in that CRS's own angles);
  /// empty otherwise.
  std::string target_to_geographic;
  /// Longitudes and latitudes are degrees from Greenwich on every CRS, as
  /// the calculator's are. For a geographic source that counts other
  /// angles (EPSG:4807, NTF (Paris), counts grads from Paris): PROJ's
  /// pipeline from such degrees, on its ellipsoid, to the source's own
  /// angles, which the input goes through first; empty otherwise.
  std::string source_from_degrees;
  /// The same for target_geographic: PROJ's pipeline from its own angles to
  /// degrees from Greenwich (the longitude within ±180°), which the output
  /// longitude and latitude go through last; empty when it counts those.
  std::string target_to_degrees;
  /// For a source that is a belt, its origin meridian in degrees from
  /// Greenwich: a Transverse Mercator or UTM CRS whose area of use spans
  /// no more than twice conversion::kBeltReachDegrees of longitude (so
  /// Korea 2000's belts and the UTM zones, not UTM-K); empty otherwise.
  std::optional<double> source_belt_meridian;
};

/// Chooses the operation from EPSG:`source_code` to EPSG:`target_code`.
/// Throws CrsError for a code Database::Find refuses, or when PROJ has no
/// operation between them.
StepPlan PlanStep(Database& database, int source_code, int target_code);

}  // namespace kcoord::crs
