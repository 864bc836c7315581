// The number texts: each call goes to its fast path when that takes the
// input (fixed_fast, general_fast, parse_fast), else to the reference, which
// defines every text and takes everything.
#include "kcoord/numtext/number_text.hpp"

#include <optional>

#include "fixed_fast.hpp"
#include "general_fast.hpp"
#include "kcoord/numtext/number_text_reference.hpp"
#include "parse_fast.hpp"

namespace geodesy {

std::string FormatFixed(double value, int decimals, std::string_view decimal_separator) {
#if defined(__SIZEOF_INT128__)
  if (numtext::fast::TakesFixed(value, decimal_separator)) {
    switch (decimals) {
      case 4:
        return numtext::fast::FixedText<4>(value, decimal_separator);
      case 5:
        return numtext::fast::FixedText<5>(value, decimal_separator);
      case 10:
        return numtext::fast::FixedText<10>(value, decimal_separator);
      default:
        break;
    }
  }
#endif
  return numtext::reference::FormatFixed(value, decimals, decimal_separator);
}

std::string NumberText(double value, std::string_view decimal_separator) {
#if defined(__SIZEOF_INT128__)
  if (numtext::fast::TakesGeneral(value, decimal_separator)) {
    return numtext::fast::GeneralText(value, decimal_separator);
  }
#endif
  return numtext::reference::NumberText(value, decimal_separator);
}

NumberParse ParseNumber(std::string_view text, std::string_view decimal_separator) {
  if (numtext::fast::IsPlainSeparator(decimal_separator)) {
    if (const std::optional<double> value = numtext::fast::ReadShortDecimal(text, decimal_separator.front())) {
      return {NumberParse::Status::kOk, *value};
    }
  }
  return numtext::reference::ParseNumber(text, decimal_separator);
}

}  // namespace geodesy
