// The ordered parallel run: every row reaches the writer once, in input
// order, on any number of threads, and an error of the reader or of the
// writer stops the run and comes out of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/batch/convert_rows.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "csv_text.hpp"

namespace kcoord::batch {
namespace {

using csv::testing_support::ReadFrom;
using csv::testing_support::ReadRecords;
using csv::testing_support::RecordsOf;

constexpr conversion::CalculatorSystem kFrom{geodesy::kBessel, geodesy::kTmCentral};
constexpr conversion::CalculatorSystem kTo{geodesy::kWgs84, geodesy::kUtm52};

// A header and `rows` grid rows, each of its own point; now and then a row
// that fails, or that makes the engine speak and then fails as no position
// on the earth, as in real files.
bool FailsInGridCsv(std::size_t i) { return i % 700 == 3 || i % 1500 == 7; }

std::string GridCsv(std::size_t rows) {
  std::string csv = "id,x,y\n";
  for (std::size_t i = 0; i < rows; ++i) {
    csv += 'P';
    csv += std::to_string(i);
    csv += ',';
    csv += i % 700 == 3 ? "12x" : std::to_string(150000 + 11 * i);
    csv += ',';
    csv += i % 1500 == 7 ? "-12036942424457.387" : std::to_string(300000 + 37 * i);
    csv += '\n';
  }
  return csv;
}

// The output of the first `rows` rows after the header, converted one by one
// on one converter, without batches or threads.
std::string RowByRow(const std::string& csv, std::size_t rows) {
  const csv::CsvRecords records = ReadRecords(csv);
  const ColumnBinding binding = BindColumns(records.Fields(0), kFrom.geographic());
  RowConverter converter(binding, Converter(kFrom, kTo));
  csv::TextBuffer out;
  std::vector<EngineMessage> messages;
  RowLines lines;
  for (std::size_t record = 1; record <= rows; ++record) {
    converter.ConvertRecords(RecordsOf(records, record, 1), out, messages, lines);
  }
  return std::string(out.view());
}

// What the writer was handed.
struct Received {
  std::string output;
  std::uint64_t rows = 0;
  std::uint64_t failed_rows = 0;
  std::size_t calls = 0;
  std::set<const Batch*> batches;  // the distinct batches
};

class ConvertRowsTest : public testing::TestWithParam<unsigned> {
 protected:
  // Converts the rows after the header of `csv` on GetParam() jobs; the
  // writer throws an csv::OutputError at its call `failing_call` (from 1).
  // Returns the error that came out of the run, if any.
  std::exception_ptr Run(const std::string& csv, std::size_t failing_call = 0) {
    csv::CsvReader reader(ReadFrom(csv), 4096);
    csv::CsvRecords header;
    EXPECT_TRUE(reader.ReadRecord(header));
    const ColumnBinding binding = BindColumns(header.Fields(0), kFrom.geographic());
    try {
      ConvertRows(reader, binding, Converter(kFrom, kTo), GetParam(), [&](const Batch& batch) {
        if (++received_.calls == failing_call) throw csv::OutputError("the disk is full");
        received_.output += batch.output.view();
        received_.rows += batch.records.size();
        received_.failed_rows += batch.failed_rows;
        received_.batches.insert(&batch);
      });
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }

  // The message of `error`, or "" without one.
  static std::string Message(const std::exception_ptr& error) {
    if (!error) return "";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& caught) {
      return caught.what();
    }
  }

  Received received_;
};

TEST_P(ConvertRowsTest, HandsEveryRowToTheWriterInInputOrder) {
  const std::size_t rows = 3 * Batch::kMaxRows + 17;
  const std::string csv = GridCsv(rows);
  EXPECT_EQ(Run(csv), nullptr);
  EXPECT_EQ(received_.rows, rows);
  std::uint64_t failing = 0;
  for (std::size_t i = 0; i < rows; ++i) failing += FailsInGridCsv(i);
  EXPECT_EQ(received_.failed_rows, failing);
  EXPECT_TRUE(received_.output == RowByRow(csv, rows));
  // The batches are reused: no more are ever held than the ring has.
  EXPECT_LE(received_.batches.size(), MaxBatchesHeld(GetParam()));
}

TEST_P(ConvertRowsTest, AMalformedLineEndsTheRunAfterTheBatchesBeforeIt) {
  // The unclosed quote is read in the third batch: the first two are
  // written, nothing of the third.
  const std::string good = GridCsv(2 * Batch::kMaxRows + 100);
  const std::exception_ptr error = Run(good + "1,\"2\n");
  ASSERT_NE(error, nullptr);
  EXPECT_THROW(std::rethrow_exception(error), csv::InputError);
  EXPECT_EQ(Message(error), "line " + std::to_string(2 * Batch::kMaxRows + 102) + ": a quoted field is not closed");
  EXPECT_EQ(received_.rows, 2 * Batch::kMaxRows);
  EXPECT_TRUE(received_.output == RowByRow(good, 2 * Batch::kMaxRows));
}

TEST_P(ConvertRowsTest, AFailedWriteStopsTheRunAndComesOutOfIt) {
  const std::exception_ptr error = Run(GridCsv(6 * Batch::kMaxRows), /*failing_call=*/2);
  ASSERT_NE(error, nullptr);
  EXPECT_THROW(std::rethrow_exception(error), csv::OutputError);
  EXPECT_EQ(Message(error), "the disk is full");
  EXPECT_EQ(received_.calls, 2u);
  EXPECT_EQ(received_.rows, Batch::kMaxRows);
}

std::string JobsName(const testing::TestParamInfo<unsigned>& jobs) {
  return std::to_string(jobs.param) + (jobs.param == 1 ? "Job" : "Jobs");
}

// One thread does all; two, five and sixteen (more than the input has
// batches) read and convert in turn.
INSTANTIATE_TEST_SUITE_P(Jobs, ConvertRowsTest, testing::Values(1u, 2u, 5u, 16u), JobsName);

}  // namespace
}  // namespace kcoord::batch
