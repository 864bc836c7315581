#include "kcoord/cli/file_conversion.hpp"

#include <cinttypes>
#include <string>
#include <vector>

#include "kcoord/batch/batch_error.hpp"
#include "kcoord/batch/column_binding.hpp"
#include "kcoord/batch/convert_rows.hpp"
#include "kcoord/batch/csv_reader.hpp"
#include "kcoord/batch/input_file.hpp"
#include "kcoord/batch/output_file.hpp"
#include "kcoord/cli/progress_bar.hpp"
#include "kcoord/crs/explain.hpp"

namespace cli {
namespace {

// The file lines a warning names before "...".
constexpr std::size_t kLinesShown = 5;

}  // namespace

int ConvertFile(const FileConversion& conversion, std::FILE* messages) {
  batch::InputFile input(conversion.input);
  batch::CsvReader reader([&input](std::span<char> buffer) { return input.Read(buffer); });
  batch::CsvRecords header;
  if (!reader.ReadRecord(header)) throw batch::InputError("the input is empty: a header row is needed");
  const batch::ColumnBinding binding = batch::BindColumns(header.Fields(0), conversion.sides.input_geographic());

  batch::OutputFile output(conversion.output);
  std::string header_text;
  batch::AppendOutputHeader(binding, header_text);
  output.Write(header_text);

  ProgressBar progress(messages, input.size());
  std::uint64_t rows = 0;
  std::uint64_t failed_rows = 0;
  std::uint64_t outside_area_rows = 0;
  std::vector<std::uint64_t> first_outside_area_lines;
  const auto write = [&](const batch::Batch& converted) {
    if (!converted.messages.empty()) progress.Clear();
    for (const batch::EngineMessage& message : converted.messages) {
      std::fprintf(messages, "kcoord: line %" PRIu64 ": %s\n", message.line, message.text.c_str());
    }
    output.Write(converted.output.view());
    rows += converted.records.size();
    failed_rows += converted.failed_rows;
    outside_area_rows += converted.outside_area_lines.size();
    for (const std::uint64_t line : converted.outside_area_lines) {
      if (first_outside_area_lines.size() < kLinesShown) first_outside_area_lines.push_back(line);
    }
    progress.Update(rows, converted.input_bytes);
  };
  const ConversionSides& sides = conversion.sides;
  if (sides.plan != nullptr) {
    batch::ConvertRows(reader, binding, *sides.plan, conversion.jobs, write);
  } else {
    batch::ConvertRows(reader, binding, sides.from, sides.to, conversion.jobs, write);
  }
  progress.Clear();
  output.Commit();
  if (outside_area_rows > 0) {
    std::string lines;
    for (const std::uint64_t line : first_outside_area_lines) {
      lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    }
    if (outside_area_rows > first_outside_area_lines.size()) lines += ", ...";
    std::fprintf(messages, "kcoord: warning: %" PRIu64 " of %" PRIu64 " rows lie %s, converted with it all the same: line%s %s\n",
                 outside_area_rows, rows, crs::OutsideAreaText(*sides.plan).c_str(), outside_area_rows == 1 ? "" : "s",
                 lines.c_str());
  }
  if (failed_rows == 0) return 0;
  std::fprintf(messages, "kcoord: %" PRIu64 " of %" PRIu64 " rows failed; see their error column\n", failed_rows,
               rows);
  return 1;
}

}  // namespace cli
