// The CSV reader and writer: RFC 4180 quoting, line ends, line numbers, and
// input split anywhere between reads.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/csv/csv_writer.hpp"
#include "kcoord/csv/text_buffer.hpp"
#include "csv_text.hpp"

namespace kcoord::csv {
namespace {

using testing_support::Fields;
using testing_support::ReadFrom;
using testing_support::ReadRecords;
using testing_support::RecordsText;
using Rows = std::vector<std::vector<std::string>>;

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
      {"a lone cr ends a line", "a\rb,c\n", {{"a"}, {"b", "c"}}, {1, 2}},
      {"lone cr line ends", "a,b\r1,2\r\r3,4", {{"a", "b"}, {"1", "2"}, {"3", "4"}}, {1, 2, 4}},
      {"a lone cr inside quotes is text and counts a line", "\"x\ry\",1\rnext\r\"cr\r\nlf\"\r",
       {{"x\ry", "1"}, {"next"}, {"cr\r\nlf"}}, {1, 3, 4}},
      {"byte order mark dropped", "\xEF\xBB\xBFx,y\n1,2\n", {{"x", "y"}, {"1", "2"}}, {1, 2}},
      {"empty lines skipped", "\na,b\n\r\n\n1,2\n\n", {{"a", "b"}, {"1", "2"}}, {2, 5}},
      {"blanks are kept", " a , b \n", {{" a ", " b "}}, {1}},
      {"long numbers", "127.0028902778,37.5000000000\r\n-12036942424457.387,0\n",
       {{"127.0028902778", "37.5000000000"}, {"-12036942424457.387", "0"}}, {1, 2}},
      {"a cr before a crlf ends a line of its own", "a\r\r\nb,\r\n", {{"a"}, {"b", ""}}, {1, 3}},
      {"a closing quote before a lone cr", "\"x\"\rz\n", {{"x"}, {"z"}}, {1, 2}},
      {"a quoted line between plain ones", "1,2\n\"3\",4\n5,6\n", {{"1", "2"}, {"3", "4"}, {"5", "6"}}, {1, 2, 3}},
      {"empty input", "", {}, {}},
  };
  return cases;
}

// `text` with the comma and `separator` swapped: a case of comma-separated
// CSV as a file separated by `separator` writes it.
std::string Swapped(std::string text, char separator) {
  for (char& c : text) {
    if (c == ',') {
      c = separator;
    } else if (c == separator) {
      c = ',';
    }
  }
  return text;
}

TEST(CsvReader, ReadsEachFormWhereverTheInputIsSplit) {
  // Byte by byte and through the smallest buffer, every state meets a
  // boundary between reads; with each separator, the one the word scan
  // finds among the bytes below '-' (',', tab) and the one it does not (';').
  const std::vector<std::pair<std::size_t, std::size_t>> splits{
      {CsvReader::kDefaultBufferSize, std::string::npos}, {3, std::string::npos}, {5, 1}, {64, 2}};
  for (const char separator : kFieldSeparators) {
    for (const ReadCase& c : ReadCases()) {
      Rows rows = c.rows;
      for (auto& row : rows) {
        for (std::string& field : row) field = Swapped(field, separator);
      }
      for (const auto& [buffer_size, bytes_per_read] : splits) {
        SCOPED_TRACE(std::string(c.name) + ", separator " + SeparatorName(separator) + ", buffer " +
                     std::to_string(buffer_size) + ", reads of " + std::to_string(bytes_per_read));
        const CsvRecords records = ReadRecords(Swapped(c.text, separator), buffer_size, bytes_per_read, separator);
        EXPECT_EQ(Fields(records), rows);
        std::vector<std::uint64_t> lines;
        for (std::size_t record = 0; record < records.size(); ++record) lines.push_back(records.Line(record));
        EXPECT_EQ(lines, c.lines);
      }
    }
  }
}

