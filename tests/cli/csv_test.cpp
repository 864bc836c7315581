// The CSV reader and writer: RFC 4180 quoting, line ends, line numbers, and
// input split anywhere between reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/csv_writer.hpp"
#include "cli/usage_error.hpp"
#include "csv_text.hpp"

namespace cli {
namespace {

using testing_support::Fields;
using testing_support::ReadRecords;
using Rows = std::vector<std::vector<std::string>>;

// One input with the records expected from it. `lines` has an entry for each record: the physical
// line it starts on, counted from 1, so skipped empty lines and line breaks inside quotes make it
// run ahead of the record's number.
struct ReadCase {
  const char* name;
  std::string text;
  Rows rows;
  std::vector<std::uint64_t> lines;
};

const std::vector<ReadCase>& ReadCases() {
  static const std::vector<ReadCase> cases{
      {"lf", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"crlf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"no final line end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"final cr only", "a,b\r", {{"a", "b"}}, {1}},
      {"empty fields", ",\n,x,\n", {{"", ""}, {"", "x", ""}}, {1, 2}},
      {"quoted comma", "\"Seoul, Jung-gu\",1\n", {{"Seoul, Jung-gu", "1"}}, {1}},
      {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", {{"say \"hi\"", "\""}}, {1}},
      {"empty quoted field", "\"\",a\n", {{"", "a"}}, {1}},
      {"line breaks inside quotes", "\"two\nlines\",\"cr\r\nlf\"\nnext,1\n",
       {{"two\nlines", "cr\r\nlf"}, {"next", "1"}}, {1, 4}},
      {"quote inside an unquoted field is text", "37d30'15\",x\n", {{"37d30'15\"", "x"}}, {1}},
      {"lone cr is text", "a\rb,c\n", {{"a\rb", "c"}}, {1}},
      {"byte order mark dropped", "\xEF\xBB\xBFx,y\n1,2\n", {{"x", "y"}, {"1", "2"}}, {1, 2}},
      {"empty lines skipped", "\na,b\n\r\n\n1,2\n\n", {{"a", "b"}, {"1", "2"}}, {2, 5}},
      {"blanks are kept", " a , b \n", {{" a ", " b "}}, {1}},
      {"empty input", "", {}, {}},
  };
  return cases;
}

TEST(CsvReader, ReadsEachFormWhereverTheInputIsSplit) {
  // Byte by byte and through the smallest buffer, every state meets a
  // boundary between reads.
  const std::vector<std::pair<std::size_t, std::size_t>> splits{
      {CsvReader::kDefaultBufferSize, std::string::npos}, {3, std::string::npos}, {5, 1}, {64, 2}};
  for (const ReadCase& c : ReadCases()) {
    for (const auto& [buffer_size, bytes_per_read] : splits) {
      SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(buffer_size) + ", reads of " +
                   std::to_string(bytes_per_read));
      const CsvRecords records = ReadRecords(c.text, buffer_size, bytes_per_read);
      EXPECT_EQ(Fields(records), c.rows);
      std::vector<std::uint64_t> lines;
      for (std::size_t record = 0; record < records.size(); ++record) lines.push_back(records.Line(record));
      EXPECT_EQ(lines, c.lines);
    }
  }
}

TEST(CsvReader, RejectsMalformedQuotingNamingTheLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases{
      {"a,b\n1,\"open\n\n", "line 2: a quoted field is not closed"},
      {"a,b\n\"x\"y,1\n", "line 2: text after the closing quote of a field"},
      {"a\n\"x\"\rz\n", "line 2: text after the closing quote of a field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ReadRecords(c.text);
      // Reached only when nothing was thrown; without it, input accepted by mistake would pass the
      // test.
      ADD_FAILURE() << "no error";
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(CsvReader, CountsTheBytesTaken) {
  const std::string text = "\xEF\xBB\xBFx,y\n1,2\n";
  std::string_view rest = text;
  // Hands over at most a bufferful and drops it from `rest`. Once `rest` is empty the count is 0,
  // which the reader has to take as the end of input for the loop below to stop.
  CsvReader reader([&rest](std::span<char> buffer) {
    const std::size_t count = std::min(buffer.size(), rest.size());
    std::copy_n(rest.data(), count, buffer.data());
    rest.remove_prefix(count);
    return count;
  });
  CsvRecords records;
  while (reader.ReadRecord(records)) {
  }
  // The byte order mark is dropped from the fields but still counts: 3 bytes for it and 4 for each
  // line make 11.
  EXPECT_EQ(reader.bytes_read(), text.size());
}

// Blanks at the ends of a field need no quotes, as the reader keeps them; a CR does, even alone.
TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", ""},
      {"127.0028902778", "127.0028902778"},
      {" blank ", " blank "},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
  };
  for (const auto& [field, written] : cases) {
    std::string out;
    AppendCsvField(out, field);
    EXPECT_EQ(out, written) << field;
  }
}

// The fields form one record. The empty first field is safe from being skipped as an empty line
// because a separator follows it.
TEST(CsvWriter, WhatItWritesReadsBackUnchanged) {
  const std::vector<std::string> fields{"", "plain", "a,b", "\"", "x\r\ny", "\n", " ,\" ", "5'30\""};
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += kFieldSeparator;
    AppendCsvField(text, fields[i]);
  }
  text += kRecordEnd;
  EXPECT_EQ(testing_support::ParseCsv(text), Rows{fields});
}

}  // namespace
}  // namespace cli
