#include "printing.hpp"

#include <numbers>

#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::cli {

std::string PlainNumber(double value) { return numtext::NumberText(value, "."); }

std::string DegreesWithSystemPi(double radians) { return PlainNumber(geodesy::RadiansToDegrees(radians)); }

std::string DegreesWithFullPi(double radians) { return PlainNumber(radians * 180.0 / std::numbers::pi); }

std::string_view SwappedAxesHint(batch::Axes axes) {
  return axes == batch::Axes::kSurvey ? "without --axes survey, x is read as the easting and y as the northing"
                                      : "--axes survey reads x as the northing and y as the easting";
}

void PrintNamedLine(std::FILE* out, std::string_view indent, int name_width, std::string_view name,
                    std::string_view text) {
  std::fprintf(out, "%.*s%-*.*s %.*s\n", static_cast<int>(indent.size()), indent.data(), name_width,
               static_cast<int>(name.size()), name.data(), static_cast<int>(text.size()), text.data());
}

}  // namespace kcoord::cli
