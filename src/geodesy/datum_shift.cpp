#include "kcoord/geodesy/datum_shift.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "kcoord/geodesy/reference_tables.hpp"

namespace kcoord::geodesy {
namespace {

using ShiftTable = std::array<std::array<std::optional<MolodenskyParams>, EllipsoidTable::kRows>, EllipsoidTable::kRows>;

// As with the grid projections: each shift depends only on constant tables,
// so one immutable table, made on first use (a function-local static, made
// thread-safe by the language), serves every conversion and every thread.
const ShiftTable& Table() {
  static const ShiftTable table = [] {
    ShiftTable made;
    for (std::int16_t in = 0; in < EllipsoidTable::kRows; ++in) {
      for (std::int16_t out = 0; out < EllipsoidTable::kRows; ++out) {
        if (const auto shift = ShiftVectorFor(in, out)) {
          const Ellipsoid& from = EllipsoidTable::Row(in);
          const Ellipsoid& to = EllipsoidTable::Row(out);
          made[static_cast<std::size_t>(in)][static_cast<std::size_t>(out)] =
              SetupMolodensky(from.r_major, from.r_minor, to.r_major, to.r_minor, *shift);
        }
      }
    }
    return made;
  }();
  return table;
}

// Out of line, so that the look-up itself stays a few instructions.
[[noreturn, gnu::cold]] void ThrowNoDatumShift(int input_index, int output_index) {
  throw std::out_of_range("no datum shift from ellipsoid " + std::to_string(input_index) + " to ellipsoid " +
                          std::to_string(output_index));
}

}  // namespace

const MolodenskyParams* DatumShift(int input_index, int output_index) {
  const auto outside = [](int index) { return index < 0 || index >= EllipsoidTable::kRows; };
  if (outside(input_index) || outside(output_index)) ThrowNoDatumShift(input_index, output_index);
  const auto& shift = Table()[static_cast<std::size_t>(input_index)][static_cast<std::size_t>(output_index)];
  return shift ? &*shift : nullptr;
}

}  // namespace kcoord::geodesy
