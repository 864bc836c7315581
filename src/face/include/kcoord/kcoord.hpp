// kcoord as a library: one conversion between two systems, named as the
// command line names them.
//
//   kcoord::Converter converter("bessel:tm-central", "wgs84:geo");
//   const kcoord::Outcome outcome = converter.Convert({198056.4417, 451935.2860, 38.21});
//   if (outcome.converted()) std::puts(converter.Texts(outcome)[kcoord::OutputColumn("lon")].c_str());
//
// The numbers are the doubles the calculator window and the command line
// format, bit for bit; the texts are the command line's columns to the last
// decimal. Units: metres for easting, northing and height; decimal degrees
// for longitude and latitude (east and north positive); x is always the
// easting (or the longitude), y the northing (or the latitude).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/conversion/columns.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/conversion/point_conversion.hpp"
#include "kcoord/version.hpp"

namespace kcoord {

/// A point to convert: x and y the easting and northing in metres (a grid
/// system) or the longitude and latitude in decimal degrees (a geographic
/// one), `height` in metres.
using Point = conversion::TypedInput;

/// What became of a point: `output` (lon_degrees, lat_degrees, height, and
/// the grid's x and y for a grid system) when converted(), else `failure`,
/// one line naming the value at fault and why: failure.English() as a
/// file's error cell writes it, failure.Translated() in the user's language.
using Outcome = conversion::PointOutcome;

/// The texts of an outcome, in the order of the command line's output
/// columns (OutputColumn()).
using OutputTexts = conversion::OutputTexts;

/// Where the engine's messages about the points of a span go.
using PointMessages = conversion::PointMessages;
/// What Convert() must give of each point: everything, or the target's
/// coordinates alone.
using OutputParts = conversion::OutputParts;

/// The position of the output column `name` ("x", "y", "z", "lon", "lat",
/// "lon_d", "lon_m", "lon_s", "lat_d", "lat_m", "lat_s") in OutputTexts.
/// Throws std::out_of_range for another name.
std::size_t OutputColumn(std::string_view name);

/// A system name that names no system, or two systems that cannot be
/// converted between (an EPSG code PROJ's database does not hold, no
/// operation between two CRSs, an EPSG CRS in a build without PROJ).
/// what() is one line for the user, e.g. `unknown system "wgs84": did you mean
/// wgs84:geo? (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central or
/// epsg:5186; see --list)`.
class SystemError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// What a conversion does.
struct ConversionInfo {
  std::string from;  ///< the input system's name, e.g. "bessel:tm-central", "EPSG:5186"
  std::string to;
  bool input_geographic = false;   ///< longitude and latitude in (else easting and northing)
  bool output_geographic = false;  ///< the same for the output
  bool through_proj = false;       ///< an EPSG CRS on either side: PROJ's operation runs
  bool calculator_shift = false;   ///< the calculator's three-parameter Molodensky shift runs
  /// Notes a run prints: calculator grids on WGS84 that are not the
  /// official systems they resemble, and the calculator's own datum shift
  /// between Bessel and WGS84, which is not the official transformation.
  std::vector<std::string> notes;
  /// Warnings: PROJ knows only a ballpark operation.
  std::vector<std::string> warnings;
  /// The steps of the conversion in words, as `kcoord --explain` prints them.
  std::string explanation;
  /// Where an outcome's outside_area points lie outside of: "outside South
  /// Korea and its seas (...)" or the area of use of PROJ's operation.
  std::string outside_area;
  /// Where the points of a belt whose outcome's belt is not kWithin lie:
  /// "more than 3° of longitude from the central meridian of
  /// bessel:tm-central (127.002890277778°E)"; empty when the input is no
  /// belt (conversion::BeltFit).
  std::string outside_belt;
};

/// A conversion between two systems.
///
/// A converter holds the state of the points it converts (and, through
/// PROJ, PROJ objects of its own): use one converter on one thread at a
/// time, and a copy for each other thread. Copies give the same bits.
class Converter {
 public:
  /// The calculator's systems "ELLIPSOID:SYSTEM" in any case (ellipsoid
  /// bessel or wgs84; system geo, tm-west, tm-central, tm-east, katec,
  /// utm52, utm51)
  /// and, where the library is built with PROJ, "epsg:CODE" for any
  /// geographic or projected CRS of PROJ's database. Opens PROJ's database
  /// for an EPSG name. Throws SystemError.
  Converter(std::string_view from, std::string_view to);
  /// Between two of the calculator's systems. Throws SystemError for an
  /// index outside its list.
  Converter(conversion::CalculatorSystem from, conversion::CalculatorSystem to);
  /// A conversion made by the caller, with what it does.

  Converter(const Converter& other);
  Converter& operator=(const Converter& other);
  Converter(Converter&&) noexcept;
  Converter& operator=(Converter&&) noexcept;
  ~Converter();

  const ConversionInfo& info() const { return *info_; }

  /// Converts `points[i]` into `outcomes[i]` (as many elements), the
  /// engine's messages (a latitude that did not settle, ...) to `messages`
  /// with the index of their point, in the order of the points. A value
  /// that is not finite fails its point; a result that is no position on
  /// the earth fails it too. Returns the number of points that failed.
  /// OutputParts::kTargetCoordinates spares the longitude and latitude of
  /// a grid output where they cost a pass of PROJ of their own (they are
  /// then NaN), for a caller that reads only the grid's x and y.
  std::size_t Convert(std::span<const Point> points, std::span<Outcome> outcomes, PointMessages& messages,
                      OutputParts wanted = OutputParts::kEverything);
  /// The same, the messages left unread.
  std::size_t Convert(std::span<const Point> points, std::span<Outcome> outcomes,
                      OutputParts wanted = OutputParts::kEverything);
  /// One point; its messages, if any, are appended to `messages`.
  Outcome Convert(const Point& point, std::vector<std::string>* messages = nullptr);

  /// The texts of a converted outcome, exactly as the command line's
  /// columns show them (x and y empty for a geographic output); all empty
  /// for a failed one.
  OutputTexts Texts(const Outcome& outcome) const;

  /// The conversion underneath, for the batch engine.
  conversion::PointConversion& conversion() { return *conversion_; }

 private:
  // Fills in what the conversion tells and keeps `info`.
  void Finish(ConversionInfo info);

  std::unique_ptr<conversion::PointConversion> conversion_;
  std::shared_ptr<const ConversionInfo> info_;
};

}  // namespace kcoord
