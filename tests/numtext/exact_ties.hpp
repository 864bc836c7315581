// The text of an exact tie rounded away from zero, by integer arithmetic
// alone: an oracle for the halves-away rule that shares nothing with the
// number texts.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

namespace kcoord::numtext::test {

/// `value` (an exact tie at `decimals` decimals, 0 to 20: value *
/// 2^(decimals+1) is an odd whole number n below 2^64) rounded to `decimals`
/// decimals with halves away from zero, "." as the separator. value *
/// 10^decimals is n * 5^decimals / 2, which rounds away to
/// (n * 5^decimals + 1) / 2.
inline std::string TieAwayFromZero(double value, int decimals) {
  __extension__ using Uint128 = unsigned __int128;
  Uint128 units = static_cast<Uint128>(std::ldexp(std::fabs(value), decimals + 1));
  for (int i = 0; i < decimals; ++i) units *= 5;
  units = (units + 1) / 2;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(units % 10)));
    units /= 10;
  } while (units != 0);
  if (digits.size() <= static_cast<std::size_t>(decimals)) {
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  }
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
  return (value < 0 ? "-" : "") + digits;
}

}  // namespace kcoord::numtext::test
