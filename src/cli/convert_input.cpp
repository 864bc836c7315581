#include "kcoord/cli/convert_input.hpp"

#include <cinttypes>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/batch/column_binding.hpp"
#include "kcoord/batch/convert_rows.hpp"
#include "kcoord/cli/progress_bar.hpp"
#include "kcoord/csv/run_error.hpp"
#include "kcoord/csv/text_encoding.hpp"

namespace kcoord::cli {
namespace {

// The file lines a warning names before "...".
constexpr std::size_t kLinesShown = 5;

// The output text as the file's encoding writes it.
class OutputText {
 public:
  explicit OutputText(csv::Encoding encoding) {
    if (encoding == csv::Encoding::kCp949) encoder_.emplace();
  }

  std::string_view operator()(std::string_view utf8) {
    if (!encoder_) return utf8;
    encoded_.clear();
    encoder_->Append(utf8, encoded_);
    return encoded_;
  }

 private:
  std::optional<csv::Cp949Encoder> encoder_;
  std::string encoded_;
};

FileSummary ConvertNamedInput(const FileConversion& conversion, const CsvInput& input, const CsvOutput& output,
                              std::FILE* progress_stream, const ConvertedBatchHandler& converted_batch) {
  const CsvOptions& csv = conversion.csv;
  csv::CsvReader::ReadFunction read = input.read;
  std::optional<csv::Cp949Decoder> decoder;
  if (csv.encoding == csv::Encoding::kCp949) {
    decoder.emplace(read);
    read = [&decoder, &input](std::span<char> buffer) {
      try {
        return decoder->Read(buffer);
      } catch (const csv::EncodingError& error) {
        throw csv::InputError(input.name + " is not CP949 text: " + error.what());
      }
    };
  }
  csv::CsvReader reader(read, csv::CsvReader::kDefaultBufferSize, csv.separator, conversion.max_line);
  if (input.read_is_ready) reader.ReturnBeforeWaiting(input.read_is_ready);
  csv::CsvRecords header;
  if (!reader.ReadRecord(header)) throw csv::InputError("the input is empty: a header row is needed");
  const batch::ColumnBinding binding =
      batch::BindColumns(header.Fields(0), conversion.converter->info().input_geographic, csv.Binding());
  const csv::CsvDialect dialect = reader.dialect();

  OutputText encode(csv.encoding);
  std::string header_text(dialect.byte_order_mark ? csv::kByteOrderMark : "");
  batch::AppendOutputHeader(binding, header_text, dialect);
  output.write(encode(header_text));

  // The reader counts decoded bytes, which a CP949 file's size does not
  // measure: its bar counts rows only.
  std::optional<ProgressBar> progress;
  if (progress_stream != nullptr) progress.emplace(progress_stream, decoder ? std::nullopt : input.size);
  FileSummary summary;
  std::uint64_t outside_area_rows = 0;
  std::vector<std::uint64_t> first_outside_area_lines;
  const auto write = [&](const batch::Batch& converted) {
    if (progress && !converted.messages.empty()) progress->Clear();
    converted_batch(converted);
    output.write(encode(converted.output.view()));
    summary.rows += converted.records.size();
    summary.failed_rows += converted.failed_rows;
    outside_area_rows += converted.outside_area_lines.size();
    for (const std::uint64_t line : converted.outside_area_lines) {
      if (first_outside_area_lines.size() < kLinesShown) first_outside_area_lines.push_back(line);
    }
    if (progress) progress->Update(summary.rows, converted.input_bytes);
  };
  batch::ConvertRows(reader, binding, *conversion.converter, conversion.jobs, write, csv.Rows(dialect));
  if (progress) progress->Clear();
  output.commit();
  if (outside_area_rows > 0) {
    std::string lines;
    for (const std::uint64_t line : first_outside_area_lines) {
      lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    }
    if (outside_area_rows > first_outside_area_lines.size()) lines += ", ...";
    summary.outside_area_warning = std::to_string(outside_area_rows) + " of " + std::to_string(summary.rows) +
                                   " rows lie " + conversion.converter->info().outside_area + ": line" +
                                   (outside_area_rows == 1 ? "" : "s") + " " + lines;
  }
  return summary;
}

}  // namespace

FileSummary ConvertInputQuietly(const FileConversion& conversion, const CsvInput& input, const CsvOutput& output,
                                std::FILE* progress_stream, const ConvertedBatchHandler& converted_batch) {
  // What is wrong with the input says which input, unless it does already;
  // the error keeps its kind.
  const auto naming_the_input = [&input](const csv::InputError& error) {
    return std::string_view(error.what()).find(input.name) != std::string_view::npos
               ? std::string(error.what())
               : input.name + ": " + error.what();
  };
  try {
    return ConvertNamedInput(conversion, input, output, progress_stream, converted_batch);
  } catch (const csv::RowTooLongError& error) {
    throw csv::RowTooLongError(naming_the_input(error));
  } catch (const csv::InputError& error) {
    throw csv::InputError(naming_the_input(error));
  }
}

int ConvertInput(const FileConversion& conversion, const CsvInput& input, const CsvOutput& output,
                 std::FILE* messages) {
  const FileSummary summary =
      ConvertInputQuietly(conversion, input, output, messages, [messages](const batch::Batch& converted) {
        for (const batch::EngineMessage& message : converted.messages) {
          std::fprintf(messages, "kcoord: line %" PRIu64 ": %s\n", message.line, message.text.c_str());
        }
      });
  if (!summary.outside_area_warning.empty()) {
    std::fprintf(messages, "kcoord: warning: %s\n", summary.outside_area_warning.c_str());
  }
  if (summary.failed_rows == 0) return 0;
  std::fprintf(messages, "kcoord: %" PRIu64 " of %" PRIu64 " rows failed; see their error column\n",
               summary.failed_rows, summary.rows);
  return 1;
}

}  // namespace kcoord::cli
