// The inverse projection on a few points at once.
//
// TmInverse follows one long chain of dependent steps, the footpoint
// latitude's passes (three sines and a division each, five passes or so),
// so one point at a time leaves most of the processor idle. Its lane form
// takes up to kLanes independent points and interleaves their passes, each
// point's through the same expressions in the same order as TmInverse, so
// every result is the same to the bit (2, 4 and 8 lanes: 170, 162 and 161
// ns a point in a first trial on 200,000 points of the central belt). Only
// a grid input takes the inverse projection, so the EPSG and geographic
// runs show none of it:
// Gain (bench/kcoord_tricks.py, KCOORD_PLAIN_LANES): grid 2.2 %, EPSG -0.6 %, geographic -1.5 %,
// grid 4 jobs -0.9 %.
// The forward projection and the shift gained 2 and 5 % from lanes of their
// own, too little to keep: their sines depend only on the point, so they
// overlap already.
//
// The lane form leaves to TmInverse every point that would show a message
// or throw (a footpoint latitude that does not settle, a pole, a step that
// is not finite): the caller runs TmInverse on the points not done, which
// then does what it does alone.
#pragma once

#include <array>
#include <cstddef>

#include "kcoord/geodesy/transverse_mercator.hpp"

namespace kcoord::geodesy {

inline constexpr std::size_t kLanes = 4;

/// A set of lanes, bit i for lane i.
using LaneMask = unsigned;

/// The set of lane `lane` alone.
constexpr LaneMask LaneBit(std::size_t lane) { return LaneMask{1} << lane; }

/// Whether lane `lane` is in `lanes`.
constexpr bool InLanes(LaneMask lanes, std::size_t lane) { return (lanes & LaneBit(lane)) != 0; }

/// TmInverse of the points `grid` holds in the lanes of `todo`, into
/// `geographic`. Returns the lanes done, whose results are TmInverse's bit
/// for bit; the lanes of `todo` not done are for TmInverse. The others are
/// not read or written.
LaneMask TmInverseLanes(const TmParams& params, LaneMask todo, const std::array<GridCoordinate, kLanes>& grid,
                        std::array<GeographicCoordinate, kLanes>& geographic);

}  // namespace kcoord::geodesy
