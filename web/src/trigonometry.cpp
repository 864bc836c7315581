// sin, cos and tan for the page, correctly rounded.
//
// The command's digits come from glibc's sin, cos and tan, which round
// correctly for all but a few in a thousand arguments; emscripten's C
// library (musl) misses the correctly rounded result for a few in a
// hundred, and a last bit can decide a printed digit. These give the
// correctly rounded result, so the page's doubles are glibc's but where
// glibc itself misses it. An argument is reduced by pi/2 in 152 bits, then
// its sine and cosine are summed in double-double from a table of sines and
// cosines at multiples of 1/64 and short series of the rest; when that sum
// lies too near a rounding boundary for its error bound, or the argument
// is huge or not finite, the quadruple-precision sinl, cosl and tanl of
// emscripten's long double decide.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kcoord::web {
namespace {

struct DoubleDouble {
  double hi;
  double lo;
};

DoubleDouble TwoSum(double a, double b) {
  const double sum = a + b;
  const double b_part = sum - a;
  return {sum, (a - (sum - b_part)) + (b - b_part)};
}

DoubleDouble QuickTwoSum(double a, double b) {
  const double sum = a + b;
  return {sum, b - (sum - a)};
}

// a * b exactly, by Dekker's split (there is no fused multiply-add).
DoubleDouble TwoProduct(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double a_scaled = kSplitter * a;
  const double a_hi = a_scaled - (a_scaled - a);
  const double a_lo = a - a_hi;
  const double b_scaled = kSplitter * b;
  const double b_hi = b_scaled - (b_scaled - b);
  const double b_lo = b - b_hi;
  const double product = a * b;
  return {product, ((a_hi * b_hi - product) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

// pi/2 as 33 + 33 + 33 + 53 bits: k times each of the first three is exact
// for k below 2^20.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624871116645580e-21;
constexpr double kHalfPi4 = 8.47842766036889956997e-32;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// Beyond this the quadruple-precision functions reduce the argument.
constexpr double kLargestReduced = 1e5;

constexpr int kTableSteps = 64;  // the table's multiples of 1/64
constexpr int kTableSize = 52;   // 0 to 51/64, past pi/4

struct Table {
  DoubleDouble sin[kTableSize];
  DoubleDouble cos[kTableSize];
};

DoubleDouble FromQuad(long double value) {
  const auto hi = static_cast<double>(value);
  return {hi, static_cast<double>(value - hi)};
}

const Table& SinesAndCosines() {
  static const Table table = [] {
    Table made{};
    for (int i = 0; i < kTableSize; ++i) {
      const long double angle = static_cast<long double>(i) / kTableSteps;
      made.sin[i] = FromQuad(sinl(angle));
      made.cos[i] = FromQuad(cosl(angle));
    }
    return made;
  }();
  return table;
}

// The sine or the cosine of r (|r| <= pi/4, r.lo below half an ulp of
// r.hi) in double-double, with an error below 2^-65 of it: the table's
// value at c, the nearest multiple of 1/64, and the series
// of the rest d = r - c, |d| <= 1/128:
//   sin(c + d) = sin c + sin c (cos d - 1) + cos c sin d
//   cos(c + d) = cos c + cos c (cos d - 1) - sin c sin d
enum class Function { kSine, kCosine };

template <Function kFunction>
DoubleDouble OfReduced(DoubleDouble r) {
  const int step = static_cast<int>(std::nearbyint(r.hi * kTableSteps));
  const int row = step < 0 ? -step : step;
  const Table& table = SinesAndCosines();
  DoubleDouble s = table.sin[row];
  if (step < 0) s = {-s.hi, -s.lo};
  const DoubleDouble c = table.cos[row];
  DoubleDouble d = TwoSum(r.hi, -static_cast<double>(step) / kTableSteps);
  d = QuickTwoSum(d.hi, d.lo + r.lo);
  const double z = d.hi * d.hi;
  // sin d = d + sin_tail, cos d = 1 + cos_less_1 (at most 2^-15): in plain
  // doubles, whose rounding is below 2^-67 of the result.
  const double sin_tail = d.hi * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880))));
  const double cos_less_1 = z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320)))) - d.hi * d.lo;

  // `base` + `base` (cos d - 1) + `other` sin d, `other` negated for the cosine.
  const DoubleDouble base = kFunction == Function::kSine ? s : c;
  const DoubleDouble other = kFunction == Function::kSine ? c : DoubleDouble{-s.hi, -s.lo};
  DoubleDouble other_sin_d = TwoProduct(other.hi, d.hi);
  other_sin_d.lo += other.hi * d.lo + other.lo * d.hi + other.hi * sin_tail;
  DoubleDouble value = TwoSum(base.hi, other_sin_d.hi);
  value.lo += base.lo + other_sin_d.lo + base.hi * cos_less_1;
  return QuickTwoSum(value.hi, value.lo);
}

