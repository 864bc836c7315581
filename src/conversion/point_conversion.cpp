/*
 * Converts points in batches of kLanes: each batch is checked for finite numbers, projected
 * together where the lanes allow it, and the remaining finite points are projected one by one.
 * Every point that got through then takes the output stage alone, where its result is judged
 * against the area and, for a belt input, against the belt's meridian. Bit masks carry which lanes
 * are finite and which are projected from one step to the next, and a failure phrase in the
 * outcome marks a point as lost. The message sink is shared by the whole call, so its point index
 * must be set before any engine call that may show a message.
 */
#include "kcoord/conversion/point_conversion.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "kcoord/conversion/earth_area.hpp"
#include "kcoord/geodesy/arithmetic_fault.hpp"
#include "kcoord/geodesy/lanes.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/geodesy/transverse_mercator.hpp"
#include "kcoord/numtext/number_text.hpp"
#include "stages.hpp"

namespace kcoord::conversion {
namespace {

constexpr int kDegreesDecimals = 10;

// The engine's messages about the point at hand.
class PointSink final : public geodesy::MessageSink {
 public:
  explicit PointSink(PointMessages& messages) : messages_(messages) {}
  void Show(std::string_view message) override { messages_.Show(point, message); }
  std::size_t point = 0;

 private:
  PointMessages& messages_;
};

// The messages of a projection tried on other numbers, which no one reads.
class Unheard final : public geodesy::MessageSink {
 public:
  // Dropped because FitOf's trial with swapped axes is no part of the point's conversion.
  void Show(std::string_view) override {}
};

bool IsFinite(const TypedInput& point) {
  return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.height);
}

}  // namespace

messages::Phrase NoPositionFailure(double lon_degrees, double lat_degrees) {
  using messages::Phrase;
  if (IsPositionOnEarth(lon_degrees, lat_degrees)) return {};
  // Negated so that a NaN latitude is named here too: NaN <= 90 is false, and so would be NaN >
  // 90.
  if (!(std::fabs(lat_degrees) <= 90)) {
    return Phrase("no position on the earth: latitude {0}\u00b0 is beyond \u00b190\u00b0",
                  numtext::FormatFixed(lat_degrees, kDegreesDecimals, "."));
  }
  return Phrase("no position on the earth: longitude {0}\u00b0 is beyond \u00b1{1}\u00b0",
                numtext::FormatFixed(lon_degrees, kDegreesDecimals, "."),
                numtext::NumberText(kMaxLongitudeDegrees, "."));
}

messages::Phrase NotFiniteFailure(const TypedInput& point, bool geographic) {
  const auto named = [](const char* name) { return messages::Phrase("not a finite number").About(name); };
  if (!std::isfinite(point.x)) return named(geographic ? "lon" : "x");
  if (!std::isfinite(point.y)) return named(geographic ? "lat" : "y");
  if (!std::isfinite(point.height)) return named("z");
  return {};
}

CalculatorConversion::CalculatorConversion(CalculatorSystem from, CalculatorSystem to) : belt_input_(from.belt()) {
  if (const auto invalid = MakeSelections(from, to, selections_)) throw std::invalid_argument(invalid->Describe());
}

// Needs a grid input, since it dereferences input_projection; ConvertPoints calls it only when
// belt_input_ is set. Both longitudes are in radians, hence the converted reach: with a meridian
// at 127°, 124° to 130° is within.
BeltFit CalculatorConversion::FitOf(const TypedInput& typed, double longitude) const {
  const geodesy::TmParams& belt = *selections_.input_projection;
  const double reach = geodesy::DegreesToRadians(kBeltReachDegrees);
  if (std::fabs(longitude - belt.lon_center) <= reach) return BeltFit::kWithin;
  try {
    Unheard unheard;
    const geodesy::GeographicCoordinate swapped = geodesy::TmInverse(belt, typed.y, typed.x, unheard);
    // y goes in as x and x as y. A fault here only means the swapped reading is impossible, so it
    // is swallowed and the point stays kOutside rather than failing.
    if (std::fabs(swapped.lon - belt.lon_center) <= reach) return BeltFit::kOutsideSwappedWithin;
  } catch (const geodesy::ArithmeticFault&) {
  }
  return BeltFit::kOutside;
}

