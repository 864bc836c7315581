// Numbers between text and double, as the user reads and types them.
//
// The decimal separator is a parameter: the window passes the one of the
// user's locale, the command line ".". Every function is locale-independent
// otherwise (no grouping, ASCII digits, "-" for the sign).
#pragma once

#include <string>
#include <string_view>

namespace kcoord::numtext {

/// The value rounded to `decimals` decimals (0 to 20), halves away from zero
/// on the double's exact binary value (0.03125 gives "0.0313", -2.40625
/// "-2.4063"), with every digit of the whole part (1e20 gives
/// "100000000000000000000.0000") and exactly `decimals` digits after the
/// separator. A negative value that rounds to zero has no minus sign
/// ("0.00000"): it shows the zero it rounds to. Throws ArithmeticFault for an
/// infinity or a NaN.
std::string FormatFixed(double value, int decimals, std::string_view decimal_separator);

/// FormatFixed(value, decimals, decimal_separator) written at `to`, for a
/// caller that builds a longer text, as a row of a file: returns the end of
/// the text, or nullptr when it does not fit before `room_end` (the bytes
/// from `to` on are then unspecified). Throws ArithmeticFault for an
/// infinity or a NaN.
char* WriteFormatFixed(char* to, char* room_end, double value, int decimals, std::string_view decimal_separator);

/// The general text of a double: rounded to 15 significant digits (halves
/// away from zero), trailing zeros and a bare separator dropped, so
/// 127.50416666666666 gives "127.504166666667" and 127 gives "127".
/// Magnitudes from 1e-5 up to (but not including) 1e15 after rounding are
/// written in plain decimal form; others as a mantissa, "E", a sign and at
/// least two exponent digits: "1E+15", "1.5E-06". Zero (of either sign) is
/// "0". Throws ArithmeticFault for an infinity or a NaN.
std::string NumberText(double value, std::string_view decimal_separator);

/// NumberText(value, decimal_separator) written at `to`, as WriteFormatFixed.
char* WriteNumberText(char* to, char* room_end, double value, std::string_view decimal_separator);

/// The outcome of reading a text as a number.
struct NumberParse {
  enum class Status {
    kOk,
    kNotANumber,  ///< not of the accepted form
    kOutOfRange,  ///< of the form, but too large for a double ("1e999")
  };
  Status status;
  double value;  ///< the number when status is kOk, else 0

  bool ok() const { return status == Status::kOk; }
};

/// Reads a decimal number: optional blanks (spaces, tabs), an optional sign,
/// digits with at most one `decimal_separator` (at least one digit in all:
/// "5", "5.", ".5"), an optional exponent ("e" or "E", an optional sign,
/// digits), optional blanks. Nothing else is accepted: not an empty or blank
/// text, "nan", "inf", hexadecimal, digit grouping, or anything left over.
/// The value is the double nearest to the decimal; one below the smallest
/// subnormal reads as zero, one beyond the largest double is kOutOfRange.
NumberParse ParseNumber(std::string_view text, std::string_view decimal_separator);

}  // namespace kcoord::numtext