TEST(CsvReader, TellsTheByteOrderMarkAndTheFirstLineEnd) {
  struct Case {
    std::string text;
    bool byte_order_mark;
    bool crlf;
  };
  const std::vector<Case> cases{
      {"x,y\n1,2\r\n", false, false},
      {"x,y\r\n1,2\n", false, true},
      {"\xEF\xBB\xBFx,y\r\n", true, true},
      {"\xEF\xBB\xBFx,y", true, false},
      // The line ends inside quotes are text; the record's end counts.
      {"\"a\nb\",c\r\n", false, true},
      {"\"a\r\nb\"\n", false, false},
      {"\n\r\nx\n", false, false},
  };
  for (const Case& c : cases) {
    for (const auto& [buffer_size, bytes_per_read] :
         std::vector<std::pair<std::size_t, std::size_t>>{{CsvReader::kDefaultBufferSize, std::string::npos}, {3, 1}}) {
      SCOPED_TRACE(testing::PrintToString(c.text) + ", buffer " + std::to_string(buffer_size));
      const std::string text = Swapped(c.text, '\t');  // outlives the reader, which holds a view of it
      CsvReader reader(ReadFrom(text, bytes_per_read), buffer_size, '\t');
      CsvRecords records;
      while (reader.ReadRecord(records)) {
      }
      EXPECT_EQ(reader.dialect(), (CsvDialect{'\t', c.byte_order_mark, c.crlf}));
    }
  }
}

// A source that hands out what a writer has written, counting its reads,
// and would wait when it has handed out everything.
csv::CsvReader::ReadFunction ReadWritten(std::string& written, std::size_t& reads) {
  return [&written, &reads](std::span<char> buffer) {
    ++reads;
    const std::size_t count = std::min(buffer.size(), written.size());
    std::memcpy(buffer.data(), written.data(), count);
    written.erase(0, count);
    return count;
  };
}

TEST(CsvReader, ReturnsTheRecordsItHoldsRatherThanWaitForInput) {
  // A source that has handed out what a writer wrote and would wait now.
  std::string written = "1\n\"a\nb\"\n3";
  std::size_t reads = 0;
  CsvReader reader(ReadWritten(written, reads), 64);
  reader.ReturnBeforeWaiting([&] { return !written.empty(); });
  CsvRecords records;
  ASSERT_TRUE(reader.ReadRecords(records, 100, 1 << 20));
  EXPECT_EQ(RecordsText(records), "line 1: [1]\nline 2: [a\nb]\n");
  EXPECT_EQ(reads, 1u);  // "3" is not a whole record: no second read
  // The next batch waits for the rest of its first record.
  written = "4\n5\n";
  records.clear();
  ASSERT_TRUE(reader.ReadRecords(records, 100, 1 << 20));
  EXPECT_EQ(RecordsText(records), "line 4: [34]\nline 5: [5]\n");
  records.clear();
  EXPECT_FALSE(reader.ReadRecords(records, 100, 1 << 20));
  EXPECT_TRUE(records.empty());
}

// The records of `text`, or the message of the error that ends it.
std::string Outcome(std::string_view text, std::size_t buffer_size, std::size_t bytes_per_read,
                    char separator = ',') {
  try {
    return RecordsText(ReadRecords(text, buffer_size, bytes_per_read, separator));
  } catch (const InputError& error) {
    return error.what();
  }
}

// A text of up to `max_length` bytes, each drawn from `alphabet`.
std::string RandomText(std::mt19937& random, std::string_view alphabet, std::size_t max_length) {
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, max_length);
  std::string text(length(random), ' ');
  for (char& c : text) c = alphabet[pick(random)];
  return text;
}

TEST(CsvReader, WholeLinesInTheBufferReadAsByteByByte) {
  // Lines that a large buffer holds whole are taken at once; read a byte at
  // a time, they go character by character. Random texts of the characters
  // that matter must read the same both ways, with every separator.
  std::mt19937 random(4180);
  for (const char separator : kFieldSeparators) {
    for (int i = 0; i < 5000; ++i) {
      const std::string text = RandomText(random, "a1,,;;\t\t\"\"\r\n\n ", 40);
      SCOPED_TRACE(testing::PrintToString(text) + " separated by " + SeparatorName(separator));
      EXPECT_EQ(Outcome(text, CsvReader::kDefaultBufferSize, std::string::npos, separator),
                Outcome(text, 3, 1, separator));
    }
  }
}

