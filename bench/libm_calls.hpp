// The libm functions whose calls bench/run_probe.cpp records and
// bench/libm_replay.cpp replays: every function of doubles that the geodesy
// or the C++ library around it may call. A log is the calls in the order
// made, each a byte naming its function (its rank in kLibmFunctions) and
// its arguments of type double; sincos and frexp are logged with their
// argument only, the one their pointer does not point to.
//
// Log file: the number of calls and of arguments (two std::uint64_t), the
// bytes, then the arguments.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// X(name, kind): each function and its signature, one of
//   Unary   double name(double)
//   Binary  double name(double, double)
//   Sincos  void sincos(double, double*, double*)
//   Frexp   double frexp(double, int*)
#define KCOORD_BENCH_LIBM_FUNCTIONS(X)                                                                        \
  X(sin, Unary) X(cos, Unary) X(tan, Unary) X(sincos, Sincos) X(asin, Unary) X(acos, Unary) X(atan, Unary)  \
  X(atan2, Binary) X(sinh, Unary) X(cosh, Unary) X(tanh, Unary) X(asinh, Unary) X(acosh, Unary)             \
  X(atanh, Unary) X(exp, Unary) X(exp2, Unary) X(expm1, Unary) X(log, Unary) X(log2, Unary) X(log10, Unary) \
  X(log1p, Unary) X(pow, Binary) X(sqrt, Unary) X(cbrt, Unary) X(hypot, Binary) X(fmod, Binary)             \
  X(frexp, Frexp)

namespace libm_calls {

enum class Function : std::uint8_t {
#define KCOORD_BENCH_ENUMERATOR(name, kind) k_##name,
  KCOORD_BENCH_LIBM_FUNCTIONS(KCOORD_BENCH_ENUMERATOR)
#undef KCOORD_BENCH_ENUMERATOR
};

// The doubles a call of each kind logs.
inline constexpr int kUnaryArguments = 1;
inline constexpr int kBinaryArguments = 2;
inline constexpr int kSincosArguments = 1;
inline constexpr int kFrexpArguments = 1;

struct Signature {
  std::string_view name;
  int arguments;
};

inline constexpr std::array kLibmFunctions = {
#define KCOORD_BENCH_SIGNATURE(name, kind) Signature{#name, k##kind##Arguments},
    KCOORD_BENCH_LIBM_FUNCTIONS(KCOORD_BENCH_SIGNATURE)
#undef KCOORD_BENCH_SIGNATURE
};

struct LogHeader {
  std::uint64_t calls;
  std::uint64_t arguments;
};

}  // namespace libm_calls