std::unique_ptr<PointConversion> CalculatorConversion::Copy() const {
  return std::make_unique<CalculatorConversion>(*this);
}

std::size_t CalculatorConversion::ConvertPoints(std::span<const TypedInput> points, std::span<PointOutcome> outcomes,
                                                PointMessages& messages, OutputParts /*wanted*/) {
  using geodesy::InLanes;
  using geodesy::kLanes;
  using geodesy::LaneBit;
  using geodesy::LaneMask;
  PointSink sink(messages);
  const Platform platform{".", sink};
  const bool geographic = input_geographic();
  std::size_t failed = 0;
  for (std::size_t first = 0; first < points.size(); first += kLanes) {
    const std::size_t lanes = std::min(kLanes, points.size() - first);
    // The last lanes of a span that ends inside them read zeros.
    std::array<TypedInput, kLanes> padded{};
    // A view of the padding array, so the numbers copied into it below are seen through it; a full
    // batch points it at the caller's span instead, without copying.
    std::span<const TypedInput, kLanes> typed(padded);
    if (lanes == kLanes) {
      typed = points.subspan(first).first<kLanes>();
    } else {
      std::copy_n(points.begin() + static_cast<std::ptrdiff_t>(first), lanes, padded.begin());
    }
    LaneMask finite = 0;
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      PointOutcome& outcome = outcomes[first + lane];
      // The caller may reuse its outcomes, and converted() reads this phrase, so an old failure
      // would count again. The output is not reset and means something only for a converted point.
      outcome.failure.clear();
      outcome.outside_area = false;
      outcome.belt = BeltFit::kWithin;
      if (IsFinite(typed[lane])) {
        // Padding lanes never get a bit, so their zeros are not taken for points.
        finite |= LaneBit(lane);
      } else {
        outcome.failure = NotFiniteFailure(typed[lane], geographic);
      }
    }
    // The lanes' points that would show a message or fail go through the
    // one-point projection, in order; then each point's output stage.
    std::array<InputPoint, kLanes> on_input{};
    LaneMask projected = ProjectLanes(selections_, finite, typed, on_input);
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      // With finite 1011 and projected 0011, only lane 3 is tried here; lane 2 has already failed
      // as not finite.
      if (!InLanes(finite & ~projected, lane)) continue;
      sink.point = first + lane;
      if (const auto failure = ProjectPoint(selections_, typed[lane], platform, on_input[lane])) {
        outcomes[first + lane].failure = failure->Described();
      } else {
        projected |= LaneBit(lane);
      }
    }
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      PointOutcome& outcome = outcomes[first + lane];
      if (InLanes(projected, lane)) {
        sink.point = first + lane;
        try {
          outcome.output = OutputPointOf(selections_, on_input[lane], platform);
          // Most points lie in the area, which makes them places on the
          // earth too: the rest are judged out of line.
          if (!kKoreaArea.Contains(outcome.output.lon_degrees, outcome.output.lat_degrees)) {
            outcome.failure = NoPositionFailure(outcome.output.lon_degrees, outcome.output.lat_degrees);
            // Must follow the failure, which converted() reads: a latitude of 95° fails and stays
            // unmarked, while a real position beyond the area converts and is marked.
            outcome.outside_area = outcome.converted();
          } else if (belt_input_) {
            outcome.belt = FitOf(typed[lane], on_input[lane].longitude);
          }
        } catch (const geodesy::ArithmeticFault& fault) {
          outcome.failure = FaultFailure(fault).Described();
        }
      }
      // The one place failures are counted, whichever step set them, so each point counts once at
      // most.
      if (!outcome.converted()) ++failed;
    }
  }
  return failed;
}

}  // namespace kcoord::conversion
