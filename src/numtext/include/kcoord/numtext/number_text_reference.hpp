// The plain definition of the number texts, which the fast paths must match
// byte for byte.
//
// Each function has the contract of its namespace-geodesy namesake in
// number_text.hpp (same errors, same texts, every value, every separator).
// They are written to be read and checked, not to be fast: the exact decimal
// expansion of the double from std::to_chars, rounded on its digits with
// halves away from zero, and std::from_chars on a text cut to the digits
// that can matter. numtext::FormatFixed, NumberText and ParseNumber hand
// them every input their fast paths do not take; the tests compare the two on
// the same inputs, and these against strtod and libdouble-conversion.
#pragma once

#include <string>
#include <string_view>

#include "kcoord/numtext/number_text.hpp"

namespace kcoord::numtext::reference {

/// numtext::FormatFixed: `decimals` (0 to 20) decimals, halves away from zero
/// on the exact binary value. Throws ArithmeticFault for an infinity or a
/// NaN, std::invalid_argument for a decimal count outside 0 to 20.
std::string FormatFixed(double value, int decimals, std::string_view decimal_separator);

/// numtext::NumberText: 15 significant digits, halves away from zero, plain
/// form for decimal exponents -5 to 14, else a mantissa and "E+XX"/"E-XX".
/// Throws ArithmeticFault for an infinity or a NaN.
std::string NumberText(double value, std::string_view decimal_separator);

/// numtext::ParseNumber: the accepted form, read correctly rounded however
/// long the digits or the exponent.
numtext::NumberParse ParseNumber(std::string_view text, std::string_view decimal_separator);

}  // namespace kcoord::numtext::reference