// x - k pi/2 in double-double, k the nearest whole number to x / (pi/2);
// x itself within pi/4.
DoubleDouble Reduce(double x, int& k) {
  constexpr double kQuarterPi = 0.78539816339744830962;
  k = 0;
  if (std::fabs(x) <= kQuarterPi) return {x, 0};
  const double quadrant = std::nearbyint(x * kTwoOverPi);
  k = static_cast<int>(quadrant);
  // k pi/2 part by part: the products by the first three parts are exact,
  // and the last one's rounding lies below 2^-140.
  const DoubleDouble upper = TwoSum(x - quadrant * kHalfPi1, -quadrant * kHalfPi2);
  const DoubleDouble lower = TwoSum(upper.hi, -quadrant * kHalfPi3);
  return QuickTwoSum(lower.hi, lower.lo + upper.lo - quadrant * kHalfPi4);
}

std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double FromBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Whether value.hi is the correctly rounded value of every number within
// `error` times |value.hi| of value.hi + value.lo (a normalized
// double-double whose hi is a normal double above 2^-960).
bool RoundsSurely(DoubleDouble value, double error) {
  constexpr std::uint64_t kExponentBits = 0x7FF0000000000000;
  constexpr std::uint64_t kLeastExponent = std::uint64_t{64} << 52;
  const std::uint64_t exponent = Bits(value.hi) & kExponentBits;
  if (exponent < kLeastExponent || exponent == kExponentBits) return false;
  // 2^E for hi in [2^E, 2^(E+1)), and half an ulp of hi, 2^(E - 53).
  const double power = FromBits(exponent);
  double half_ulp = FromBits(exponent - (std::uint64_t{53} << 52));
  // Below a power of two the doubles lie twice as close.
  if (std::fabs(value.hi) == power && (value.lo < 0) == (value.hi > 0)) half_ulp *= 0.5;
  return std::fabs(value.lo) + error * power * 2 < half_ulp;
}

// The error bound of a double-double sine or cosine, relative: below
// 2^-65 (most of it the plain sums of base (cos d - 1) into the low part),
// taken at 2^-64 for a margin.
constexpr double kError = 0x1p-64;

bool Reducible(double x) { return std::isfinite(x) && std::fabs(x) <= kLargestReduced; }

// The geodesy takes the sine, cosine and tangent of one angle in turn: the
// last argument's reduction and the sine and cosine of its reduced angle
// are kept. (The page's module runs on one thread.)
struct ReducedAngle {
  std::uint64_t bits = ~std::uint64_t{0};  // a NaN's, which is never reduced
  int k = 0;
  DoubleDouble r{};
  bool has_sine = false;
  bool has_cosine = false;
  DoubleDouble sine{};
  DoubleDouble cosine{};

  const DoubleDouble& Sine() {
    if (!has_sine) sine = OfReduced<Function::kSine>(r);
    has_sine = true;
    return sine;
  }
  const DoubleDouble& Cosine() {
    if (!has_cosine) cosine = OfReduced<Function::kCosine>(r);
    has_cosine = true;
    return cosine;
  }
};

ReducedAngle& AngleOf(double x) {
  static ReducedAngle last;
  if (Bits(x) != last.bits) {
    last.bits = Bits(x);
    last.r = Reduce(x, last.k);
    last.has_sine = false;
    last.has_cosine = false;
  }
  return last;
}

double Sine(double x) {
  if (!Reducible(x)) return static_cast<double>(sinl(x));
  ReducedAngle& angle = AngleOf(x);
  DoubleDouble value = (angle.k & 1) == 0 ? angle.Sine() : angle.Cosine();
  if ((angle.k & 2) != 0) value = {-value.hi, -value.lo};
  if (!RoundsSurely(value, kError)) return static_cast<double>(sinl(x));
  return value.hi;
}

double Cosine(double x) {
  if (!Reducible(x)) return static_cast<double>(cosl(x));
  ReducedAngle& angle = AngleOf(x);
  DoubleDouble value = (angle.k & 1) == 0 ? angle.Cosine() : angle.Sine();
  if (((angle.k + 1) & 2) != 0) value = {-value.hi, -value.lo};
  if (!RoundsSurely(value, kError)) return static_cast<double>(cosl(x));
  return value.hi;
}

// a / b in double-double.
DoubleDouble Quotient(DoubleDouble a, DoubleDouble b) {
  const double q = a.hi / b.hi;
  const DoubleDouble qb = TwoProduct(q, b.hi);
  const double rest = (((a.hi - qb.hi) - qb.lo) + a.lo - q * b.lo) / b.hi;
  return QuickTwoSum(q, rest);
}

double Tangent(double x) {
  if (!Reducible(x)) return static_cast<double>(tanl(x));
  ReducedAngle& angle = AngleOf(x);
  const DoubleDouble& sine = angle.Sine();
  const DoubleDouble& cosine = angle.Cosine();
  DoubleDouble value = (angle.k & 1) == 0 ? Quotient(sine, cosine) : Quotient(cosine, sine);
  if ((angle.k & 1) != 0) value = {-value.hi, -value.lo};
  // A quotient holds the errors of both.
  if (!RoundsSurely(value, 2 * kError)) return static_cast<double>(tanl(x));
  return value.hi;
}

}  // namespace
}  // namespace kcoord::web

extern "C" {

double sin(double x) { return kcoord::web::Sine(x); }
double cos(double x) { return kcoord::web::Cosine(x); }
double tan(double x) { return kcoord::web::Tangent(x); }
void sincos(double x, double* sine, double* cosine) {
  *sine = kcoord::web::Sine(x);
  *cosine = kcoord::web::Cosine(x);
}

}  // extern "C"
