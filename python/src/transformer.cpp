#include "transformer.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "kcoord/conversion/columns.hpp"
#include "kcoord/messages/code_points.hpp"

namespace kcoord::python {
namespace {

// Points converted with one call: enough that PROJ's step, which runs once
// a call, costs little per point; few enough to stay in the cache.
constexpr std::size_t kChunkPoints = 4096;

// The coordinate arrays of a call, checked.
struct CallArrays {
  std::array<DoubleArray, 3> inputs;
  std::vector<py::ssize_t> shape;
  std::size_t count = 1;
};

CallArrays CheckedArrays(const py::array& x, const py::array& y, const py::array& z) {
  CallArrays arrays;
  const std::array<const py::array*, 3> given{&x, &y, &z};
  arrays.shape.assign(x.shape(), x.shape() + x.ndim());
  for (std::size_t i = 0; i < given.size(); ++i) {
    const py::array& array = *given[i];
    if (!array.dtype().is(py::dtype::of<double>())) throw py::type_error("the coordinates are not float64");
    if (std::vector<py::ssize_t>(array.shape(), array.shape() + array.ndim()) != arrays.shape) {
      throw py::value_error("the coordinate arrays differ in shape");
    }
    DoubleArray& input = arrays.inputs[i];
    input.data = static_cast<const char*>(array.data());
    input.shape.assign(array.shape(), array.shape() + array.ndim());
    input.strides.assign(array.strides(), array.strides() + array.ndim());
  }
  for (const py::ssize_t extent : arrays.shape) arrays.count *= static_cast<std::size_t>(extent);
  return arrays;
}

// The engine's messages of one chunk, under the flat index of their point.
class ReportedMessages final : public PointMessages {
 public:
  ReportedMessages(PointsReport& report, std::size_t first) : report_(report), first_(first) {}
  void Show(std::size_t point, std::string_view message) override {
    if (report_.messages++ < PointsReport::kPointsShown) report_.first_messages.emplace_back(first_ + point, message);
  }

 private:
  PointsReport& report_;
  std::size_t first_;
};

// Converts the points from flat index `begin` to `end` a chunk at a time,
// noting in `report` what became of them, and hands each outcome to
// `take(flat_index, outcome)`, each with the `wanted` parts.
template <typename Take>
void ConvertRange(Converter& converter, const CallArrays& arrays, std::size_t begin, std::size_t end,
                  OutputParts wanted, PointsReport& report, Take&& take) {
  if (begin == end) return;
  ElementCursor x(arrays.inputs[0], begin);
  ElementCursor y(arrays.inputs[1], begin);
  ElementCursor z(arrays.inputs[2], begin);
  std::vector<Point> points(std::min(kChunkPoints, end - begin));
  std::vector<Outcome> outcomes(points.size());
  for (std::size_t first = begin; first < end; first += points.size()) {
    const std::size_t count = std::min(points.size(), end - first);
    for (std::size_t k = 0; k < count; ++k) points[k] = {x.Next(), y.Next(), z.Next()};
    ReportedMessages messages(report, first);
    converter.Convert(std::span(points.data(), count), std::span(outcomes.data(), count), messages, wanted);
    for (std::size_t k = 0; k < count; ++k) {
      const Outcome& outcome = outcomes[k];
      if (!outcome.converted()) {
        if (report.failed++ == 0) {
          report.first_failed = first + k;
          report.first_failure = outcome.failure.English();
        }
      } else if (outcome.outside_area) {
        if (report.outside_area++ < PointsReport::kPointsShown) report.first_outside_area.push_back(first + k);
      }
      take(first + k, outcome);
    }
  }
}

// Converts the points of `arrays` on up to `jobs` threads without the GIL,
// each with a converter of its own, taking runs of points in turn;
// `take(converter, run, flat_index, outcome)` sees every outcome, with the
// `wanted` parts, on its thread. Returns the report of all points.
template <typename Take>
PointsReport ConvertArrays(ConverterPool& converters, const CallArrays& arrays, unsigned jobs, OutputParts wanted,
                           Take&& take) {
  const std::size_t runs = RunsOf(arrays.count);
  std::vector<PointsReport> reports(runs);
  std::atomic<std::size_t> next_run{0};
  {
    const py::gil_scoped_release release;
    RunThreads(std::min<std::size_t>(jobs, runs), [&] {
      const ConverterPool::Lease converter = converters.Take();
      try {
        for (std::size_t run; (run = next_run++) < runs;) {
          const std::size_t begin = run * kPointsTaken;
          ConvertRange(*converter, arrays, begin, std::min(begin + kPointsTaken, arrays.count), wanted, reports[run],
                       [&](std::size_t i, const Outcome& outcome) { take(*converter, run, i, outcome); });
        }
      } catch (...) {
        // The other threads stop too.
        next_run = runs;
        throw;
      }
    });
  }
  PointsReport report = std::move(reports.front());
  for (std::size_t run = 1; run < runs; ++run) report.Append(std::move(reports[run]));
  return report;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  messages::ForEachCodePoint(text, [&count](char32_t) { ++count; });
  return count;
}

// The texts of one column for the points of one run, one after another.
struct TextColumn {
  std::string bytes;
  std::vector<std::uint32_t> lengths;
  std::size_t widest = 1;  // in characters; numpy has no strings of none

