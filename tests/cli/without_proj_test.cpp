// The command on a machine without PROJ's library, as the dynamic loader
// finds none (tests/cli/hide_library.cpp): kcoord starts, the calculator's
// own systems convert as with it, and what needs PROJ says it cannot load
// it. It shows too that kcoord does not load PROJ when it starts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "kcoord_process.hpp"

namespace kcoord::cli {
namespace {

using testing::HasSubstr;
using testing::StartsWith;
using testing_support::KcoordTest;
using testing_support::ProcessResult;

// The literals and the macro join at compile time into one prefix, which both EPSG tests look for:
// after "kcoord: " on standard error, and inside the parentheses of the list.
const std::string kCannotLoad = "PROJ's library " KCOORD_PROJ_LIBRARY " cannot be loaded: ";

class WithoutProj : public KcoordTest {
 protected:
  // GTEST_SKIP returns from SetUp at once, so under TSan neither the base fixture's SetUp nor the
  // test body runs.
  void SetUp() override {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "an auditor's own libc leaves too little static TLS for TSan's runtime to start";
#endif
    KcoordTest::SetUp();
    // The second row has "abc" where x belongs, so the file run compares the handling of a bad row
    // as well as of a good one.
    WriteFile("points.csv", "id,x,y,z\nP1,198056.4417,451935.2860,38.21\nP2,abc,1,2\n");
  }

  // The dynamic loader reads LD_AUDIT when a program starts, so the variable acts on a program
  // started after it is set and leaves the test's own process as it is.
  ProcessResult RunWithoutProj(const std::vector<std::string>& arguments) const {
    return Run(arguments, "", [] {
      setenv("LD_AUDIT", KCOORD_HIDE_LIBRARY, 1);
      setenv("KCOORD_HIDDEN_LIBRARY", KCOORD_PROJ_LIBRARY, 1);
      testing_support::LetSanitizerRuntimeComeLater();
    });
  }
};

struct CalculatorRun {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const CalculatorRun& run, std::ostream* out) { *out << run.name; }

// WithParamInterface adds only the parameter, since the fixture already brings in testing::Test
// and a second copy of that base would be ambiguous.
class CalculatorRunsWithoutProj : public WithoutProj, public testing::WithParamInterface<CalculatorRun> {};

// No expected text is kept here: the same arguments run with PROJ and without it, and status,
// output and errors must agree exactly.
TEST_P(CalculatorRunsWithoutProj, GiveWhatTheyGiveWithIt) {
  const ProcessResult with = Run(GetParam().arguments);
  const ProcessResult without = RunWithoutProj(GetParam().arguments);
  EXPECT_EQ(without.status, with.status) << without.err;
  EXPECT_EQ(without.out, with.out);
  EXPECT_EQ(without.err, with.err);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CalculatorRunsWithoutProj,
    testing::Values(CalculatorRun{"Version", {"--version"}},
                    CalculatorRun{"OnePoint", {"--from", "bessel:tm-central", "--to", "wgs84:geo", "198056.4417",
                                               "451935.2860", "38.21"}},
                    CalculatorRun{"AFile", {"--from", "bessel:tm-central", "--to", "wgs84:utm52", "points.csv"}},
                    CalculatorRun{"Explain", {"--from", "wgs84:katec", "--to", "bessel:geo", "--explain"}}),
    test_support::CaseName());

TEST_F(WithoutProj, AnEpsgRunStopsNamingTheLibraryAndWhyItCannotBeLoaded) {
  // An EPSG system at one end is enough to need PROJ: the first run has one at both ends and reads
  // a file, the second only as its target.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--from", "epsg:5174", "--to", "epsg:5186", "points.csv"},
        std::vector<std::string>{"--from", "bessel:tm-central", "--to", "epsg:4326", "198056.4417", "451935.2860"}}) {
    // Index 3 is the value after --to, which differs between the two runs.
    SCOPED_TRACE(arguments[3]);
    const ProcessResult result = RunWithoutProj(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, StartsWith("kcoord: " + kCannotLoad));
    // One line, with dlerror()'s reason after the colon.
    EXPECT_GT(result.err.size(), ("kcoord: " + kCannotLoad).size() + 1);
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1);
  }
}

TEST_F(WithoutProj, TheListShowsTheCalculatorsSystemsAndWhyTheOfficialCrsAreMissing) {
  const ProcessResult with = Run({"--list"});
  const ProcessResult without = RunWithoutProj({"--list"});
  EXPECT_EQ(without.status, 0) << without.err;
  const std::string official = "\nOfficial Korean CRSs";
  // Were the heading absent, find would give npos and substr(0, npos) the whole list, so the
  // comparison would no longer be of the calculator's systems alone.
  ASSERT_NE(with.out.find(official), std::string::npos);
  EXPECT_EQ(without.out.substr(0, without.out.find(official)), with.out.substr(0, with.out.find(official)));
  EXPECT_THAT(without.out.substr(without.out.find(official)), HasSubstr("\n  (" + kCannotLoad));
}

}  // namespace
}  // namespace kcoord::cli
