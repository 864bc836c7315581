// The stages of a conversion on numbers, for the conversions of this layer.
#pragma once

#include <array>
#include <optional>

#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/geodesy/lanes.hpp"

namespace kcoord::conversion {

/// The rest of the input stage: `typed` on the input ellipsoid, through the
/// inverse projection of a grid input, or from degrees. Returns the failure
/// of an arithmetic fault; `point` is complete otherwise.
std::optional<ConversionFailure> ProjectPoint(const Selections& selections, const TypedInput& typed,
                                              const Platform& platform, InputPoint& point);

/// ProjectPoint of the inputs in the lanes of `todo` at once
/// (geodesy/lanes.hpp). Returns the lanes done, each point bit for bit
/// ProjectPoint's; the lanes of `todo` not done are for ProjectPoint, which
/// shows their messages or returns their failures.
geodesy::LaneMask ProjectLanes(const Selections& selections, geodesy::LaneMask todo,
                               const std::array<TypedInput, geodesy::kLanes>& typed,
                               std::array<InputPoint, geodesy::kLanes>& points);

/// The output stage for `point` (on the input ellipsoid) up to the texts:
/// the shift, the forward projection and the degrees the texts show.
/// Throws geodesy::ArithmeticFault.
OutputPoint OutputPointOf(const Selections& selections, const InputPoint& point, const Platform& platform);

}  // namespace kcoord::conversion
