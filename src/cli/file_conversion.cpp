#include "kcoord/cli/file_conversion.hpp"

#include "kcoord/cli/convert_input.hpp"
#include "kcoord/io/input_file.hpp"
#include "kcoord/io/output_file.hpp"
#include "kcoord/io/signal_cleanup.hpp"

namespace kcoord::cli {
namespace {

// The input and output files of a conversion, opened.
class OpenedFiles {
 public:
  // The output first: an output that cannot be written is refused before
  // any input is read.
  explicit OpenedFiles(const FileConversion& conversion) : output_(conversion.output), input_(conversion.input) {}

  CsvInput input() {
    CsvInput csv{input_.name(), [this](std::span<char> buffer) { return input_.Read(buffer); }, input_.size(), {}};
    if (input_.may_wait()) csv.read_is_ready = [this] { return input_.ReadIsReady(); };
    return csv;
  }

  CsvOutput output() {
    return {[this](std::string_view text) { output_.Write(text); }, [this] { output_.Commit(); }};
  }

 private:
  io::OutputFile output_;
  io::InputFile input_;
};

}  // namespace

int ConvertFile(const FileConversion& conversion, std::FILE* messages) {
  // From here on a signal that ends the run removes the temporary file of
  // the output, also while the input is awaited.
  io::RemoveFilesOnTerminationSignals();
  OpenedFiles files(conversion);
  return ConvertInput(conversion, files.input(), files.output(), messages);
}

FileSummary ConvertFileQuietly(const FileConversion& conversion, const ConvertedBatchHandler& converted) {
  OpenedFiles files(conversion);
  return ConvertInputQuietly(conversion, files.input(), files.output(), nullptr, converted);
}

}  // namespace kcoord::cli
