/*
 * Converts one CSV input into one CSV output and gathers what there is to tell about the run. The
 * header settles the encoding, the dialect and the column binding first; then the rows stream
 * through in batches, each written and counted as it arrives, and the counts become the summary's
 * warnings and failure figures. ConvertInputQuietly returns that summary and makes input errors
 * name their input, while ConvertInput prints it and turns it into an exit status. PrintRunStart
 * and RunStoppedMessage supply the messages before a run and after one that was stopped.
 */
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
#include "kcoord/messages/message.hpp"
#include "printing.hpp"

namespace kcoord::cli {
namespace {

// The file lines a message names before "...".
constexpr std::size_t kLinesShown = 5;

// The rows of one kind a run tells about: how many, and their first lines.
class RowCount {
 public:
  // Counts every line but keeps only the first kLinesShown handed in, so memory stays small
  // however many rows a file has.
  void Add(const std::vector<std::uint64_t>& lines) {
    rows_ += lines.size();
    for (const std::uint64_t line : lines) {
      if (first_lines_.size() < kLinesShown) first_lines_.push_back(line);
    }
  }

  std::uint64_t rows() const { return rows_; }

  // "line 3" or "lines 3, 7, ...".
  std::string LinesText() const {
    std::string lines;
    for (const std::uint64_t line : first_lines_) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    if (rows_ > first_lines_.size()) lines += ", ...";
    return messages::PluralMessage("line {0}", "lines {0}", rows_, lines);
  }

 private:
  std::uint64_t rows_ = 0;
  std::vector<std::uint64_t> first_lines_;
};

// The output text as the file's encoding writes it.
class OutputText {
 public:
  // For UTF-8 no encoder is made, and the text passes through uncopied.
  explicit OutputText(csv::Encoding encoding) {
    if (encoding != csv::Encoding::kUtf8) encoder_.emplace(encoding);
  }

  // The result views either the argument or encoded_, which the next call overwrites, so it has to
  // be written out before then.
  std::string_view operator()(std::string_view utf8) {
    if (!encoder_) return utf8;
    encoded_.clear();
    encoder_->Append(utf8, encoded_);
    return encoded_;
  }

