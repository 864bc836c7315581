#include "kcoord/cli/file_conversion.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/batch/column_binding.hpp"
#include "kcoord/batch/convert_rows.hpp"
#include "kcoord/csv/csv_reader.hpp"
#include "kcoord/io/input_file.hpp"
#include "kcoord/io/output_file.hpp"
#include "kcoord/io/signal_cleanup.hpp"
#include "kcoord/cli/progress_bar.hpp"
#include "kcoord/messages/message.hpp"
#include "printing.hpp"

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

  // For CP949 the returned view points into encoded_ and holds only until the next call; otherwise
  // it is the caller's own text, unchanged.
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

}  // namespace

// The conversion of an opened input into an opened output.
int ConvertInput(const FileConversion& conversion, io::InputFile& input, io::OutputFile& output,
                 std::FILE* messages) {
  const CsvOptions& csv = conversion.csv;
  csv::CsvReader::ReadFunction read = [&input](std::span<char> buffer) { return input.Read(buffer); };
  std::optional<csv::Cp949Decoder> decoder;
  if (csv.encoding == csv::Encoding::kCp949) {
    decoder.emplace(read);
    read = [&decoder, &input](std::span<char> buffer) {
      try {
        return decoder->Read(buffer);
      } catch (const csv::EncodingError& error) {
        throw csv::InputError(messages::Message("{0} is not CP949 text: {1}", input.name(), error.what()));
      }
    };
  }
  csv::CsvReader reader(read, csv::CsvReader::kDefaultBufferSize, csv.separator, conversion.max_line);
  if (input.may_wait()) reader.ReturnBeforeWaiting([&input] { return input.ReadIsReady(); });
  csv::CsvRecords header;
  if (!reader.ReadRecord(header)) {
    throw csv::InputError(messages::Message("the input is empty: a header row is needed"));
  }
  const batch::ColumnBinding binding =
      batch::BindColumns(header.Fields(0), conversion.converter->info().input_geographic, csv.Binding());
  const csv::CsvDialect dialect = reader.dialect();

  OutputText encode(csv.encoding);
  std::string header_text(dialect.byte_order_mark ? csv::kByteOrderMark : "");
  batch::AppendOutputHeader(binding, header_text, dialect);
  output.Write(encode(header_text));

  // The reader counts decoded bytes, which a CP949 file's size does not
  // measure: its bar counts rows only.
  ProgressBar progress(messages, decoder ? std::nullopt : input.size());
  std::uint64_t rows = 0;
  std::uint64_t failed_rows = 0;
  std::uint64_t outside_area_rows = 0;
  std::vector<std::uint64_t> first_outside_area_lines;
  const auto write = [&](const batch::Batch& converted) {
    if (!converted.messages.empty()) progress.Clear();
    for (const batch::EngineMessage& message : converted.messages) {
      PrintMessage(messages, messages::Message("line {0}: {1}", message.line, message.text));
    }
    output.Write(encode(converted.output.view()));
    rows += converted.records.size();
    failed_rows += converted.failed_rows;
    outside_area_rows += converted.outside_area_lines.size();
    for (const std::uint64_t line : converted.outside_area_lines) {
      if (first_outside_area_lines.size() < kLinesShown) first_outside_area_lines.push_back(line);
    }
    progress.Update(rows, converted.input_bytes);
  };
  batch::ConvertRows(reader, binding, *conversion.converter, conversion.jobs, write, csv.Rows(dialect));
  progress.Clear();
  output.Commit();
  if (outside_area_rows > 0) {
    std::string lines;
    for (const std::uint64_t line : first_outside_area_lines) {
      lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    }
    if (outside_area_rows > first_outside_area_lines.size()) lines += ", ...";
    PrintMessage(messages, Warning(messages::PluralMessage("{0} of {1} rows lie {2}: line {3}",
                                                           "{0} of {1} rows lie {2}: lines {3}", outside_area_rows,
                                                           outside_area_rows, rows,
                                                           conversion.converter->info().outside_area, lines)));
  }
  if (failed_rows == 0) return 0;
  PrintMessage(messages, FailedRowsSummary(failed_rows, rows));
  return 1;
}

int ConvertFile(const FileConversion& conversion, std::FILE* messages) {
  // From here on a signal that ends the run removes the temporary file of
  // the output, also while the input is awaited.
  io::RemoveFilesOnTerminationSignals();
  // Made first: an output that cannot be written is refused before any
  // input is read.
  io::OutputFile output(conversion.output);
  io::InputFile input(conversion.input);
  // What is wrong with the input says which input, unless it does already;
  // the error keeps its kind.
  const auto naming_the_input = [&input](const csv::InputError& error) {
    return std::string_view(error.what()).find(input.name()) != std::string_view::npos
               ? std::string(error.what())
               : input.name() + ": " + error.what();
  };
  try {
    return ConvertInput(conversion, input, output, messages);
  } catch (const csv::RowTooLongError& error) {
    throw csv::RowTooLongError(naming_the_input(error));
  } catch (const csv::InputError& error) {
    throw csv::InputError(naming_the_input(error));
  }
}

}  // namespace kcoord::cli