TEST(CsvReader, ABatchReadsAsRecordByRecordWhateverTheBuffer) {
  // ReadRecords() takes whole lines a word at a time; lines of every length
  // meet the end of buffers of every size, at every offset of a word.
  std::mt19937 random(4181);
  // With bytes that differ from a separator in the high bit only, and UTF-8.
  const std::string alphabet = "0123456789.-,,;\"\r\n\n P\xAC\x8A\xA2\xEA\xB0\xBB";
  for (int i = 0; i < 600; ++i) {
    const std::string text = RandomText(random, alphabet, 400);
    const char separator = kFieldSeparators[static_cast<std::size_t>(i) % kFieldSeparators.size()];
    SCOPED_TRACE(testing::PrintToString(text) + " separated by " + SeparatorName(separator));
    const std::string expected = Outcome(text, 3, 1, separator);
    for (const std::size_t buffer_size : {3u, 7u, 8u, 9u, 17u, 64u}) {
      CsvReader reader(ReadFrom(text), buffer_size, separator);
      std::string outcome;
      try {
        // Batches of up to three records, as a batch of rows is filled.
        CsvRecords records;
        for (bool more = true; more;) {
          records.clear();
          more = reader.ReadRecords(records, 3, 1 << 20);
          outcome += RecordsText(records);
        }
      } catch (const InputError& error) {
        outcome = error.what();
      }
      EXPECT_EQ(outcome, expected) << "buffer " << buffer_size;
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
      {"a\n\"x\"\r\"y\"z\n", "line 3: text after the closing quote of a field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ReadRecords(c.text);
      ADD_FAILURE() << "no error";
    } catch (const InputError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(CsvReader, ARowLongerThanTheLimitFailsNamingItsLine) {
  // The first fault in the input wins: a row that grew too long before a
  // quoting fault fails as too long, wherever the input is split.
  struct Case {
    std::string text;
    std::uint64_t limit;
    std::string outcome;
  };
  const std::vector<Case> cases{
      {"abc\n\nabc", 3, "line 1: [abc]\nline 3: [abc]\n"},
      {"ab\nabcd\n", 3, "line 2: the row is longer than 3 bytes"},
      {"ab\r\nabcd", 3, "line 2: the row is longer than 3 bytes"},
      {"x\n\"a\nb\"\n", 4, "line 2: the row is longer than 4 bytes"},
      {"x\n\"a\nb\"\n", 5, "line 1: [x]\nline 2: [a\nb]\n"},
      {"x\n\"ab\"c\n", 3, "line 2: the row is longer than 3 bytes"},
      {"x\n\"a\"c\n", 3, "line 2: the row is longer than 3 bytes"},
      {"x\n\"a\"c\n", 4, "line 2: text after the closing quote of a field"},
      {"\"abc", 4, "line 1: a quoted field is not closed"},
      {"\"abc", 3, "line 1: the row is longer than 3 bytes"},
      {",,,,", 3, "line 1: the row is longer than 3 bytes"},
      {"\xEF\xBB\xBF" "abc\n", 3, "line 1: [abc]\n"},
  };
  for (const Case& c : cases) {
    for (const std::size_t buffer_size : {3u, 5u, 64u}) {
      SCOPED_TRACE(testing::PrintToString(c.text) + ", limit " + std::to_string(c.limit) + ", buffer " +
                   std::to_string(buffer_size));
      CsvReader reader(ReadFrom(c.text, 2), buffer_size, ',', c.limit);
      CsvRecords records;
      std::string outcome;
      try {
        while (reader.ReadRecord(records)) {
        }
        outcome = RecordsText(records);
      } catch (const RowTooLongError& error) {
        outcome = error.what();
      } catch (const InputError& error) {
        outcome = error.what();
      }
      EXPECT_EQ(outcome, c.outcome);
    }
  }
}

TEST(CsvReader, SaysTheLimitAsItWasLikelyGiven) {
  EXPECT_EQ(CsvReader::TooLongProblem(CsvReader::kDefaultMaxRecordBytes), "the row is longer than 64 MiB");
  EXPECT_EQ(CsvReader::TooLongProblem(1024), "the row is longer than 1 KiB");
  EXPECT_EQ(CsvReader::TooLongProblem(std::uint64_t{3} << 30), "the row is longer than 3 GiB");
  EXPECT_EQ(CsvReader::TooLongProblem(1536), "the row is longer than 1536 bytes");
  EXPECT_EQ(CsvReader::TooLongProblem(1), "the row is longer than 1 byte");
}

TEST(CsvReader, CountsTheBytesTaken) {
  const std::string text = "\xEF\xBB\xBFx,y\n1,2\n";
  CsvReader reader(ReadFrom(text));
  CsvRecords records;
  while (reader.ReadRecord(records)) {
  }
  EXPECT_EQ(reader.bytes_read(), text.size());
}

// Input as a converter pool reads it: rows taken under the lock by
// TakeRecords(), parsed elsewhere by ParseRecords(); or, as one job reads
// it, by ReadRecords(). The batches of `text`, read `bytes_per_read` at a
// time, each batch's limits (records, input bytes) given by `limits`: "line
// 1: [a]" for each record, "--" after each batch, then the dialect and the
// bytes read, or the message of the error that ends the input (the batch
// it ends is never converted: its records are not shown).
using BatchLimits = std::function<std::pair<std::size_t, std::size_t>()>;

std::string Batches(std::string_view text, std::size_t buffer_size, std::size_t bytes_per_read,
                    std::uint64_t max_record_bytes, bool taken, const BatchLimits& limits) {
  CsvReader reader(ReadFrom(text, bytes_per_read), buffer_size, ',', max_record_bytes);
  std::string shown;
  try {
    for (bool more = true; more;) {
      const auto [max_records, max_bytes] = limits();
      CsvRecords records;
      if (taken) {
        RawRecords raw;
        more = reader.TakeRecords(raw, max_records, max_bytes);
        CsvReader::ParseRecords(raw, records);
        if (records.size() != raw.records) return "the rows taken do not parse into as many records";
      } else {
        more = reader.ReadRecords(records, max_records, max_bytes);
      }
      shown += RecordsText(records) + "--\n";
    }
    const CsvDialect dialect = reader.dialect();
    shown += std::string(dialect.byte_order_mark ? "mark" : "no mark") + (dialect.crlf ? ", CR LF" : ", LF") + ", " +
             std::to_string(reader.bytes_read()) + " bytes";
  } catch (const InputError& error) {
    shown += error.what();
  }
  return shown;
}

// The same batches taken and read, limits drawn alike for both from `seed`.
void ExpectTakenAsRead(std::string_view text, std::size_t buffer_size, std::uint64_t max_record_bytes,
                       unsigned seed) {
  const auto limits_from = [](unsigned from) {
    return [random = std::mt19937(from)]() mutable {
      static const std::vector<std::size_t> kRecords{1, 2, 5, 60, 512}, kBytes{1, 30, 200, 1 << 20};
      const std::size_t records = kRecords[random() % kRecords.size()];
      return std::pair<std::size_t, std::size_t>{records, kBytes[random() % kBytes.size()]};
    };
  };
  const std::size_t bytes_per_read = 1 + seed % 300;
  EXPECT_EQ(Batches(text, buffer_size, bytes_per_read, max_record_bytes, true, limits_from(seed)),
            Batches(text, buffer_size, bytes_per_read, max_record_bytes, false, limits_from(seed)));
}

// Rows of up to `max_length` bytes: mostly plain lines of numbers, in long
// stretches, now and then every form a line may take, Hangul, and the bytes
// of a byte order mark.
std::string RandomRows(std::mt19937& random, std::size_t max_length) {
  static const std::vector<std::pair<int, std::string_view>> kPieces{
      {40, "198056.4417"}, {30, ","},  {12, "\n"},           {4, "\r\n"},       {1, "\r"},  {2, "\""},
      {1, "\"a\r\nb,\"\"c\""},         {1, "\n\n"},          {1, "\r\n\r\n"},   {3, "서울"}, {1, "\xEF\xBB\xBF"},
      {1, "x\"y"},                     {1, "\"q\"z"},
  };
  std::uniform_int_distribution<std::size_t> length(0, max_length);
  std::uniform_int_distribution<int> pick(0, 99);
  const std::size_t wanted = length(random);
  std::string text;
  while (text.size() < wanted) {
    int drawn = pick(random);
    for (const auto& [weight, piece] : kPieces) {
      if ((drawn -= weight) < 0) {
        text += piece;
        break;
      }
    }
  }
  return text;
}

TEST(CsvReader, RowsTakenAndParsedElsewhereAreTheRowsReadInTheSameBatches) {
  // The same records, lines and batches, so that any number of jobs gives
  // the output of one; the same first error, raised in the same batch.
  std::mt19937 random(4182);
  for (int i = 0; i < 1500; ++i) {
    const std::string text = RandomRows(random, i % 10 == 0 ? 20000 : 1500);
    const std::size_t buffer_size = std::vector<std::size_t>{3, 17, 64, 100, 1000, 4096}[i % 6];
    const std::uint64_t max_record_bytes = i % 7 == 0 ? 60 : CsvReader::kDefaultMaxRecordBytes;
    const auto seed = static_cast<unsigned>(i);
    SCOPED_TRACE(testing::PrintToString(text) + ", buffer " + std::to_string(buffer_size) + ", rows up to " +
                 std::to_string(max_record_bytes) + " bytes, seed " + std::to_string(seed));
    ExpectTakenAsRead(text, buffer_size, max_record_bytes, static_cast<unsigned>(i));
  }
}

TEST(CsvReader, RowsAreTakenAsReadWhereverALineEndOrALimitFalls) {
  // Every form of line end at every offset of a run of plain lines, and
  // batches that end at every record and every byte there.
  for (const std::string_view line_end : {"\n", "\r\n", "\r", "\n\n", "\r\n\r\n", "\r\r\n"}) {
    for (std::size_t offset = 0; offset < 140; ++offset) {
      const std::string text = "h\n" + std::string(offset, '1') + std::string(line_end) + "3,4\n5,6,7\n8\n" +
                               std::string(90, '2') + "\n3,4\n" + std::string(70, '9') + "\n";
      SCOPED_TRACE(testing::PrintToString(text));
      for (std::size_t records = 1; records <= 8; ++records) {
        for (const std::size_t bytes : {offset + 1, offset + 2, offset + 3, offset + 96, offset + 97, offset + 98}) {
          const BatchLimits limits = [records, bytes] { return std::pair{records, bytes}; };
          EXPECT_EQ(Batches(text, 4096, std::string_view::npos, CsvReader::kDefaultMaxRecordBytes, true, limits),
                    Batches(text, 4096, std::string_view::npos, CsvReader::kDefaultMaxRecordBytes, false, limits))
              << records << " records, " << bytes << " bytes a batch";
        }
      }
    }
  }
}

TEST(CsvReader, EachRunOfRowsTakenParsesOnItsOwn) {
  // A record at a time: each run starts where the last ended, and is read
  // with nothing of the reader's state but its first line.
  struct Case {
    const char* name;
    std::string text;
    std::size_t buffer_size;
    std::string batches;
  };
  const std::vector<Case> cases{
      {"the LF of a CR LF that ended the buffer begins the next run", "ab\r\nc\n", 3,
       "line 1: [ab]\n--\nline 2: [c]\n--\n--\n"},
      {"the bytes of a byte order mark later on are text", "a\n\xEF\xBB\xBF" "b\n", 64,
       "line 1: [a]\n--\nline 2: [\xEF\xBB\xBF" "b]\n--\n--\n"},
      {"a quoted field over lines and buffers", "\"a\r\nb\nc\",1\nx\n", 5,
       "line 1: [a\r\nb\nc] [1]\n--\nline 4: [x]\n--\n--\n"},
      {"empty lines before and after", "\n\na\n\r\n\nb\n\n", 4, "line 3: [a]\n--\nline 6: [b]\n--\n--\n"},
      {"a last record without a line end", "a\nb", 64, "line 1: [a]\n--\nline 2: [b]\n--\n--\n"},
      {"an input shorter than a byte order mark, without a line end", "ab", 64, "line 1: [ab]\n--\n--\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CsvReader reader(ReadFrom(c.text), c.buffer_size);
    std::string batches;
    for (bool more = true; more;) {
      RawRecords raw;
      more = reader.TakeRecords(raw, 1, 1 << 20);
      CsvRecords records;
      CsvReader::ParseRecords(raw, records);
      batches += RecordsText(records) + "--\n";
    }
    EXPECT_EQ(batches, c.batches);
  }
}

TEST(CsvReader, TakesTheRowsItHoldsRatherThanWaitForInput) {
  // A quoted record that goes on after the input paused: the rows before
  // it go on at once, it waits for the rest.
  std::string written = "1\n\"a\n";
  std::size_t reads = 0;
  CsvReader reader(ReadWritten(written, reads), 64);
  reader.ReturnBeforeWaiting([&] { return !written.empty(); });
  const auto take = [&reader] {
    RawRecords raw;
    const bool more = reader.TakeRecords(raw, 100, 1 << 20);
    CsvRecords records;
    CsvReader::ParseRecords(raw, records);
    return RecordsText(records) + (more ? "" : "end\n");
  };
  EXPECT_EQ(take(), "line 1: [1]\n");
  EXPECT_EQ(reads, 1u);
  written = "b\"\n2\n";
  EXPECT_EQ(take(), "line 2: [a\nb]\nline 4: [2]\n");
  EXPECT_EQ(take(), "end\n");
}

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

TEST(CsvWriter, QuotesAFieldOfAnyLengthForASpecialByteAnywhere) {
  // Fields are tested eight bytes at a time; every length around a word and
  // every position must still be seen. Bytes below '-' that mean nothing in
  // CSV, the other separators, and UTF-8, need no quotes.
  for (const char separator : kFieldSeparators) {
    const std::string special = std::string(1, separator) + "\"\r\n";
    std::string plain = std::string(" !#+;,\t", 7) + std::string(1, '\0') + "\xEA\xB0\x80";
    plain.erase(plain.find(separator), 1);
    for (std::size_t size = 1; size <= 40; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        for (const char c : special + plain) {
          std::string field(size, '7');
          field[at] = c;
          const bool quoted = special.find(c) != std::string::npos;
          std::string expected = field;
          if (c == '"') expected.insert(at, 1, '"');
          if (quoted) expected = "\"" + expected + "\"";
          std::string out = "x";
          AppendCsvField(out, field, separator);
          EXPECT_EQ(out, "x" + expected) << "size " << size << ", byte " << int(c) << " at " << at << ", separator "
                                         << SeparatorName(separator);
        }
      }
    }
  }
}

// Writes `fields` as one record the way the row converter writes a row:
// room for every field at the start, then each through WriteCsvField, the
// last ending the record. No fields write nothing.
void WriteRecord(TextBuffer& out, const std::vector<std::string_view>& fields) {
  CsvCursor at = BeginCsvRecord(out, fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    WriteCsvField(out, at, fields[i], i + 1 < fields.size() ? kFieldSeparator : kRecordEnd);
  }
  out.SetEnd(at.to);
}

TEST(CsvWriter, ARecordIsItsFieldsSeparatedAndEnded) {
  const std::vector<std::vector<std::string_view>> records{
      {}, {""}, {"", ""}, {"P1", "200000.0000", "a,b", "", "127.0028902778"}, {"say \"hi\" to the long text"}};
  for (const auto& fields : records) {
    std::string expected = "kept\n";
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) expected += kFieldSeparator;
      AppendCsvField(expected, fields[i]);
    }
    if (!fields.empty()) expected += kRecordEnd;
    TextBuffer out;
    out.Append("kept\n");
    WriteRecord(out, fields);
    EXPECT_EQ(out.view(), expected);
  }
}

TEST(CsvWriter, ARecordOfNoFieldsIntoABufferNeverWrittenWritesNothing) {
  TextBuffer out;
  WriteRecord(out, {});
  EXPECT_EQ(out.view(), "");
}

TEST(TextBuffer, ReserveGivesAValidEndAndTheRoomAskedForAtAnySize) {
  // A buffer that holds no storage yet must still give a pointer that can
  // be written at and set as the end.
  TextBuffer fresh;
  char* const end = fresh.Reserve(0);
  ASSERT_NE(end, nullptr);
  EXPECT_GT(fresh.room_end(), end);
  fresh.SetEnd(end);
  EXPECT_TRUE(fresh.empty());

  // Room exactly used up, then asked for again, nothing or more.
  TextBuffer out;
  std::string expected;
  for (const std::size_t count : {0u, 1u, 255u, 0u, 256u, 1000u, 0u, 1u}) {
    char* const at = out.Reserve(count);
    ASSERT_NE(at, nullptr);
    EXPECT_GE(static_cast<std::size_t>(out.room_end() - at), count);
    const std::size_t room = static_cast<std::size_t>(out.room_end() - at);
    std::memset(at, 'a' + static_cast<char>(count % 26), room);
    out.SetEnd(at + room);
    expected.append(room, static_cast<char>('a' + count % 26));
  }
  EXPECT_TRUE(out.view() == expected);
}

TEST(TextBuffer, AMovedFromBufferIsEmptyAndTakesTextAgain) {
  TextBuffer first;
  first.Append("200000.0000,");
  TextBuffer second(std::move(first));
  EXPECT_EQ(second.view(), "200000.0000,");
  EXPECT_TRUE(first.empty());  // NOLINT(bugprone-use-after-move): what a move leaves is the point
  first.Append("x");
  EXPECT_EQ(first.view(), "x");
  second = std::move(first);
  EXPECT_EQ(second.view(), "x");
  first.Append("y");  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(first.view(), "y");
}

TEST(CsvWriter, RecordsIntoAGrowingBufferAreTheFieldsQuotedAsNeeded) {
  // Records of fields of every length up to 40 into one buffer, which grows
  // at every position of a record; checked against the rule written out.
  std::mt19937 random(4182);
  // Every other record of number bytes only.
  const std::string_view alphabet = "0123456789.-,\"\r\n ab";
  std::uniform_int_distribution<std::size_t> count(0, 14);
  TextBuffer out;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::string> texts(count(random));
    const std::string_view bytes = alphabet.substr(0, i % 2 == 0 ? 12 : alphabet.size());
    for (std::string& text : texts) text = RandomText(random, bytes, 40);
    const std::vector<std::string_view> fields(texts.begin(), texts.end());
    for (std::size_t f = 0; f < texts.size(); ++f) {
      if (f > 0) expected += ',';
      const std::string& text = texts[f];
      if (text.find_first_of(",\"\r\n") == std::string::npos) {
        expected += text;
      } else {
        expected += '"';
        for (const char c : text) expected += c == '"' ? std::string("\"\"") : std::string(1, c);
        expected += '"';
      }
    }
    if (!fields.empty()) expected += '\n';
    WriteRecord(out, fields);
    ASSERT_EQ(out.size(), expected.size()) << "record " << i;
  }
  EXPECT_TRUE(out.view() == expected);
}

TEST(CsvWriter, FieldsWrittenTogetherAreAsEachWrittenAlone) {
  // Fields written together are tested for quotes once, after the copy:
  // a special byte at any position of any length must still be found, and
  // a field past 16 bytes or a byte from 0x80 up, which the one test may
  // take for special, must still come out as it is. Every record goes into
  // one buffer, which grows at every position of a record.
  std::mt19937 random(4183);
  const std::string number_bytes = "0123456789.-";
  const std::string other_bytes = std::string(",\"\r\n \x7F\x80\xAC\xAD\xFF", 10) + std::string(1, '\0');
  std::uniform_int_distribution<std::size_t> length(0, 20), count(1, 12), chance(0, 9);
  TextBuffer out;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    std::vector<std::string> texts(count(random));
    for (std::string& text : texts) {
      text.assign(chance(random) == 0 ? length(random) : length(random) % 17, ' ');
      for (char& c : text) c = number_bytes[random() % number_bytes.size()];
      if (!text.empty() && chance(random) < 3) text[random() % text.size()] = other_bytes[random() % other_bytes.size()];
    }
    std::vector<const std::string*> fields;
    std::string record;
    for (const std::string& text : texts) {
      fields.push_back(&text);
      AppendCsvField(record, text);
      record += kFieldSeparator;
    }
    const std::size_t before = out.size();
    CsvCursor at = BeginCsvRecord(out, fields.size());
    WriteCsvFields(out, at, fields);
    out.SetEnd(at.to);
    ASSERT_EQ(out.view().substr(before), record) << "record " << i;
    expected += record;
  }
  EXPECT_TRUE(out.view() == expected);
}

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
}  // namespace kcoord::csv
