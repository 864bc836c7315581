// What a run of kcoord does besides what it writes, for the benchmark: a
// library preloaded into it (LD_PRELOAD) that
//   - counts the threads it runs: itself and each one pthread_create
//     starts, written at its exit to the file KCOORD_PROBE_THREADS names;
//   - logs every call of the libm functions of libm_calls.hpp with its
//     arguments, in the order made, to the file KCOORD_PROBE_LIBM names
//     (the format libm_calls.hpp gives), for bench/libm_replay.cpp. Calls
//     made on another thread than the first are not logged but counted, on
//     standard error, so that a log is only ever that of one thread.
// Each call goes on to the function of libm it stands in for.
//
// Built by bench/kcoord_bench.py (g++ -O2 -shared -fPIC -fno-builtin); not
// part of the build or the tests.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "libm_calls.hpp"

namespace {

using libm_calls::Function;

std::atomic<unsigned> started_threads{1};
std::atomic<std::uint64_t> calls_elsewhere{0};
const pthread_t first_thread = pthread_self();

struct Log {
  bool wanted = std::getenv("KCOORD_PROBE_LIBM") != nullptr;
  std::vector<std::uint8_t> functions;
  std::vector<double> arguments;
};

// Never destroyed: Report() runs after the destructors of static objects.
Log& TheLog() {
  static Log* const log = new Log;
  return *log;
}

template <typename Pointer>
Pointer Next(const char* name) {
  void* const found = dlsym(RTLD_NEXT, name);
  if (found == nullptr) {
    std::fprintf(stderr, "run_probe: no %s after the probe\n", name);
    std::abort();
  }
  return reinterpret_cast<Pointer>(found);
}

void Note(Function function, double first, double second = 0) {
  Log& log = TheLog();
  if (!log.wanted) return;
  if (!pthread_equal(pthread_self(), first_thread)) {
    ++calls_elsewhere;
    return;
  }
  log.functions.push_back(static_cast<std::uint8_t>(function));
  log.arguments.push_back(first);
  if (libm_calls::kLibmFunctions[static_cast<std::size_t>(function)].arguments == 2) log.arguments.push_back(second);
}

void WriteFile(const char* path, const void* data, std::size_t size) {
  std::FILE* const out = std::fopen(path, "ab");
  if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0) {
    std::fprintf(stderr, "run_probe: cannot write %s\n", path);
  }
}

__attribute__((destructor)) void Report() {
  if (const char* path = std::getenv("KCOORD_PROBE_THREADS")) {
    char text[32];
    const int size = std::snprintf(text, sizeof text, "%u\n", started_threads.load());
    WriteFile(path, text, static_cast<std::size_t>(size));
  }
  const char* const path = std::getenv("KCOORD_PROBE_LIBM");
  if (path == nullptr) return;
  const Log& log = TheLog();
  const libm_calls::LogHeader header{log.functions.size(), log.arguments.size()};
  WriteFile(path, &header, sizeof header);
  WriteFile(path, log.functions.data(), log.functions.size());
  WriteFile(path, log.arguments.data(), log.arguments.size() * sizeof(double));
  if (calls_elsewhere != 0) {
    std::fprintf(stderr, "run_probe: %llu libm calls on other threads not logged\n",
                 static_cast<unsigned long long>(calls_elsewhere.load()));
  }
}

}  // namespace

extern "C" {

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
  static const auto next = Next<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create");
  const int result = next(thread, attributes, start, argument);
  if (result == 0) ++started_threads;
  return result;
}

#define KCOORD_PROBE_Unary(name)                                  \
  double name(double x) {                                         \
    static const auto next = Next<double (*)(double)>(#name);     \
    Note(Function::k_##name, x);                                  \
    return next(x);                                               \
  }
#define KCOORD_PROBE_Binary(name)                                      \
  double name(double x, double y) {                                    \
    static const auto next = Next<double (*)(double, double)>(#name);  \
    Note(Function::k_##name, x, y);                                    \
    return next(x, y);                                                 \
  }
#define KCOORD_PROBE_Sincos(name)                                           \
  void name(double x, double* sine, double* cosine) {                       \
    static const auto next = Next<void (*)(double, double*, double*)>(#name); \
    Note(Function::k_##name, x);                                            \
    next(x, sine, cosine);                                                  \
  }
#define KCOORD_PROBE_Frexp(name)                                  \
  double name(double x, int* exponent) {                          \
    static const auto next = Next<double (*)(double, int*)>(#name); \
    Note(Function::k_##name, x);                                  \
    return next(x, exponent);                                     \
  }
#define KCOORD_PROBE_FUNCTION(name, kind) KCOORD_PROBE_##kind(name)
KCOORD_BENCH_LIBM_FUNCTIONS(KCOORD_PROBE_FUNCTION)

}  // extern "C"
