// The conversion of a file for a library's caller: what ConvertFile() prints
// is in its summary and batches instead, and the output is the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kcoord/cli/file_conversion.hpp"
#include "kcoord/cli/system_list.hpp"
#include "kcoord/conversion/calculator_system.hpp"
#include "scratch_folder.hpp"

namespace kcoord::cli {
namespace {

// A row of each kind: converted, failed, outside the area twice, and one
// whose footpoint latitude does not settle (an engine message, then a
// failure: no position on the earth).
constexpr const char* kRows =
    "id,x,y\n"
    "a,198056.4417,451935.2860\n"
    "b,19942O.19,436040.77\n"
    "c,900000,500000\n"
    "d,200000,-12036942424457.387\n"
    "e,1000000,500000\n";

// Gives each test a folder holding points.csv, one converter, and helpers to describe a conversion
// and to catch what the printing version says.
class QuietFileConversion : public test_support::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    WriteFile("points.csv", kRows);
  }

  // The result points at the fixture's converter and does not own it, so it must not outlive the
  // test. Different output names keep two runs in one test from overwriting each other.
  FileConversion To(const std::string& output) {
    FileConversion conversion;
    conversion.converter = &converter_;
    conversion.input = Path("points.csv").string();
    conversion.output = Path(output).string();
    return conversion;
  }

  // What ConvertFile() prints to its messages, and its status.
  std::string PrintedMessages(const FileConversion& conversion, int& status) {
    // The temporary file stands in for standard error; closing it through the pointer also removes
    // it.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> messages(std::tmpfile(), std::fclose);
    status = ConvertFile(conversion, messages.get());
    // The stream was just written, so it has to be repositioned before it can be read from its
    // start.
    std::rewind(messages.get());
    std::string text;
    // The character is held in an int so that EOF stays distinct from a byte of value 0xFF.
    for (int c; (c = std::fgetc(messages.get())) != EOF;) text += static_cast<char>(c);
    return text;
  }

  Converter converter_{"bessel:tm-central", "wgs84:utm52"};
};

TEST_F(QuietFileConversion, WritesWhatTheCommandWritesAndSumsUpWhatItPrints) {
  int status = 0;
  const std::string printed = PrintedMessages(To("printed.csv"), status);
  std::vector<std::string> engine_messages;
  // The handler puts each engine message into the form the command prints, line number included,
  // so that the texts can be compared whole.
  const FileSummary summary =
      ConvertFileQuietly(To("quiet.csv"), [&engine_messages](const batch::Batch& converted) {
        for (const batch::EngineMessage& message : converted.messages) {
          engine_messages.push_back("kcoord: line " + std::to_string(message.line) + ": " + message.text + "\n");
        }
      });

  EXPECT_EQ(ReadFile("quiet.csv"), ReadFile("printed.csv"));
  // Rows b and d fail, so the printing version returns 1 although the other three rows are
  // converted.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(summary.rows, 5u);
  EXPECT_EQ(summary.failed_rows, 2u);
  ASSERT_EQ(engine_messages.size(), 1u);
  ASSERT_EQ(summary.warnings.size(), 1u);
  // The order is part of the check: engine messages come first, then the warning, then the count
  // of failed rows.
  EXPECT_EQ(printed, engine_messages[0] + "kcoord: warning: " + summary.warnings[0] + "\nkcoord: 2 of 5 rows failed (" +
                         summary.failed_lines + "); see their error column\n");
  EXPECT_EQ(summary.warnings[0],
            "2 of 5 rows lie far outside South Korea and its seas (122\u00b0E to 133\u00b0E, 31\u00b0N to "
            "40\u00b0N), converted all the same: lines 4, 6");
}

TEST_F(QuietFileConversion, AnErrorOfTheHandlerEndsTheRunWithoutAnOutputFile) {
  const auto refuse = [](const batch::Batch&) { throw std::runtime_error("stopped"); };
  EXPECT_THROW(ConvertFileQuietly(To("refused.csv"), refuse), std::runtime_error);
  // The input is the one file left: neither the output nor a partly written file under another
  // name may remain.
  EXPECT_EQ(Files(), std::set<std::string>{"points.csv"});
}

TEST_F(QuietFileConversion, AMissingInputIsTheCommandsInputError) {
  FileConversion conversion = To("out.csv");
  conversion.input = Path("missing.csv").string();
  try {
    ConvertFileQuietly(conversion, [](const batch::Batch&) {});
    // Reached only when nothing was thrown; without it a run that accepts the missing file would
    // pass.
    FAIL() << "no error";
  } catch (const csv::InputError& error) {
    EXPECT_EQ(std::string(error.what()), "cannot open " + conversion.input + ": No such file or directory");
  }
}

TEST(ListedSystems, NameEveryCalculatorSystemThenTheOfficialCrsOfTheList) {
  const std::vector<ListedSystem> systems = ListedSystems();
  // Asserted before the loops, which index the first 14 entries directly; being greater than 14
  // also means that at least one official system follows them.
  ASSERT_GT(systems.size(), 14u);
  for (std::size_t i = 0; i < 14; ++i) {
    EXPECT_TRUE(conversion::ParseCalculatorSystem(systems[i].name)) << systems[i].name;
  }
  EXPECT_EQ(systems[2].name, "bessel:tm-central");
  EXPECT_EQ(systems[2].description, "Bessel 1841, Transverse Mercator, central belt");
  EXPECT_EQ(systems[12].description, "WGS84, UTM zone 52");

  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> list(std::tmpfile(), std::fclose);
  PrintSystemList(list.get());
  std::rewind(list.get());
  std::string printed;
  for (int c; (c = std::fgetc(list.get())) != EOF;) printed += static_cast<char>(c);
  for (std::size_t i = 14; i < systems.size(); ++i) {
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(systems[i].name.rfind("epsg:", 0), 0u) << systems[i].name;
    // The printed list must contain the same names and descriptions as the returned one; their
    // layout is left open.
    EXPECT_NE(printed.find(systems[i].name), std::string::npos) << systems[i].name;
    EXPECT_NE(printed.find(systems[i].description), std::string::npos) << systems[i].description;
  }
}

}  // namespace
}  // namespace kcoord::cli
