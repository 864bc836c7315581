/*
 * Joins the separate degree, minute and second texts of an angle into one signed text, leaving the
 * sign and the digits to numtext::MagnitudeOfSplit.
 */
#include "kcoord/cli/signed_dms_text.hpp"

#include "kcoord/numtext/sexagesimal_text.hpp"

namespace kcoord::cli {

std::string SignedDmsText(std::string_view degrees, std::string_view minutes, std::string_view seconds,
                          int seconds_decimals) {
  const numtext::AngleMagnitude magnitude = numtext::MagnitudeOfSplit(degrees, minutes, seconds, seconds_decimals);
  // The sign stands apart from the degrees, so an angle between 0 and -1 degree still shows it.
  std::string text(magnitude.negative ? "-" : "");
  text.append(magnitude.degrees).append("\u00b0 ").append(magnitude.minutes).append("' ").append(magnitude.seconds);
  return text.append("\"");
}

}  // namespace kcoord::cli
