#include "kcoord/cli/file_conversion.hpp"

#include <cinttypes>
#include <string_view>
#include <vector>

#include "kcoord/cli/column_binding.hpp"
#include "kcoord/cli/convert_rows.hpp"
#include "kcoord/cli/csv_reader.hpp"
#include "kcoord/cli/input_file.hpp"
#include "kcoord/cli/output_file.hpp"
#include "kcoord/cli/progress_bar.hpp"
#include "kcoord/cli/usage_error.hpp"

namespace cli {

int ConvertFile(const FileConversion& conversion, std::FILE* messages) {
  InputFile input(conversion.input);
  CsvReader reader([&input](std::span<char> buffer) { return input.Read(buffer); });
  CsvRecords header;
  if (!reader.ReadRecord(header)) throw UsageError("the input is empty: a header row is needed");
  std::vector<std::string_view> names;
  for (std::size_t field = 0; field < header.FieldCount(0); ++field) names.push_back(header.Field(0, field));
  const ColumnBinding binding = BindColumns(names, conversion.from.geographic());

  OutputFile output(conversion.output);
  std::string header_text;
  AppendOutputHeader(binding, header_text);
  output.Write(header_text);

  ProgressBar progress(messages, input.size());
  std::uint64_t rows = 0;
  std::uint64_t failed_rows = 0;
  ConvertRows(reader, binding, conversion.from, conversion.to, conversion.jobs, [&](const Batch& batch) {
    if (!batch.messages.empty()) progress.Clear();
    for (const EngineMessage& message : batch.messages) {
      std::fprintf(messages, "kcoord: line %" PRIu64 ": %s\n", message.line, message.text.c_str());
    }
    output.Write(batch.output.view());
    rows += batch.records.size();
    failed_rows += batch.failed_rows;
    progress.Update(rows, batch.input_bytes);
  });
  progress.Clear();
  output.Commit();
  if (failed_rows == 0) return 0;
  std::fprintf(messages, "kcoord: %" PRIu64 " of %" PRIu64 " rows failed; see their error column\n", failed_rows,
               rows);
  return 1;
}

}  // namespace cli
