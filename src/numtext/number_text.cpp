// The number texts: each call goes to its fast path when that takes the
// input (fixed_fast, general_fast, parse_fast), else to the reference, which
// defines every text and takes everything.
#include "kcoord/numtext/number_text.hpp"

#include <cstring>
#include <optional>
#include <type_traits>

#include "fixed_fast.hpp"
#include "general_fast.hpp"
#include "kcoord/numtext/number_text_reference.hpp"
#include "parse_fast.hpp"

namespace kcoord::numtext {
namespace {

// `text` copied to `to` when it fits before `room_end`: its end, else nullptr.
char* CopyIfItFits(char* to, char* room_end, const std::string& text) {
  if (static_cast<std::size_t>(room_end - to) < text.size()) return nullptr;
  std::memcpy(to, text.data(), text.size());
  return to + text.size();
}

// The text of `parts` written at `to` when it fits before `room_end`: its
// end, else nullptr.
char* WritePartsText(char* to, char* room_end, const numtext::fast::DecimalParts& parts,
                     std::string_view decimal_separator) {
#if defined(KCOORD_PLAIN_WRITE_IN_PLACE)
  return CopyIfItFits(to, room_end, numtext::fast::TextOf(parts, decimal_separator));
#endif
  return numtext::fast::WriteText(to, room_end, parts, decimal_separator);
}

// `fast(parts)` with the parts of FormatFixed(value, decimals, ...) for the
// decimal counts the conversions show, where the fast path takes the value;
// else `reference()`.
template <typename Fast, typename Reference>
inline auto WithFixedParts(double value, int decimals, std::string_view decimal_separator,
                           const Fast& fast, const Reference& reference) {
#if defined(KCOORD_PLAIN_FIXED_TEXT)
  return reference();
#endif
#if defined(__SIZEOF_INT128__)
  if (numtext::fast::TakesFixed(value, decimal_separator)) {
    switch (decimals) {
      case 4:
        return fast(numtext::fast::FixedParts<4>(value));
      case 5:
        return fast(numtext::fast::FixedParts<5>(value));
      case 10:
        return fast(numtext::fast::FixedParts<10>(value));
      default:
        break;
    }
  }
#endif
  return reference();
}

// Likewise for NumberText(value, ...).
template <typename Fast, typename Reference>
inline auto WithGeneralParts(double value, std::string_view decimal_separator,
                             const Fast& fast, const Reference& reference) {
#if defined(KCOORD_PLAIN_GENERAL_TEXT)
  return reference();
#endif
#if defined(__SIZEOF_INT128__)
  if (numtext::fast::TakesGeneral(value, decimal_separator)) return fast(numtext::fast::GeneralParts(value));
#endif
  return reference();
}

}  // namespace

std::string FormatFixed(double value, int decimals, std::string_view decimal_separator) {
  return WithFixedParts(
      value, decimals, decimal_separator,
      [&](const auto& parts) { return numtext::fast::TextOf(parts, decimal_separator); },
      [&] { return numtext::reference::FormatFixed(value, decimals, decimal_separator); });
}

char* WriteFormatFixed(char* to, char* room_end, double value, int decimals, std::string_view decimal_separator) {
  return WithFixedParts(
      value, decimals, decimal_separator,
      [&](const auto& parts) { return WritePartsText(to, room_end, parts, decimal_separator); },
      [&] { return CopyIfItFits(to, room_end, numtext::reference::FormatFixed(value, decimals, decimal_separator)); });
}

std::string NumberText(double value, std::string_view decimal_separator) {
  return WithGeneralParts(
      value, decimal_separator,
      [&](const auto& parts) { return numtext::fast::TextOf(parts, decimal_separator); },
      [&] { return numtext::reference::NumberText(value, decimal_separator); });
}

char* WriteNumberText(char* to, char* room_end, double value, std::string_view decimal_separator) {
  return WithGeneralParts(
      value, decimal_separator,
      [&](const auto& parts) { return WritePartsText(to, room_end, parts, decimal_separator); },
      [&] { return CopyIfItFits(to, room_end, numtext::reference::NumberText(value, decimal_separator)); });
}

NumberParse ParseNumber(std::string_view text, std::string_view decimal_separator) {
#if !defined(KCOORD_PLAIN_PARSE)
  if (numtext::fast::IsPlainSeparator(decimal_separator)) {
    if (const std::optional<double> value = numtext::fast::ReadShortDecimal(text, decimal_separator.front())) {
      return {NumberParse::Status::kOk, *value};
    }
  }
#endif
  return numtext::reference::ParseNumber(text, decimal_separator);
}

}  // namespace kcoord::numtext
