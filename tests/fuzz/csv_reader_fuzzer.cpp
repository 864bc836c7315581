// The CSV reader on arbitrary bytes, read whole and in random chunks
// through small buffers and batches, against the plain reference reader:
// the same records, fields and lines, and the same first fault. A
// difference throws, which ends the run with the input that found it.
//
// Input: a byte choosing the row limit (0: the default; n: n bytes), a byte
// whose top two bits choose the separator (0 and 3 the comma, 1 ';', 2 tab)
// and which seeds the chunk sizes, then the CSV text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/csv/csv_reader.hpp"
#include "kcoord/csv/csv_records.hpp"
#include "printable.hpp"
#include "reference_csv.hpp"

namespace {

// What a dialect shows, after the records of an input read to its end.
std::string DialectShown(bool byte_order_mark, bool crlf) {
  return std::string("byte order mark ") + (byte_order_mark ? "yes" : "no") + ", CR LF " + (crlf ? "yes" : "no");
}

// The records as one text, then the fault's message or the dialect.
std::string Shown(const fuzz::ReferenceCsv& csv) {
  std::string shown;
  for (const fuzz::ReferenceRecord& record : csv.records) {
    shown += "line " + std::to_string(record.line) + ":";
    for (const std::string& field : record.fields) shown += " [" + field + "]";
    shown += "\n";
  }
  return shown + (csv.error.empty() ? DialectShown(csv.byte_order_mark, csv.crlf) : csv.error);
}

// The first `count` records.
void AppendShown(const kcoord::csv::CsvRecords& records, std::size_t count, std::string& shown) {
  for (std::size_t record = 0; record < count; ++record) {
    shown += "line " + std::to_string(records.Line(record)) + ":";
    for (std::size_t field = 0; field < records.FieldCount(record); ++field) {
      shown += " [" + std::string(records.Field(record, field)) + "]";
    }
    shown += "\n";
  }
}

// A read function that hands out `text`, which it takes from the front, in
// reads of at most `read_size()` bytes.
template <typename ReadSize>
kcoord::csv::CsvReader::ReadFunction ReadingOf(std::string_view& text, ReadSize& read_size) {
  return [&text, &read_size](std::span<char> buffer) {
    const std::size_t count = std::min({buffer.size(), read_size(), text.size()});
    std::memcpy(buffer.data(), text.data(), count);
    text.remove_prefix(count);
    return count;
  };
}

// Reads `text` in reads of at most `read_size()` bytes through a buffer of
// `buffer_size`, `batch_size()` records at a time.
template <typename ReadSize, typename BatchSize>
std::string ReadWithReader(std::string_view text, char separator, std::uint64_t max_record_bytes,
                           std::size_t buffer_size, ReadSize read_size, BatchSize batch_size) {
  kcoord::csv::CsvReader reader(ReadingOf(text, read_size), buffer_size, separator, max_record_bytes);
  std::string shown;
  kcoord::csv::CsvRecords records;
  try {
    for (bool more = true; more;) {
      records.clear();
      const auto [max_records, max_text] = batch_size();
      more = reader.ReadRecords(records, max_records, max_text);
      AppendShown(records, records.size(), shown);
    }
    shown += DialectShown(reader.dialect().byte_order_mark, reader.dialect().crlf);
  } catch (const kcoord::csv::InputError& error) {
    // Every fault lies in a record, which the reader has opened: the last.
    if (records.empty()) return "a fault outside a record: " + std::string(error.what());
    AppendShown(records, records.size() - 1, shown);
    shown += error.what();
  }
  return shown;
}

// The batches of `text` read by ReadRecords(), or taken by TakeRecords()
// and parsed by ParseRecords(), as ReadWithReader() reads them: each batch's
// records and "--", but those of the batch a fault ends, which is never
// converted; then the fault's message.
template <typename ReadSize, typename BatchSize>
std::string Batches(std::string_view text, char separator, std::uint64_t max_record_bytes, std::size_t buffer_size,
                    ReadSize read_size, BatchSize batch_size, bool taken) {
  kcoord::csv::CsvReader reader(ReadingOf(text, read_size), buffer_size, separator, max_record_bytes);
  std::string shown;
  try {
    for (bool more = true; more;) {
      kcoord::csv::CsvRecords records;
      const auto [max_records, max_bytes] = batch_size();
      if (taken) {
        kcoord::csv::RawRecords raw;
        more = reader.TakeRecords(raw, max_records, max_bytes);
        kcoord::csv::CsvReader::ParseRecords(raw, records);
      } else {
        more = reader.ReadRecords(records, max_records, max_bytes);
      }
      AppendShown(records, records.size(), shown);
      shown += "--\n";
    }
  } catch (const kcoord::csv::InputError& error) {
    shown += error.what();
  }
  return shown;
}

// Throws, saying what differed, when the reader's outcome is not the
// reference's.
void Check(const std::string& what, const std::string& got, const std::string& expected, std::string_view text) {
  if (got == expected) return;
  throw std::logic_error(what + " differs from the reference for " + fuzz::Printable(text) + "\n--- reader\n" +
                         fuzz::Printable(got) + "\n--- reference\n" + fuzz::Printable(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint64_t max_record_bytes = data[0] == 0 ? kcoord::csv::CsvReader::kDefaultMaxRecordBytes : data[0];
  static constexpr char kSeparators[] = {',', ';', '\t', ','};
  const char separator = kSeparators[data[1] >> 6];
  std::minstd_rand random(data[1]);
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string expected = Shown(
      fuzz::ReadReferenceCsv(text, separator, max_record_bytes, kcoord::csv::CsvReader::TooLongProblem(max_record_bytes)));

  // Whole: one read into the default buffer, one record at a time.
  const auto everything = [] { return std::string_view::npos; };
  const auto one_record = [] { return std::pair<std::size_t, std::size_t>{1, 1 << 20}; };
  const auto big_batches = [] { return std::pair<std::size_t, std::size_t>{2048, 1 << 20}; };
  const std::size_t whole = kcoord::csv::CsvReader::kDefaultBufferSize;
  Check("whole", ReadWithReader(text, separator, max_record_bytes, whole, everything, one_record), expected, text);
  Check("whole in batches", ReadWithReader(text, separator, max_record_bytes, whole, everything, big_batches),
        expected, text);

  // Chunks: reads of 1 to 17 bytes through a buffer of 3 to 40, batches of
  // 1 to 4 records or a few bytes of text.
  const std::size_t buffer_size = 3 + random() % 38;
  const auto chunk = [&random] { return static_cast<std::size_t>(1 + random() % 17); };
  const auto small_batches = [&random] {
    return std::pair<std::size_t, std::size_t>{1 + random() % 4, 1 + random() % 64};
  };
  Check("chunked", ReadWithReader(text, separator, max_record_bytes, buffer_size, chunk, small_batches), expected,
        text);

  // Taken under a lock and parsed apart: the same batches, chunks and
  // batch sizes drawn alike.
  const auto batches = [&](bool taken) {
    std::minstd_rand drawn(data[1]);
    return Batches(
        text, separator, max_record_bytes, buffer_size, [&drawn] { return static_cast<std::size_t>(1 + drawn() % 17); },
        [&drawn] { return std::pair<std::size_t, std::size_t>{1 + drawn() % 4, 1 + drawn() % 200}; }, taken);
  };
  Check("taken", batches(true), batches(false), text);
  return 0;
}