  void Append(std::string_view text) {
    bytes += text;
    lengths.push_back(static_cast<std::uint32_t>(text.size()));
    widest = std::max(widest, CharacterCount(text));
  }
};

// The column names of the texts, in order.
std::array<std::string_view, kTextColumns> TextColumnNames() {
  std::array<std::string_view, kTextColumns> names;
  for (std::size_t column = 0; column < conversion::kOutputColumns.size(); ++column) {
    names[column] = conversion::kOutputColumns[column].name;
  }
  names.back() = conversion::kErrorColumn;
  return names;
}

}  // namespace

void PointsReport::Append(PointsReport&& later) {
  if (failed == 0 && later.failed > 0) {
    first_failed = later.first_failed;
    first_failure = std::move(later.first_failure);
  }
  failed += later.failed;
  for (const std::size_t point : later.first_outside_area) {
    if (first_outside_area.size() < kPointsShown) first_outside_area.push_back(point);
  }
  outside_area += later.outside_area;
  for (auto& message : later.first_messages) {
    if (first_messages.size() < kPointsShown) first_messages.push_back(std::move(message));
  }
  messages += later.messages;
}

Transformer::Transformer(const std::string& source, const std::string& target)
    : converters_([&] {
        const py::gil_scoped_release release;
        return ConverterPool(source, target);
      }()) {}

py::tuple Transformer::Transform(const py::array& x, const py::array& y, const py::array& z, unsigned jobs) {
  const CallArrays arrays = CheckedArrays(x, y, z);
  py::array_t<double> out_x(arrays.shape);
  py::array_t<double> out_y(arrays.shape);
  py::array_t<double> out_z(arrays.shape);
  double* const xs = out_x.mutable_data();
  double* const ys = out_y.mutable_data();
  double* const zs = out_z.mutable_data();
  // Only x, y and z are read: a grid's longitude and latitude are left out.
  const PointsReport report = ConvertArrays(
      converters_, arrays, jobs, OutputParts::kTargetCoordinates,
      [xs, ys, zs](const Converter&, std::size_t, std::size_t i, const Outcome& outcome) {
        if (!outcome.converted()) {
          xs[i] = ys[i] = zs[i] = std::numeric_limits<double>::quiet_NaN();
          return;
        }
        const conversion::OutputPoint& output = outcome.output;
        xs[i] = output.grid ? output.grid->x : output.lon_degrees;
        ys[i] = output.grid ? output.grid->y : output.lat_degrees;
        zs[i] = output.height;
      });
  return py::make_tuple(out_x, out_y, out_z, report);
}

py::tuple Transformer::TransformTexts(const py::array& x, const py::array& y, const py::array& z, unsigned jobs) {
  const CallArrays arrays = CheckedArrays(x, y, z);
  std::vector<std::array<TextColumn, kTextColumns>> texts(RunsOf(arrays.count));
  const PointsReport report = ConvertArrays(
      converters_, arrays, jobs, OutputParts::kEverything,
      [&texts](const Converter& converter, std::size_t run, std::size_t, const Outcome& outcome) {
        std::array<TextColumn, kTextColumns>& columns = texts[run];
        const OutputTexts output = converter.Texts(outcome);
        for (std::size_t column = 0; column < output.size(); ++column) columns[column].Append(output[column]);
        columns.back().Append(outcome.failure.English());
      });

  // numpy's strings are of one width in characters, UCS-4 each.
  py::dict columns;
  const std::array<std::string_view, kTextColumns> names = TextColumnNames();
  std::array<char32_t*, kTextColumns> slots{};
  std::array<std::size_t, kTextColumns> widths{};
  widths.fill(1);
  for (std::size_t column = 0; column < kTextColumns; ++column) {
    for (const auto& run : texts) widths[column] = std::max(widths[column], run[column].widest);
    py::array strings(py::dtype("<U" + std::to_string(widths[column])), arrays.shape);
    slots[column] = static_cast<char32_t*>(strings.mutable_data());
    columns[py::str(std::string(names[column]))] = strings;
  }
  {
    const py::gil_scoped_release release;
    for (std::size_t column = 0; column < kTextColumns; ++column) {
      char32_t* slot = slots[column];
      const std::size_t width = widths[column];
      std::memset(static_cast<void*>(slot), 0, arrays.count * width * sizeof(char32_t));
      for (const auto& run : texts) {
        std::size_t at = 0;
        for (const std::uint32_t length : run[column].lengths) {
          char32_t* character = slot;
          messages::ForEachCodePoint(std::string_view(run[column].bytes).substr(at, length),
                           [&character](char32_t code) { *character++ = code; });
          at += length;
          slot += width;
        }
      }
    }
  }
  return py::make_tuple(columns, report);
}

}  // namespace kcoord::python
