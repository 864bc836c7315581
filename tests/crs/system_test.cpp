/*
 * Checks how text such as "epsg:5186" becomes an EPSG code, and which datum a calculator system
 * stands on. ParseEpsgName() ends in one of three ways, each with its own group of cases: a code,
 * an empty optional for text without the prefix, or a CrsError when the prefix is there but the
 * rest is no usable code. The exact messages are part of what is checked.
 */
#include "kcoord/crs/system.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kcoord/crs/crs_error.hpp"

#include "case_name.hpp"

namespace kcoord::crs {
namespace {

struct NameCase {
  const char* text;
  std::optional<int> code;  // empty: not an EPSG name at all
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.text; }

class EpsgNames : public testing::TestWithParam<NameCase> {};

TEST_P(EpsgNames, AreReadInAnyCaseAndOnlyWithThePrefix) {
  const std::optional<EpsgCode> parsed = ParseEpsgName(GetParam().text);
  // Stops the case on a mismatch, so the expected code below is read only when there is one.
  ASSERT_EQ(parsed.has_value(), GetParam().code.has_value());
  if (parsed) {
    EXPECT_EQ(parsed->code, *GetParam().code);
  }
}

// The value counts, not the number of digits: sixteen digits with leading zeros still read as
// 5186. 2147483647 is the largest 32-bit int and must still be taken.
INSTANTIATE_TEST_SUITE_P(Forms, EpsgNames,
                         testing::Values(NameCase{"epsg:5186", 5186}, NameCase{"EPSG:4326", 4326},
                                         NameCase{"Epsg:32652", 32652}, NameCase{"epsg:0000000000005186", 5186},
                                         NameCase{"epsg:2147483647", 2147483647}, NameCase{"bessel:tm-central", {}},
                                         NameCase{"epsg", {}}, NameCase{"5186", {}}, NameCase{"", {}}),
                         test_support::CaseName());

class BadEpsgCodes : public testing::TestWithParam<const char*> {};

TEST_P(BadEpsgCodes, AreRefusedWithTheTextInTheMessage) {
  try {
    ParseEpsgName(GetParam());
    FAIL() << "accepted " << GetParam();
  } catch (const CrsError& error) {
    EXPECT_EQ(std::string(error.what()), "\"" + std::string(GetParam()) + "\": an EPSG code is a number, e.g. epsg:5186");
  }
}

// Nothing after the colon, a letter among the digits, a blank and a sign: reading must not stop at
// the 51 of "51x86" and accept it.
INSTANTIATE_TEST_SUITE_P(Codes, BadEpsgCodes,
                         testing::Values("epsg:", "epsg:51x86", "epsg: 5186", "epsg:-5186"),
                         test_support::CaseName());

// A code too large for any CRS of the database is a number all the same.
struct OverLargeCase {
  const char* text;
  const char* message;
};

void PrintTo(const OverLargeCase& c, std::ostream* out) { *out << c.text; }

class OverLargeEpsgCodes : public testing::TestWithParam<OverLargeCase> {};

TEST_P(OverLargeEpsgCodes, AreNoCrsOfTheDatabase) {
  try {
    ParseEpsgName(GetParam().text);
    FAIL() << "accepted " << GetParam().text;
  } catch (const CrsError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

// The first is one past the largest 32-bit int; the last is beyond 64 bits too, yet its digits
// must appear in full, without the leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Codes, OverLargeEpsgCodes,
    testing::Values(OverLargeCase{"epsg:2147483648", "no CRS EPSG:2147483648 in PROJ's database"},
                    OverLargeCase{"epsg:1234567890123", "no CRS EPSG:1234567890123 in PROJ's database"},
                    OverLargeCase{"EPSG:000099999999999999999999", "no CRS EPSG:99999999999999999999 in PROJ's database"}),
    test_support::CaseName());

TEST(CalculatorDatums, AreKorean1985ForBesselAndWgs84ForWgs84) {
  EXPECT_EQ(CalculatorDatumCode({geodesy::kBessel, geodesy::kTmCentral}), 4162);
  EXPECT_EQ(CalculatorDatumCode({geodesy::kWgs84, geodesy::kGeographic}), 4326);
  // Names are written with the prefix in capitals, whichever case was read.
  EXPECT_EQ(EpsgName(5186), "EPSG:5186");
}

}  // namespace
}  // namespace kcoord::crs
