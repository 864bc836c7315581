#include "kcoord/crs/system.hpp"

#include <algorithm>
#include <cctype>

#include "kcoord/crs/crs_error.hpp"

namespace kcoord::crs {
namespace {

constexpr std::string_view kEpsgPrefix = "epsg:";
constexpr std::size_t kMostCodeDigits = 9;  // EPSG's codes have at most 6; an int holds 9

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int CalculatorDatumCode(conversion::CalculatorSystem system) {
  return kCalculatorDatumCodes.at(static_cast<std::size_t>(system.ellipsoid));
}

std::optional<EpsgCode> ParseEpsgName(std::string_view text) {
  if (text.size() < kEpsgPrefix.size() ||
      !std::equal(kEpsgPrefix.begin(), kEpsgPrefix.end(), text.begin(),
                  [](char prefix, char c) { return prefix == std::tolower(static_cast<unsigned char>(c)); })) {
    return std::nullopt;
  }
  const std::string_view digits = text.substr(kEpsgPrefix.size());
  if (digits.empty() || digits.size() > kMostCodeDigits || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
    throw CrsError("\"" + std::string(text) + "\": an EPSG code is a number, e.g. epsg:5186");
  }
  int code = 0;
  for (const char c : digits) code = code * 10 + (c - '0');
  return EpsgCode{code};
}

std::string EpsgName(int code) { return "EPSG:" + std::to_string(code); }

}  // namespace kcoord::crs
