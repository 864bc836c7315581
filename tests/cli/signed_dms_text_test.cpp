#include "kcoord/cli/signed_dms_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <ostream>
#include <string>

#include "kcoord/batch/coordinate_cell.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/numtext/number_text.hpp"

#include "case_name.hpp"

namespace kcoord::cli {
namespace {

namespace box = conversion::box;

// Half a unit of the seconds' fifth decimal, in degrees, and the rounding
// of the sums of the parts.
constexpr double kShownSeconds = 0.5e-5 / 3600 + 1e-13;

// The text of the longitude `degrees` from the output boxes the conversion
// writes for it.
std::string TextOf(double degrees) {
  const conversion::OutputTexts texts =
      conversion::OutputPointTexts({degrees, 0, 0, std::nullopt}, ".");
  return SignedDmsText(texts[conversion::OutputSlot(box::kOutputLonDegrees)],
                       texts[conversion::OutputSlot(box::kOutputLonMinutes)],
                       texts[conversion::OutputSlot(box::kOutputLonSeconds)]);
}

// The angle of the output boxes the conversion writes for `degrees`: what
// the window and a file's lon_d, lon_m, lon_s add up to.
double BoxesOf(double degrees) {
  const conversion::OutputTexts texts =
      conversion::OutputPointTexts({degrees, 0, 0, std::nullopt}, ".");
  const auto part = [&](conversion::PanelField field) {
    return numtext::ParseNumber(texts[conversion::OutputSlot(field)], ".").value;
  };
  return geodesy::DmsToDegrees(part(box::kOutputLonDegrees), part(box::kOutputLonMinutes),
                               part(box::kOutputLonSeconds));
}

// `text` read back as a lon cell is.
double ReadBack(const std::string& text) {
  const auto parts = batch::ReadDmsText(text, batch::Axis::kLongitude, batch::DecimalMarks::kPoint);
  EXPECT_TRUE(parts.has_value()) << text;
  if (!parts) return NAN;
  const auto number = [](const std::string& part) { return numtext::ParseNumber(part, ".").value; };
  return geodesy::DmsToDegrees(number(parts->degrees), number(parts->minutes), number(parts->seconds));
}

struct ShownAngle {
  double degrees;
  const char* text;
};

void PrintTo(const ShownAngle& angle, std::ostream* out) {
  *out << std::setprecision(15) << angle.degrees << " shows as " << angle.text;
}

class SignedDmsTexts : public testing::TestWithParam<ShownAngle> {};

TEST_P(SignedDmsTexts, AreTheSignThenThePartsOfTheAbsoluteAngleAndReadBackAsIt) {
  const ShownAngle angle = GetParam();
  const std::string text = TextOf(angle.degrees);
  EXPECT_EQ(text, angle.text);
  EXPECT_NEAR(ReadBack(text), angle.degrees, kShownSeconds);
  EXPECT_NEAR(ReadBack(text), BoxesOf(angle.degrees), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, SignedDmsTexts,
    testing::Values(ShownAngle{-0.246, "-0° 14' 45.60000\""}, ShownAngle{-33.5, "-33° 30' 0.00000\""},
                    ShownAngle{-89.99540154166667, "-89° 59' 43.44555\""}, ShownAngle{-90, "-90° 0' 0.00000\""},
                    ShownAngle{90, "90° 0' 0.00000\""}, ShownAngle{-180, "-180° 0' 0.00000\""},
                    ShownAngle{180, "180° 0' 0.00000\""},
                    // Seconds that round to 60 carry into the minutes, then the degrees.
                    ShownAngle{-1.9999999999, "-2° 0' 0.00000\""}, ShownAngle{-1.0000000001, "-1° 0' 0.00000\""},
                    ShownAngle{-10.99999999, "-10° 59' 59.99996\""},
                    // Tiny negatives: the sign stays unless the text shows nothing but zeros.
                    ShownAngle{-3e-9, "-0° 0' 0.00001\""}, ShownAngle{-1e-12, "0° 0' 0.00000\""},
                    ShownAngle{-0.0, "0° 0' 0.00000\""}, ShownAngle{126.9787704036, "126° 58' 43.57345\""}),
    test_support::CaseName());

// Around every whole minute, where the carries are, and across both signs.
TEST(SignedDmsText, EveryTextReadsBackAsItsAngle) {
  for (int minute = -180 * 60; minute <= 180 * 60; minute += 7) {
    for (const double nudge : {-4e-9, -1e-9, -1e-11, 0.0, 1e-11, 1e-9, 4e-9, 2.5e-4}) {
      const double degrees = minute / 60.0 + nudge;
      const std::string text = TextOf(degrees);
      ASSERT_NEAR(ReadBack(text), degrees, kShownSeconds) << text;
    }
  }
}

}  // namespace
}  // namespace kcoord::cli
