// Rows through a crs::ConversionPlan: PROJ's step runs once per batch, on
// each converting thread's own PROJ objects, and the rows come out as one
// thread converting them one by one would write them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kcoord/batch/convert_rows.hpp"
#include "kcoord/csv/csv_writer.hpp"
#include "kcoord/crs/database.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "csv_text.hpp"

namespace kcoord::batch {
namespace {

using csv::testing_support::ParseCsv;
using csv::testing_support::ReadFrom;
using csv::testing_support::ReadRecords;
using csv::testing_support::RecordsOf;

// Grid rows of Korean 1985's central belt, now and then one that fails at
// its cell, one PROJ cannot transform, one whose inverse projection makes
// the engine speak, and one east of Korea.
std::string GridCsv(std::size_t rows) {
  std::string csv = "id,x,y\n";
  for (std::size_t i = 0; i < rows; ++i) {
    std::string x = std::to_string(150000 + 11 * i);
    std::string y = std::to_string(300000 + 37 * i % 200000);
    if (i % 700 == 3) x = "12x";
    if (i % 1500 == 7) y = "-12036942424457.387";
    if (i % 900 == 11) x = "900000";  // 8 degrees east: outside the operation's area
    csv += 'P';
    csv += std::to_string(i);
    csv += ',';
    csv += x;
    csv += ',';
    csv += y;
    csv += '\n';
  }
  return csv;
}

struct Received {
  std::string output;
  std::uint64_t failed_rows = 0;
  std::vector<std::uint64_t> failed_lines;
  std::vector<std::uint64_t> outside_area_lines;
  std::vector<EngineMessage> messages;
};

class ThroughAPlan : public testing::Test {
 protected:
  Received Run(const std::string& csv, unsigned jobs) {
    csv::CsvReader reader(ReadFrom(csv), 4096);
    csv::CsvRecords header;
    EXPECT_TRUE(reader.ReadRecord(header));
    const ColumnBinding binding = BindColumns(header.Fields(0), converter.info().input_geographic);
    Received received;
    ConvertRows(reader, binding, converter, jobs, [&](const Batch& batch) {
      received.output += batch.output.view();
      received.failed_rows += batch.failed_rows;
      received.failed_lines.insert(received.failed_lines.end(), batch.lines.failed.begin(), batch.lines.failed.end());
      received.outside_area_lines.insert(received.outside_area_lines.end(), batch.lines.outside_area.begin(),
                                         batch.lines.outside_area.end());
      received.messages.insert(received.messages.end(), batch.messages.begin(), batch.messages.end());
    });
    return received;
  }

  const Converter converter{"bessel:tm-central", "epsg:5186"};
};

TEST_F(ThroughAPlan, AnyNumberOfJobsGivesTheRowsOfOneJob) {
  const std::string csv = GridCsv(3 * Batch::kMaxRows + 17);
  const Received one = Run(csv, 1);
  EXPECT_EQ(one.failed_rows, (3 * Batch::kMaxRows + 17 + 696) / 700);
  EXPECT_EQ(one.failed_lines.size(), one.failed_rows);
  EXPECT_FALSE(one.outside_area_lines.empty());
  EXPECT_FALSE(one.messages.empty());
  for (const unsigned jobs : {2u, 5u}) {
    const Received many = Run(csv, jobs);
    EXPECT_TRUE(many.output == one.output) << jobs << " jobs";
    EXPECT_EQ(many.failed_lines, one.failed_lines);
    EXPECT_EQ(many.outside_area_lines, one.outside_area_lines);
    EXPECT_EQ(many.messages, one.messages);
  }
}

// The batch's passes give what each row alone gives, messages in line order.
TEST_F(ThroughAPlan, ABatchGivesWhatEachRowAloneGives) {
  const std::string csv = GridCsv(1600);
  const Received batched = Run(csv, 1);
  const std::vector<std::vector<std::string>> rows = ParseCsv(batched.output);
  const csv::CsvRecords records = ReadRecords(csv);
  const ColumnBinding binding = BindColumns(records.Fields(0), false);
  RowConverter one_row(binding, converter);
  std::vector<EngineMessage> messages;
  RowLines lines;
  ASSERT_EQ(rows.size(), records.size() - 1);
  for (std::size_t record = 1; record < records.size(); ++record) {
    SCOPED_TRACE(records.Line(record));
    csv::TextBuffer out;
    one_row.ConvertRecords(RecordsOf(records, record, 1), out, messages, lines);
    const std::string error = one_row.error(0).English();
    const std::vector<std::string>& row = rows[record - 1];
    EXPECT_EQ(row.back(), error);
    if (error.empty()) {
      const OutputTexts texts = one_row.converter().Texts(one_row.outcome(0));
      for (std::size_t i = 0; i < conversion::kOutputColumns.size(); ++i) EXPECT_EQ(row[1 + i], texts[i]);
    }
  }
  EXPECT_EQ(batched.messages, messages);
  EXPECT_EQ(batched.failed_lines, lines.failed);
  EXPECT_EQ(batched.outside_area_lines, lines.outside_area);
  for (std::size_t i = 1; i < batched.messages.size(); ++i) {
    EXPECT_LE(batched.messages[i - 1].line, batched.messages[i].line);
  }
}

}  // namespace
}  // namespace kcoord::batch
