/*
 * Reads a CRS name of the form epsg:N into its code, writes a code back as EPSG:N, and looks up a
 * calculator system's datum code by its ellipsoid.
 */
#include "kcoord/crs/system.hpp"

#include <algorithm>
#include <cctype>
#include <limits>

#include "kcoord/crs/crs_error.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord::crs {
namespace {

constexpr std::string_view kEpsgPrefix = "epsg:";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int CalculatorDatumCode(conversion::CalculatorSystem system) {
  // The ellipsoid's value is the index; at() throws for one outside the table.
  return kCalculatorDatumCodes.at(static_cast<std::size_t>(system.ellipsoid));
}

std::optional<EpsgCode> ParseEpsgName(std::string_view text) {
  if (text.size() < kEpsgPrefix.size() ||
      !std::equal(kEpsgPrefix.begin(), kEpsgPrefix.end(), text.begin(),
                  [](char prefix, char c) { return prefix == std::tolower(static_cast<unsigned char>(c)); })) {
    // Without the prefix, in either case, the text is no EPSG name and the caller gets nullopt;
    // after it, bad digits throw.
    return std::nullopt;
  }
  std::string_view digits = text.substr(kEpsgPrefix.size());
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
    throw CrsError(messages::Message("\"{0}\": an EPSG code is a number, e.g. epsg:5186", text));
  }
  // Drops leading zeros but keeps the last digit, so "000" becomes "0".
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
  // EPSG's codes have at most 6 digits: a code beyond an int is a number
  // the database cannot hold, not a malformed name.
  constexpr int kLargest = std::numeric_limits<int>::max();
  int code = 0;
  for (const char c : digits) {
    const int digit = c - '0';
    // Tested before the multiplication could overflow: with a 32-bit int, after 214748364 a 7
    // still fits and an 8 throws.
    if (code > (kLargest - digit) / 10) throw CrsError(NoCrsMessage("EPSG:" + std::string(digits)));
    code = code * 10 + digit;
  }
  return EpsgCode{code};
}

std::string EpsgName(int code) { return "EPSG:" + std::to_string(code); }

std::string NoCrsMessage(const std::string& epsg_name) {
  return messages::Message("no CRS {0} in PROJ's database", epsg_name);
}

}  // namespace kcoord::crs
