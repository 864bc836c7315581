#include "kcoord/cli/file_conversion.hpp"

#include "kcoord/cli/convert_input.hpp"
#include "kcoord/io/input_file.hpp"
#include "kcoord/io/output_file.hpp"
#include "kcoord/io/signal_cleanup.hpp"

namespace kcoord::cli {

int ConvertFile(const FileConversion& conversion, std::FILE* messages) {
  // From here on a signal that ends the run removes the temporary file of
  // the output, also while the input is awaited.
  io::RemoveFilesOnTerminationSignals();
  // Made first: an output that cannot be written is refused before any
  // input is read.
  io::OutputFile output(conversion.output);
  io::InputFile input(conversion.input);
  CsvInput csv_input{input.name(), [&input](std::span<char> buffer) { return input.Read(buffer); }, input.size(), {}};
  if (input.may_wait()) csv_input.read_is_ready = [&input] { return input.ReadIsReady(); };
  return ConvertInput(conversion, csv_input,
                      {[&output](std::string_view text) { output.Write(text); }, [&output] { output.Commit(); }},
                      messages);
}

}  // namespace kcoord::cli
