// Arithmetic faults of the numerical core.
//
// An overflow, a division by zero or an invalid operation never yields an
// infinity or a NaN that could reach the user as a number: the step that
// produced it throws ArithmeticFault, which names that step. The core never
// catches it; the conversion that ran it ends there.
//
// Mechanism: every named intermediate value of a formula passes through
// Checked(), a finiteness test. An overflow or a division by zero inside a
// formula makes an infinity, an invalid operation a NaN, and both propagate
// into the next named value, where the test catches them.
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>

#if defined(__FAST_MATH__)
#error "kcoord must not be built with -ffast-math: it removes the finiteness tests and reorders arithmetic"
#endif

namespace kcoord::geodesy {

class ArithmeticFault : public std::runtime_error {
 public:
  explicit ArithmeticFault(std::string step)
      : std::runtime_error("arithmetic fault in " + step), step_(std::move(step)) {}

  /// The computation step that overflowed, divided by zero or was invalid,
  /// e.g. "TmInverse: D2".
  const std::string& step() const noexcept { return step_; }

 private:
  std::string step_;
};

/// Returns `value`, or throws ArithmeticFault naming `step` when it is an
/// infinity or a NaN.
inline double Checked(double value, const char* step) {
  if (!std::isfinite(value)) throw ArithmeticFault(step);
  return value;
}

}  // namespace kcoord::geodesy
