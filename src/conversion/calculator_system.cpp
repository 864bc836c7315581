#include "kcoord/conversion/calculator_system.hpp"

#include <algorithm>

namespace kcoord::conversion {
namespace {

template <std::size_t N>
std::optional<std::int16_t> IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<std::int16_t>(found - names.begin());
}

}  // namespace

std::optional<CalculatorSystem> ParseCalculatorSystem(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto ellipsoid = IndexOf(kEllipsoidNames, text.substr(0, colon));
  const auto system = IndexOf(kSystemNames, text.substr(colon + 1));
  if (!ellipsoid || !system) return std::nullopt;
  return CalculatorSystem{*ellipsoid, *system};
}

std::string CalculatorSystemName(CalculatorSystem system) {
  std::string name(kEllipsoidNames.at(static_cast<std::size_t>(system.ellipsoid)));
  name += ':';
  name += kSystemNames.at(static_cast<std::size_t>(system.system));
  return name;
}

}  // namespace kcoord::conversion
