// kcoord._kcoord: the conversion of kcoord::Converter and the command
// line's batch engine for Python. The package kcoord (kcoord/__init__.py)
// is its face: it checks and broadcasts the arguments and raises and warns
// in Python's terms.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "angles.hpp"
#include "csv_files.hpp"
#include "kcoord/cli/system_list.hpp"
#include "kcoord/csv/run_error.hpp"
#include "kcoord/kcoord.hpp"
#include "kcoord/version.hpp"
#include "transformer.hpp"

namespace py = pybind11;

namespace kcoord::python {
namespace {

// An empty result means that no axis was given. The match is exact, so "Lon" is refused, and
// pybind11 turns the std::invalid_argument into a ValueError.
std::optional<batch::Axis> AxisNamed(const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  if (*name == "lon") return batch::Axis::kLongitude;
  if (*name == "lat") return batch::Axis::kLatitude;
  throw std::invalid_argument("axis takes \"lon\", \"lat\" or None, not \"" + *name + "\"");
}

// Builds a new dict at each call, so a caller may change the one it gets.
py::dict Systems() {
  py::dict systems;
  for (const cli::ListedSystem& system : cli::ListedSystems()) systems[py::str(system.name)] = system.description;
  return systems;
}

}  // namespace
}  // namespace kcoord::python

