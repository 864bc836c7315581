/*
 * Checks the lookups that start from a calculator system or its name: reading a name into an
 * ellipsoid and system pair, suggesting names for a mistyped one, naming a system in Korean and
 * finding its nearest official code. The tests share no state, and each compares the result of one
 * function with fixed values. Only the official codes are also checked against a table of the
 * program, kGridNotes, so a row added there is tested without a change here.
 */
#include "kcoord/conversion/calculator_system.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "kcoord/conversion/grid_notes.hpp"

#include "case_name.hpp"

namespace kcoord::conversion {
namespace {

TEST(CalculatorSystemNames, AreReadInAnyCase) {
  EXPECT_EQ(ParseCalculatorSystem("BESSEL:TM-CENTRAL"), (CalculatorSystem{geodesy::kBessel, geodesy::kTmCentral}));
  EXPECT_EQ(ParseCalculatorSystem("Wgs84:Utm52"), (CalculatorSystem{geodesy::kWgs84, geodesy::kUtm52}));
  // Only the case is forgiven: a blank after the colon already makes the name unreadable.
  EXPECT_FALSE(ParseCalculatorSystem("BESSEL: TM-CENTRAL"));
}

struct NearCase {
  const char* text;
  // Compared as a whole vector, so the order of the suggestions counts as much as their names.
  std::vector<std::string> meant;
};

void PrintTo(const NearCase& c, std::ostream* out) { *out << (*c.text == '\0' ? "empty" : c.text); }

class NearNames : public testing::TestWithParam<NearCase> {};

TEST_P(NearNames, AreTheNamesAUserMayHaveMeant) {
  EXPECT_EQ(NearCalculatorSystemNames(GetParam().text), GetParam().meant);
}

// An ellipsoid alone suggests its geographic system, and a system alone suggests itself on both
// ellipsoids. With a colon each half is matched, so "besel:geo" still finds "bessel:geo", but
// "bessel:" with nothing after it suggests nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, NearNames,
    testing::Values(NearCase{"wgs84", {"wgs84:geo"}}, NearCase{"BESSEL", {"bessel:geo"}},
                    NearCase{"tm-central", {"bessel:tm-central", "wgs84:tm-central"}},
                    NearCase{"utm52", {"bessel:utm52", "wgs84:utm52"}},
                    NearCase{"bessel:tm-centre", {"bessel:tm-central"}},
                    NearCase{"Bessel:central", {"bessel:tm-central"}},
                    NearCase{"besel:geo", {"bessel:geo"}},
                    NearCase{"wgs84:utm", {"wgs84:utm52", "wgs84:utm51"}},
                    NearCase{"grs80:geo", {}}, NearCase{"mercator", {}}, NearCase{"", {}},
                    NearCase{"bessel:", {}}),
    test_support::CaseName());

TEST(KoreanNames, NameEachSystemAsKoreanUsersDo) {
  EXPECT_EQ(CalculatorSystemKoreanName({geodesy::kBessel, geodesy::kTmCentral}), "베셀 중부원점");
  EXPECT_EQ(CalculatorSystemKoreanName({geodesy::kWgs84, geodesy::kUtm52}), "WGS84 UTM 52");
  EXPECT_EQ(CalculatorSystemKoreanName({geodesy::kBessel, geodesy::kGeographic}), "베셀 경위도");
}

TEST(NearestOfficialCodes, AreThoseTheGridNotesMeasureAgainst) {
  for (const GridNote& note : kGridNotes) {
    EXPECT_EQ(NearestOfficialCode(note.system), note.nearest_code) << CalculatorSystemName(note.system);
  }
  // The loop above would pass on an empty table, so one code is fixed by hand; a system may also
  // have none, which is given as 0.
  EXPECT_EQ(NearestOfficialCode({geodesy::kBessel, geodesy::kTmCentral}), 5174);
  EXPECT_EQ(NearestOfficialCode({geodesy::kBessel, geodesy::kUtm52}), 0);
}

}  // namespace
}  // namespace kcoord::conversion
