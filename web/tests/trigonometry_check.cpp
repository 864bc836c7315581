// The page's sin, cos and tan (web/src/trigonometry.cpp) for
// trigonometry_test.py: reads the bits of doubles as hexadecimal, one a
// line, and writes the bits of their sine, cosine and tangent, in the order
// the geodesy asks them of one angle.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

int main() {
  unsigned long long bits = 0;
  while (std::scanf("%llx", &bits) == 1) {
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    std::printf("%016llx %016llx %016llx\n", static_cast<unsigned long long>(Bits(std::sin(x))),
                static_cast<unsigned long long>(Bits(std::cos(x))), static_cast<unsigned long long>(Bits(std::tan(x))));
  }
  return 0;
}
