// Guards the build flags the digits depend on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Operands whose product needs more than 53 bits: a fused multiply-add keeps
// the low bits that a separate multiplication rounds away.
volatile double factor = 1.0 + 0x1p-30;
volatile double negated_square = -(1.0 + 0x1p-29);

// Compiled on its own so that the product is not shared with the reference.
[[gnu::noinline]] double MultiplyAdd(double a, double b, double c) { return a * b + c; }

TEST(FloatingPointBuild, MultiplyAndAddAreNotFused) {
  const double a = factor;
  const double c = negated_square;
  volatile double product = a * a;
  const double separately_rounded = product + c;
  EXPECT_EQ(MultiplyAdd(a, a, c), separately_rounded) << "the build contracts a*b+c into a fused multiply-add";
  EXPECT_NE(std::fma(a, a, c), separately_rounded) << "the probe operands do not tell the two apart";
}

TEST(FloatingPointBuild, InfinitiesAndNaNsAreDetected) {
  volatile double huge = std::numeric_limits<double>::max();
  const double overflow = huge * 2.0;
  EXPECT_FALSE(std::isfinite(overflow)) << "finite-math-only removes the arithmetic fault checks";
  EXPECT_TRUE(std::isnan(overflow - overflow));
}

}  // namespace
