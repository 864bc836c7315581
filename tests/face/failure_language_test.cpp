// The reasons a point fails, in English for a file and in Korean for a
// user under LANGUAGE=ko (LANG=C.UTF-8), from the catalogue the build made:
// among them those no command line reaches, such as a value that is not
// finite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "kcoord/kcoord.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct FailureCase {
  std::string name;
  const char* from;
  const char* to;
  Point point;
  std::string english;
  std::string korean;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class AKoreanUsersFailure : public testing::TestWithParam<FailureCase> {
 protected:
  static void SetUpTestSuite() {
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LANGUAGE", "ko", 1);
    messages::FollowTheUsersLanguage(KCOORD_CATALOGUES);
  }
};

TEST_P(AKoreanUsersFailure, IsKoreanTranslatedAndEnglishForAFile) {
  const FailureCase& c = GetParam();
  Converter converter(c.from, c.to);
  const Outcome outcome = converter.Convert(c.point);
  ASSERT_FALSE(outcome.converted());
  EXPECT_EQ(outcome.failure.English(), c.english);
  EXPECT_EQ(outcome.failure.Translated(), c.korean);
}

INSTANTIATE_TEST_SUITE_P(
    Face, AKoreanUsersFailure,
    testing::Values(
        FailureCase{"a grid value that is not finite", "bessel:tm-central", "bessel:geo", {kInfinity, 500000, 0},
                    "x: not a finite number", "x: 유한한 수가 아닙니다"},
        FailureCase{"a height that is not finite through PROJ", "epsg:5174", "epsg:5186", {200000, 500000, kInfinity},
                    "z: not a finite number", "z: 유한한 수가 아닙니다"},
        FailureCase{"a latitude beyond the pole", "epsg:4326", "epsg:5186", {127, 95, 0},
                    "no position on the earth: latitude 95.0000000000° is beyond ±90°",
                    "지구 위의 위치가 아닙니다: 위도 95.0000000000°은(는) ±90°를 벗어납니다"}),
    test_support::CaseName());

}  // namespace
}  // namespace kcoord
