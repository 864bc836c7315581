// The page's CSV conversion run natively in one process: cli::ConvertInput
// on rows held in memory, the output kept in memory, as the WebAssembly
// module runs it for the page. Prints the seconds of the fastest of PASSES
// passes and the output's bytes.
//
//   web_in_process FROM TO FILE [PASSES]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "kcoord/cli/convert_input.hpp"
#include "kcoord/kcoord.hpp"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: web_in_process FROM TO FILE [PASSES]\n");
    return 2;
  }
  std::ifstream file(argv[3], std::ios::binary);
  const std::string rows((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const int passes = argc > 4 ? std::atoi(argv[4]) : 3;
  kcoord::Converter converter(argv[1], argv[2]);
  const kcoord::cli::FileConversion conversion{.converter = &converter};
  double best = 1e300;
  std::size_t output_bytes = 0;
  std::FILE* messages = std::fopen("/dev/null", "w");
  for (int pass = 0; pass < passes; ++pass) {
    std::size_t at = 0;
    std::string output;
    const kcoord::cli::CsvInput input{"standard input",
                                      [&](std::span<char> buffer) {
                                        const std::size_t count = std::min(buffer.size(), rows.size() - at);
                                        std::memcpy(buffer.data(), rows.data() + at, count);
                                        at += count;
                                        return count;
                                      },
                                      rows.size(),
                                      {}};
    const kcoord::cli::CsvOutput sink{[&](std::string_view text) { output += text; }, [] {}};
    const auto start = std::chrono::steady_clock::now();
    kcoord::cli::ConvertInput(conversion, input, sink, messages);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    output_bytes = output.size();
  }
  std::printf("%.6f %zu\n", best, output_bytes);
  return 0;
}
