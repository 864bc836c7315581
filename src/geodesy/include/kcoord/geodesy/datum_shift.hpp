// The datum shift between two built-in ellipsoids.
#pragma once

#include "kcoord/geodesy/molodensky.hpp"

namespace kcoord::geodesy {

/// The shift from row `input_index` of EllipsoidTable to row `output_index`
/// (kBessel, kWgs84): SetupMolodensky with their axes and the translation of
/// ShiftVectorFor, bit for bit, from a table made once per process, so that
/// a conversion looks its shift up rather than deriving it for every point.
/// Null when the two are the same and no shift is made. The record stays
/// valid and unchanged for the life of the process. Throws std::out_of_range
/// for an index with no row.
const MolodenskyParams* DatumShift(int input_index, int output_index);

}  // namespace kcoord::geodesy
