// A conversion of the points of numpy arrays, on one or more threads.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "converter_pool.hpp"
#include "kcoord/conversion/columns.hpp"
#include "point_arrays.hpp"

namespace kcoord::python {

namespace py = pybind11;

/// What became of the points of a call beyond their coordinates, for the
/// Python side to raise and warn: the first failed point, the points outside
/// the area, the engine's messages. Points by their flat index (C order).
struct PointsReport {
  /// The points named of each kind; the counts are of all.
  static constexpr std::size_t kPointsShown = 5;

  std::size_t failed = 0;
  std::size_t first_failed = 0;  ///< when failed > 0
  std::string first_failure;
  std::size_t outside_area = 0;
  std::vector<std::size_t> first_outside_area;
  std::size_t messages = 0;
  std::vector<std::pair<std::size_t, std::string>> first_messages;

  /// Adds the report of the points that follow.
  void Append(PointsReport&& later);
};

/// The texts of the points of a call, column by column, in the order of
/// the command line's output columns and then `error`.
inline constexpr std::size_t kTextColumns = conversion::kOutputColumns.size() + 1;

/// One conversion between two systems, for arrays of points.
class Transformer {
 public:
  /// Throws SystemError for a name that is no system (opening PROJ's
  /// database for an EPSG name, without the GIL).
  Transformer(const std::string& source, const std::string& target);

  const ConversionInfo& info() const { return converters_.info(); }

  /// Converts the points of `x`, `y` and `z`, float64 arrays of one shape,
  /// on up to `jobs` threads without the GIL. Returns the x, y and height arrays
  /// (C-contiguous, of that shape) and the report; a failed point's
  /// coordinates are NaN.
  py::tuple Transform(const py::array& x, const py::array& y, const py::array& z, unsigned jobs);

  /// The same, returning the texts of the command line's output columns
  /// and `error` as numpy string arrays of that shape, and the report.
  py::tuple TransformTexts(const py::array& x, const py::array& y, const py::array& z, unsigned jobs);

 private:
  ConverterPool converters_;
};

}  // namespace kcoord::python