// The name must stay that of the extension's file, since Python's import looks for an init
// function named after it.
PYBIND11_MODULE(_kcoord, module) {
  using namespace kcoord::python;
  module.doc() = "The conversions of kcoord for the package kcoord, which is their face.";
  module.attr("__version__") = std::string(kcoord::kVersion);

  // A name that is no system is a bad value of its argument.
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      // An exception of another type leaves this try block, which is how pybind11 learns to ask
      // the next translator. The null test is needed because rethrowing an empty exception_ptr is
      // undefined.
      if (error) std::rethrow_exception(error);
    } catch (const kcoord::SystemError& system_error) {
      // The SystemError caught here is kcoord's own, not Python's built-in of that name.
      // PyErr_SetString copies the text, so it outlives the exception.
      PyErr_SetString(PyExc_ValueError, system_error.what());
    }
  });
  // Both file errors derive from OSError, so "except OSError" catches either. They are raised with
  // the message alone, which leaves errno as None.
  py::register_exception<kcoord::csv::InputError>(module, "InputError", PyExc_OSError)
      .doc() = "The input file cannot be read or used; the message is kcoord's.";
  py::register_exception<kcoord::csv::OutputError>(module, "OutputError", PyExc_OSError)
      .doc() = "The output file cannot be made or written; the message is kcoord's.";

  // Without an init, Python cannot make a report but only receive one from a transform call. The
  // list fields are converted at each read, so changing such a list does not change the report.
  py::class_<PointsReport>(module, "PointsReport", "What became of the points of a call beyond their coordinates.")
      .def_readonly_static("points_shown", &PointsReport::kPointsShown)
      .def_readonly("failed", &PointsReport::failed)
      .def_readonly("first_failed", &PointsReport::first_failed)
      .def_readonly("first_failure", &PointsReport::first_failure)
      .def_readonly("outside_area", &PointsReport::outside_area)
      .def_readonly("first_outside_area", &PointsReport::first_outside_area)
      .def_readonly("messages", &PointsReport::messages)
      .def_readonly("first_messages", &PointsReport::first_messages);

  // The arrays must already be float64 and of one shape: the methods raise TypeError or ValueError
  // instead of converting or broadcasting. Here jobs must be at least 1, because the calling
  // thread counts as one of them; 0 does not stand for the CPU count as it does in convert_csv.
  py::class_<Transformer>(module, "Transformer", "One conversion between two systems, for float64 arrays of points.")
      .def(py::init<const std::string&, const std::string&>(), py::arg("source"), py::arg("target"))
      .def_property_readonly("source", [](const Transformer& t) { return t.info().from; })
      .def_property_readonly("target", [](const Transformer& t) { return t.info().to; })
      .def_property_readonly("input_geographic", [](const Transformer& t) { return t.info().input_geographic; })
      .def_property_readonly("output_geographic", [](const Transformer& t) { return t.info().output_geographic; })
      .def_property_readonly("through_proj", [](const Transformer& t) { return t.info().through_proj; })
      .def_property_readonly("calculator_shift", [](const Transformer& t) { return t.info().calculator_shift; })
      .def_property_readonly("notes", [](const Transformer& t) { return t.info().notes; })
      .def_property_readonly("warnings", [](const Transformer& t) { return t.info().warnings; })
      .def_property_readonly("explanation", [](const Transformer& t) { return t.info().explanation; })
      .def_property_readonly("outside_area", [](const Transformer& t) { return t.info().outside_area; })
      .def("transform", &Transformer::Transform, py::arg("x"), py::arg("y"), py::arg("z"), py::arg("jobs"))
      .def("transform_texts", &Transformer::TransformTexts, py::arg("x"), py::arg("y"), py::arg("z"),
           py::arg("jobs"));

  // Registered before split_degrees so that the function's generated signature can show the Python
  // type name.
  py::class_<DmsSplit>(module, "DmsSplit", "An angle split as the output boxes show it.")
      .def_readonly("degrees", &DmsSplit::degrees)
      .def_readonly("minutes", &DmsSplit::minutes)
      .def_readonly("seconds", &DmsSplit::seconds)
      .def_readonly("degrees_text", &DmsSplit::degrees_text)
      .def_readonly("minutes_text", &DmsSplit::minutes_text)
      .def_readonly("seconds_text", &DmsSplit::seconds_text)
      .def_readonly("text", &DmsSplit::text);
  module.def("split_degrees", &SplitDegrees, py::arg("degrees"));
  module.def(
      "read_degrees",
      [](const std::string& text, const std::optional<std::string>& axis) {
        // The axis is resolved before ReadDegrees runs, so a bad axis name is reported whatever
        // the text holds. None arrives as an empty optional.
        return ReadDegrees(text, AxisNamed(axis));
      },
      py::arg("text"), py::arg("axis"));
  module.def("systems", &Systems);

  py::class_<CsvRunSummary>(module, "CsvRunSummary", "What a file conversion did.")
      .def_readonly("rows", &CsvRunSummary::rows)
      .def_readonly("failed_rows", &CsvRunSummary::failed_rows)
      .def_readonly("notes", &CsvRunSummary::notes)
      .def_readonly("warnings", &CsvRunSummary::warnings)
      .def_readonly("messages", &CsvRunSummary::messages);
  // Paths come as bytes, so file names that are not valid UTF-8 pass unchanged. The py::arg names
  // bind to the parameters by position: two strings or flags swapped in one list but not in the
  // other would still compile and exchange their meaning.
  module.def(
      "convert_csv",
      [](py::bytes source_file, py::bytes target_file, const std::string& source, const std::string& target,
         const std::string& delimiter, const std::string& encoding, bool decimal_comma, bool empty_as_zero,
         bool keep_input, const std::vector<std::pair<std::string, std::string>>& columns, unsigned jobs) {
        // The braces fill CsvRun in the order of its fields, so a field added or moved there must
        // be matched here. Each field is given, so the defaults in CsvRun do not apply to calls
        // from Python. The bytes are copied into std::string while the GIL is held, which lets
        // ConvertCsv read the run after releasing it.
        return ConvertCsv({source_file, target_file, source, target, delimiter, encoding, decimal_comma, empty_as_zero,
                           keep_input, columns, jobs});
      },
      py::arg("source_file"), py::arg("target_file"), py::arg("source"), py::arg("target"), py::arg("delimiter"),
      py::arg("encoding"), py::arg("decimal_comma"), py::arg("empty_as_zero"), py::arg("keep_input"),
      py::arg("columns"), py::arg("jobs"));
}
