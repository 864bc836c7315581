#include "kcoord/cli/file_conversion.hpp"

#include <cinttypes>

#include "kcoord/batch/batch_error.hpp"
#include "kcoord/batch/column_binding.hpp"
#include "kcoord/batch/convert_rows.hpp"
#include "kcoord/batch/csv_reader.hpp"
#include "kcoord/batch/input_file.hpp"
#include "kcoord/batch/output_file.hpp"
#include "kcoord/cli/progress_bar.hpp"

namespace cli {

int ConvertFile(const FileConversion& conversion, std::FILE* messages) {
  batch::InputFile input(conversion.input);
  batch::CsvReader reader([&input](std::span<char> buffer) { return input.Read(buffer); });
  batch::CsvRecords header;
  if (!reader.ReadRecord(header)) throw batch::InputError("the input is empty: a header row is needed");
  const batch::ColumnBinding binding = batch::BindColumns(header.Fields(0), conversion.from.geographic());

  batch::OutputFile output(conversion.output);
  std::string header_text;
  batch::AppendOutputHeader(binding, header_text);
  output.Write(header_text);

  ProgressBar progress(messages, input.size());
  std::uint64_t rows = 0;
  std::uint64_t failed_rows = 0;
  const auto write = [&](const batch::Batch& converted) {
    if (!converted.messages.empty()) progress.Clear();
    for (const batch::EngineMessage& message : converted.messages) {
      std::fprintf(messages, "kcoord: line %" PRIu64 ": %s\n", message.line, message.text.c_str());
    }
    output.Write(converted.output.view());
    rows += converted.records.size();
    failed_rows += converted.failed_rows;
    progress.Update(rows, converted.input_bytes);
  };
  batch::ConvertRows(reader, binding, conversion.from, conversion.to, conversion.jobs, write);
  progress.Clear();
  output.Commit();
  if (failed_rows == 0) return 0;
  std::fprintf(messages, "kcoord: %" PRIu64 " of %" PRIu64 " rows failed; see their error column\n", failed_rows,
               rows);
  return 1;
}

}  // namespace cli
