// Points converted as numbers: many at once, each with its own outcome.
//
// The stages are those of the window's conversion (pipeline.hpp), run on
// numbers rather than on the texts of boxes: the input stage from the typed
// numbers on, then the output stage up to the numbers its texts show. So
// every result is the double the window formats, bit for bit. Beyond the
// window, a result that is no position on the earth fails its point, and one
// outside the area the systems are made for is marked (earth_area.hpp): the
// same rules for every caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/messages/phrase.hpp"

namespace kcoord::conversion {

/// How far from its origin meridian, in degrees of longitude, a point of a
/// belt (a TM belt, a UTM zone) may lie: half a UTM zone, and half again a
/// Korean belt.
inline constexpr double kBeltReachDegrees = 3;

/// Where a grid input lies against the origin meridian of its belt.
enum class BeltFit : std::uint8_t {
  kWithin,   ///< within kBeltReachDegrees of it, or not judged: no belt, or a point outside the area
  kOutside,  ///< farther, a longitude the numbers hardly mean
  kOutsideSwappedWithin,  ///< farther, but within it with x and y swapped: the axes look swapped
};

/// What became of one point.
struct PointOutcome {
  OutputPoint output;         ///< the result, when the point converted
  /// Why it did not, one line naming the value at fault (English() for a
  /// file or a script, Translated() for the user); empty when it converted.
  messages::Phrase failure;
  bool outside_area = false;  ///< converted, but outside the area the conversion is made for
  /// Of a grid input of a belt, converted inside the area.
  BeltFit belt = BeltFit::kWithin;

  bool converted() const { return failure.empty(); }
};

/// What a conversion must give of each point.
enum class OutputParts : std::uint8_t {
  kEverything,  ///< the whole OutputPoint
  /// The target's coordinates and height (OutputPoint::grid of a grid
  /// output, or its longitude and latitude): a grid output's lon_degrees
  /// and lat_degrees are NaN where finding them takes work of their own
  /// (PROJ's pass from the target's grid back to its geographic base).
  /// Outcomes are otherwise the same, bit for bit: failures, areas, belts.
  kTargetCoordinates,
};

/// Where the engine's messages about the points of a span go: `point` is
/// the index of the point in the span.
class PointMessages {
 public:
  virtual void Show(std::size_t point, std::string_view message) = 0;

 protected:
  ~PointMessages() = default;
};

/// A conversion between two systems, of points given as numbers
/// (TypedInput: easting and northing in metres, or longitude and latitude in
/// decimal degrees, and the height in metres).
///
/// A conversion holds the state of the points it converts (and, through
/// PROJ, PROJ objects of its own), so each thread converts with its own
/// copy (Copy()); the copies give the same bits.
class PointConversion {
 public:
  virtual ~PointConversion() = default;

  /// A conversion of its own for another thread.
  virtual std::unique_ptr<PointConversion> Copy() const = 0;

  /// Whether the input is longitude and latitude (else easting and
  /// northing); the same for the output.
  virtual bool input_geographic() const = 0;
  virtual bool output_geographic() const = 0;

  /// Converts `points[i]` into `outcomes[i]` (which has as many elements),
  /// the engine's messages to `messages` in the order of the points (each
  /// point's in the order shown), giving the `wanted` parts of each. A
  /// value that is not finite fails its point; no outcome holds an infinity
  /// or a NaN (but those OutputParts::kTargetCoordinates leaves out).
  /// Returns the number of points that failed.
  std::size_t Convert(std::span<const TypedInput> points, std::span<PointOutcome> outcomes, PointMessages& messages,
                      OutputParts wanted = OutputParts::kEverything) {
    return ConvertPoints(points, outcomes, messages, wanted);
  }

 private:
  virtual std::size_t ConvertPoints(std::span<const TypedInput> points, std::span<PointOutcome> outcomes,
                                    PointMessages& messages, OutputParts wanted) = 0;
};

/// The calculator's own conversion between two of its systems. A grid
/// input of a belt (CalculatorSystem::belt()) is judged against its central
/// meridian (PointOutcome::belt) on the input ellipsoid.
class CalculatorConversion final : public PointConversion {
 public:
  /// Throws std::invalid_argument for an index outside its list (naming
  /// the list, as cboEllips(0)).
  CalculatorConversion(CalculatorSystem from, CalculatorSystem to);

  std::unique_ptr<PointConversion> Copy() const override;
  bool input_geographic() const override { return selections_.input_projection == nullptr; }
  bool output_geographic() const override { return selections_.output_projection == nullptr; }
  const Selections& selections() const { return selections_; }

 private:
  // Its longitudes and latitudes come with its grids: it gives everything.
  std::size_t ConvertPoints(std::span<const TypedInput> points, std::span<PointOutcome> outcomes,
                            PointMessages& messages, OutputParts wanted) override;

  // Where the grid input `typed`, at `longitude` (rad), lies against its
  // belt's meridian.
  BeltFit FitOf(const TypedInput& typed, double longitude) const;

  Selections selections_;
  bool belt_input_ = false;
};

/// The failure of a result that is no position on the earth
/// (IsPositionOnEarth), naming the angle at fault with the text of
/// `degrees` its column shows: "no position on the earth: latitude
/// 95.0000000000° is beyond ±90°". Empty when it is a position.
messages::Phrase NoPositionFailure(double lon_degrees, double lat_degrees);

/// The failure of an input value that is not finite, "x: not a finite
/// number" (or y, z; lon and lat for a geographic input); empty when all are.
messages::Phrase NotFiniteFailure(const TypedInput& point, bool geographic);

}  // namespace kcoord::conversion