 private:
  std::optional<csv::TextEncoder> encoder_;
  std::string encoded_;
};

// The columns of `header`; a header without those it needs is told how the
// command names others.
batch::ColumnBinding BoundColumns(const csv::CsvRecords& header, bool geographic, const CsvOptions& csv) {
  try {
    return batch::BindColumns(header.Fields(0), geographic, csv.Binding());
  } catch (const batch::MissingColumnError& error) {
    // Rethrown as an InputError, so that ConvertInputQuietly catches it and puts the input's name
    // in front. The hint names the options that fit the kind of input.
    if (geographic) {
      throw csv::InputError(messages::Message("{0}: --lon NAME and --lat NAME (or --lon-d NAME ... --lat-s NAME) read "
                                              "columns of other names, and --encoding tells the file's encoding",
                                              error.what()));
    }
    throw csv::InputError(messages::Message(
        "{0}: --x NAME and --y NAME read columns of other names, and --encoding tells the file's encoding",
        error.what()));
  }
}


FileSummary ConvertNamedInput(const FileConversion& conversion, const CsvInput& input, const CsvOutput& output,
                              std::FILE* progress_stream, const ConvertedBatchHandler& converted_batch) {
  const CsvOptions& csv = conversion.csv;
  csv::InputText text(input.read, csv.encoding);
  // Holds `text` and `input` by reference, so both have to outlive the reader. An encoding error
  // becomes an InputError here because this is where the input's name and the encoding are both at
  // hand.
  const csv::CsvReader::ReadFunction read = [&text, &input](std::span<char> buffer) {
    try {
      return text.Read(buffer);
    } catch (const csv::EncodingError& error) {
      throw csv::InputError(
          messages::Message("{0} is not {1} text: {2}", input.name, text.encoding_name(), error.what()));
    }
  };
  csv::CsvReader reader(read, csv::CsvReader::kDefaultBufferSize, csv.separator, conversion.max_line);
  // Text already taken from the source counts as ready too: asking the source alone would overlook
  // what `text` still holds.
  if (input.read_is_ready) reader.ReturnBeforeWaiting([&] { return text.HoldsInput() || input.read_is_ready(); });
  csv::CsvRecords header;
  if (!reader.ReadRecord(header)) {
    throw csv::InputError(messages::Message("the input is empty: a header row is needed"));
  }
  FileSummary summary;
  // Asked only after the header was read, since the choice of CP949 rests on the header. The note
  // also goes into the summary, where a caller without a progress stream finds it.
  if (text.cp949_from_header() && !conversion.quiet) {
    summary.notes.push_back(messages::Message("{0}: the header is not UTF-8 but CP949, so the file is read and "
                                              "written as CP949 (--encoding utf-8 takes its bytes as they are)",
                                              input.name));
    // Told before the rows, whose messages follow.
    if (progress_stream != nullptr) PrintMessage(progress_stream, Note(summary.notes.back()));
  }
  // Bound before anything is written, so a header that lacks its columns stops the run with no
  // output text sent.
  const batch::ColumnBinding binding = BoundColumns(header, conversion.converter->info().input_geographic, csv);
  const csv::CsvDialect dialect = reader.dialect();

  OutputText encode(text.encoding());
  // The mark is put before the header and encoded along with it. An input that had one gets one
  // back, and some encodings call for one in any case.
  std::string header_text(dialect.byte_order_mark || csv::WritesByteOrderMark(text.encoding()) ? csv::kByteOrderMark
                                                                                                 : "");
  batch::AppendOutputHeader(binding, header_text, dialect);
  output.write(encode(header_text));

  // The reader counts decoded bytes, which the size of a file of another
  // encoding does not measure: its bar counts rows only.
  std::optional<ProgressBar> progress;
  if (progress_stream != nullptr) {
    progress.emplace(progress_stream, text.holds_file_bytes() ? input.size : std::nullopt);
  }
  RowCount failed;
  RowCount outside_area;
  RowCount outside_belt;
  RowCount swapped_within_belt;
  // Called once per batch, and takes no lock, so it relies on one call at a time; rows are written
  // in the order of the calls. The bar is cleared before the batch's messages, which may go to the
  // same stream, and drawn again once the counts include the batch.
  const auto write = [&](const batch::Batch& converted) {
    if (progress && !converted.messages.empty()) progress->Clear();
    converted_batch(converted);
    output.write(encode(converted.output.view()));
    summary.rows += converted.records.size();
    failed.Add(converted.lines.failed);
    outside_area.Add(converted.lines.outside_area);
    outside_belt.Add(converted.lines.outside_belt);
    swapped_within_belt.Add(converted.lines.swapped_within_belt);
    if (progress) progress->Update(summary.rows, converted.input_bytes);
  };
  batch::ConvertRows(reader, binding, *conversion.converter, conversion.jobs, write, csv.Rows(dialect));
  if (progress) progress->Clear();
  // Reached only when every row was converted and written: an exception from any step above leaves
  // the function without a commit.
  output.commit();
  const std::uint64_t rows = summary.rows;
  if (outside_area.rows() > 0) {
    summary.warnings.push_back(messages::Message("{0} of {1} rows lie {2}: {3}", outside_area.rows(), rows,
                                                 conversion.converter->info().outside_area, outside_area.LinesText()));
  }
  if (outside_belt.rows() > 0) {
    const std::string& belt = conversion.converter->info().outside_belt;
    // With 120 rows outside the belt, 118 of which would fit swapped, the message gives both
    // counts and the axes hint; with none swapped it stops after the line numbers. Those lines are
    // of the rows outside the belt, the swapped ones giving only their count.
    summary.warnings.push_back(
        swapped_within_belt.rows() == 0
            ? messages::Message("{0} of {1} rows lie {2}: {3}", outside_belt.rows(), rows, belt,
                                outside_belt.LinesText())
            : messages::Message("{0} of {1} rows lie {2}: {3}; {4} of them lie within it with x and y swapped, so "
                                "the axes look swapped: {5}",
                                outside_belt.rows(), rows, belt, outside_belt.LinesText(), swapped_within_belt.rows(),
                                SwappedAxesHint(csv.axes)));
  }
  summary.failed_rows = failed.rows();
  summary.failed_lines = failed.LinesText();
  return summary;
}

}  // namespace

FileSummary ConvertInputQuietly(const FileConversion& conversion, const CsvInput& input, const CsvOutput& output,
                                std::FILE* progress_stream, const ConvertedBatchHandler& converted_batch) {
  // What is wrong with the input says which input, unless it does already;
  // the error keeps its kind.
  const auto naming_the_input = [&input](const csv::InputError& error) {
    // The name may stand anywhere in the message, as it does in the encoding error above, which is
    // then left as it is rather than named twice.
    return std::string_view(error.what()).find(input.name) != std::string_view::npos
               ? std::string(error.what())
               : input.name + ": " + error.what();
  };
  try {
    return ConvertNamedInput(conversion, input, output, progress_stream, converted_batch);
  } catch (const csv::RowTooLongError& error) {
    // Caught ahead of InputError, its base, and thrown again as its own type: RunStoppedMessage
    // looks for that type to add the --max-line hint.
    throw csv::RowTooLongError(naming_the_input(error));
  } catch (const csv::InputError& error) {
    throw csv::InputError(naming_the_input(error));
  }
}

void PrintRunStart(const Converter& converter, bool quiet, std::FILE* messages) {
  // Quiet drops the notes only; warnings are printed either way.
  if (!quiet) {
    for (const std::string& note : converter.info().notes) PrintMessage(messages, Note(note));
  }
  for (const std::string& warning : converter.info().warnings) PrintMessage(messages, Warning(warning));
}

std::string RunStoppedMessage(const csv::RunError& error) {
  if (dynamic_cast<const csv::RowTooLongError*>(&error) != nullptr) {
    return messages::Message("{0} (--max-line raises the limit)", error.what());
  }
  return error.what();
}

// Returns 0 when every row converted and 1 when some failed, though the output is complete by
// then. Errors that stop the run pass through as exceptions.
int ConvertInput(const FileConversion& conversion, const CsvInput& input, const CsvOutput& output,
                 std::FILE* messages) {
  const FileSummary summary =
      ConvertInputQuietly(conversion, input, output, messages, [messages](const batch::Batch& converted) {
        for (const batch::EngineMessage& message : converted.messages) {
          PrintMessage(messages, messages::Message("line {0}: {1}", message.line, message.text));
        }
      });
  // Warnings leave the exit status alone; only failed rows change it.
  for (const std::string& warning : summary.warnings) PrintMessage(messages, Warning(warning));
  if (summary.failed_rows == 0) return 0;
  PrintMessage(messages, FailedRowsSummary(summary.failed_rows, summary.rows, summary.failed_lines));
  return 1;
}

}  // namespace kcoord::cli
