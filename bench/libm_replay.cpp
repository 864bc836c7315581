// The libm calls of a run alone: what the functions of libm cost with
// nothing of the run around them.
//
// Reads a log of bench/run_probe.cpp (libm_calls.hpp gives its format),
// before the timing, then makes every call of it again with its arguments,
// in the order logged. Prints the median seconds of five passes over all
// calls, the calls of each function that was called, and a checksum.
// Compiled with -fno-builtin, so that each call is one into libm as in the
// run. The calls of a run depend on each other (a pass of the footpoint
// latitude needs the one before), these do not: a replay may overlap what
// the run could not, so that it estimates their cost in the run, and
// bounds nothing.
//
// Built by bench/kcoord_bench.py; not part of the build or the tests.
// Usage: libm_replay LOG     or     libm_replay --list (the functions it knows)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "libm_calls.hpp"
#include "median_of_passes.hpp"

namespace {

using libm_calls::Function;
using libm_calls::kLibmFunctions;

struct Calls {
  std::vector<std::uint8_t> functions;
  std::vector<double> arguments;
};

bool ReadLog(const char* path, Calls& calls) {
  std::ifstream in(path, std::ios::binary);
  libm_calls::LogHeader header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
  calls.functions.resize(header.calls);
  calls.arguments.resize(header.arguments);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(calls.functions.data()),
                                   static_cast<std::streamsize>(header.calls)) &&
                           in.read(reinterpret_cast<char*>(calls.arguments.data()),
                                   static_cast<std::streamsize>(header.arguments * sizeof(double))));
}

double Replay(const Calls& calls) {
  double checksum = 0;
  const double* argument = calls.arguments.data();
  for (const std::uint8_t function : calls.functions) {
    switch (static_cast<Function>(function)) {
#define KCOORD_REPLAY_Unary(name) \
  checksum += name(argument[0]);  \
  argument += 1;
#define KCOORD_REPLAY_Binary(name)            \
  checksum += name(argument[0], argument[1]); \
  argument += 2;
#define KCOORD_REPLAY_Sincos(name)      \
  {                                     \
    double sine;                        \
    double cosine;                      \
    name(argument[0], &sine, &cosine);  \
    checksum += sine + cosine;          \
    argument += 1;                      \
  }
#define KCOORD_REPLAY_Frexp(name)           \
  {                                         \
    int exponent;                           \
    checksum += name(argument[0], &exponent) + exponent; \
    argument += 1;                          \
  }
#define KCOORD_REPLAY_CASE(name, kind) \
  case Function::k_##name:             \
    KCOORD_REPLAY_##kind(name) break;
      KCOORD_BENCH_LIBM_FUNCTIONS(KCOORD_REPLAY_CASE)
    }
  }
  return checksum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& function : kLibmFunctions) std::printf("%.*s\n", static_cast<int>(function.name.size()), function.name.data());
    return 0;
  }
  Calls calls;
  if (argc != 2 || !ReadLog(argv[1], calls)) {
    std::fprintf(stderr, "usage: libm_replay LOG (a log of bench/run_probe.cpp) | --list\n");
    return 2;
  }
  const PassesTimed timed = MedianOfFivePasses([&] { return Replay(calls); });
  std::vector<std::uint64_t> counts(kLibmFunctions.size());
  for (const std::uint8_t function : calls.functions) ++counts[function];
  std::printf("%.6f %.6e", timed.median_seconds, timed.checksum);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] != 0) {
      std::printf(" %.*s=%llu", static_cast<int>(kLibmFunctions[i].name.size()), kLibmFunctions[i].name.data(),
                  static_cast<unsigned long long>(counts[i]));
    }
  }
  std::printf("\n");
  return 0;
}
