/*
 * Turns "ellipsoid:system" texts into index pairs and back, suggests names for a text that does
 * not parse, and looks up the EPSG code of a pair. Parsing and suggesting both lower the text's
 * case and split it at the first colon, so the name tables must stay in lower case. The same two
 * indices pick the names, the Korean names and the code, so these tables have to keep one common
 * order.
 */
#include "kcoord/conversion/calculator_system.hpp"

#include <algorithm>
#include <numeric>

namespace kcoord::conversion {
namespace {

// How many edits a part of a name may be from a name to be taken as meant.
constexpr std::size_t kNearEdits = 2;
// A part of a name this long or longer that a name holds is taken as meant.
constexpr std::size_t kShortestNamePart = 3;

// By ellipsoid index, then system index.
constexpr std::array<std::array<int, kSystemNames.size()>, kEllipsoidNames.size()> kNearestOfficialCodes{{
    {4162, 5173, 5174, 5176, 0, 0, 0},
    {4326, 5180, 5181, 5183, 0, 32652, 32651},
}};

// Changes only the bytes A to Z, whatever the locale, so the bytes of UTF-8 characters outside
// ASCII pass through untouched.
std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

template <std::size_t N>
std::optional<std::int16_t> IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<std::int16_t>(found - names.begin());
}

// The Levenshtein distance between `a` and `b`, in bytes.
std::size_t Edits(std::string_view a, std::string_view b) {
  // One row is enough: before round i, row[j] is the distance from the first i - 1 bytes of `a` to
  // the first j of `b`, and `diagonal` saves the cell that the round has just overwritten.
  // "tm-centre" to "tm-central" gives 2: one byte replaced, one added.
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

bool Near(std::string_view part, std::string_view name) {
  // The second test catches parts too short for the edit limit: "central" is three edits from
  // "tm-central" but is contained in it. An empty part is near nothing, as even "geo" is three
  // edits away.
  return Edits(part, name) <= kNearEdits || (part.size() >= kShortestNamePart && name.find(part) != std::string_view::npos);
}

// Which of `names` `part` may mean: the one it is, or else those near it.
template <std::size_t N>
std::array<bool, N> Meant(std::string_view part, const std::array<std::string_view, N>& names) {
  std::array<bool, N> meant{};
  // An exact name rules out its neighbours; otherwise "utm52" would also suggest "utm51", which is
  // one edit away.
  if (const auto exact = IndexOf(names, part)) {
    meant[static_cast<std::size_t>(*exact)] = true;
    return meant;
  }
  for (std::size_t i = 0; i < N; ++i) meant[i] = Near(part, names[i]);
  return meant;
}

}  // namespace

std::optional<CalculatorSystem> ParseCalculatorSystem(std::string_view text) {
  const std::string lowered = Lowered(text);
  const std::size_t colon = lowered.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string_view name = lowered;
  const auto ellipsoid = IndexOf(kEllipsoidNames, name.substr(0, colon));
  // A second colon stays in this part, so "bessel:geo:x" matches no system and is refused.
  const auto system = IndexOf(kSystemNames, name.substr(colon + 1));
  if (!ellipsoid || !system) return std::nullopt;
  return CalculatorSystem{*ellipsoid, *system};
}

std::string CalculatorSystemName(CalculatorSystem system) {
  // A negative index becomes a huge unsigned value in the cast, so at() throws for it as well.
  std::string name(kEllipsoidNames.at(static_cast<std::size_t>(system.ellipsoid)));
  name += ':';
  name += kSystemNames.at(static_cast<std::size_t>(system.system));
  return name;
}

std::string CalculatorSystemKoreanName(CalculatorSystem system) {
  std::string name(kEllipsoidKoreanNames.at(static_cast<std::size_t>(system.ellipsoid)));
  name += ' ';
  name += kSystemKoreanNames.at(static_cast<std::size_t>(system.system));
  return name;
}

std::vector<std::string> NearCalculatorSystemNames(std::string_view text) {
  const std::string lowered = Lowered(text);
  const std::string_view name = lowered;
  const std::size_t colon = name.find(':');
  const bool alone = colon == std::string_view::npos;
  const auto ellipsoids = Meant(alone ? name : name.substr(0, colon), kEllipsoidNames);
  const auto systems = Meant(alone ? name : name.substr(colon + 1), kSystemNames);
  std::vector<std::string> near;
  for (std::size_t e = 0; e < kEllipsoidNames.size(); ++e) {
    for (std::size_t s = 0; s < kSystemNames.size(); ++s) {
      // Without a colon the whole text was compared with both lists, and a match in either is
      // enough: "utm" gives both UTM zones on each ellipsoid. With a colon both parts must match,
      // so "bessel:" gives nothing.
      const bool meant = alone ? (ellipsoids[e] && s == geodesy::kGeographic) || systems[s] : ellipsoids[e] && systems[s];
      if (meant) near.push_back(CalculatorSystemName({static_cast<std::int16_t>(e), static_cast<std::int16_t>(s)}));
    }
  }
  return near;
}

int NearestOfficialCode(CalculatorSystem system) {
  return kNearestOfficialCodes.at(static_cast<std::size_t>(system.ellipsoid)).at(static_cast<std::size_t>(system.system));
}

}  // namespace kcoord::conversion
