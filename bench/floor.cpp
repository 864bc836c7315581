// The floor of a grid-to-grid batch: what a conversion costs with no
// conversion in it.
//
// Reads a CSV with x and y columns (metres, up to four decimals) as
// kcoord_bench.py writes it, and writes what kcoord writes for it: the other
// columns copied through, then the eleven output columns and an empty error
// cell. The numbers are not coordinates but values made from x and y with
// integer arithmetic, of the same lengths as kcoord's (a six-digit easting, a
// seven-digit northing, a two-digit height, degrees with ten decimals,
// minutes and seconds as the angle split shows them), so the bytes per row
// match kcoord's in count and shape. Every number is written by a
// scaled-integer formatter; input and output go through large read() and
// write() calls. Plain fields only (no quotes); the benchmark's input has
// none.
//
// Built by bench/kcoord_bench.py with g++ -O2; not part of the build or the
// tests. Usage: floor [FILE] [-o OUT]   (standard input and output by default)
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kChunk = 1 << 22;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "floor: %s\n", what.c_str());
  std::exit(2);
}

class Output {
 public:
  explicit Output(int fd) : fd_(fd), buffer_(new char[kChunk + kRowRoom]), to_(buffer_) {}
  ~Output() {
    Flush();
    delete[] buffer_;
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Room for one row (at most kRowRoom bytes); flushed a chunk at a time.
  char* Room() {
    if (to_ - buffer_ >= static_cast<std::ptrdiff_t>(kChunk)) Flush();
    return to_;
  }
  void SetEnd(char* end) { to_ = end; }
  void Append(std::string_view text) {
    std::memcpy(Room(), text.data(), text.size());
    to_ += text.size();
  }
  void Flush() {
    for (const char* from = buffer_; from < to_;) {
      const ssize_t n = ::write(fd_, from, static_cast<std::size_t>(to_ - from));
      if (n < 0) Fail("cannot write");
      from += n;
    }
    to_ = buffer_;
  }

  static constexpr std::size_t kRowRoom = 1 << 16;

 private:
  int fd_;
  char* buffer_;
  char* to_;
};

// A decimal with up to four decimals as a count of 1e-4.
std::int64_t ParseScaled4(std::string_view text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] != '.'; ++i) value = value * 10 + (text[i] - '0');
  int decimals = 0;
  if (i < text.size()) {
    for (++i; i < text.size() && decimals < 4; ++i, ++decimals) value = value * 10 + (text[i] - '0');
  }
  for (; decimals < 4; ++decimals) value *= 10;
  return negative ? -value : value;
}

constexpr std::uint64_t kTenTo10 = 10'000'000'000;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the last `count` digits of `value`, two at a time, ending at
// `end`.
[[gnu::always_inline]] inline void WriteDigitsBackward(char* end, std::uint64_t value, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (value % 100)], 2);
    value /= 100;
  }
  if (count == 1) *--end = static_cast<char>('0' + value % 10);
}

constexpr std::uint64_t kPowersOfTen[] = {1,         10,         100,         1000,         10000,
                                          100000,    1000000,    10000000,    100000000,    1000000000,
                                          kTenTo10,  kTenTo10 * 10, kTenTo10 * 100, kTenTo10 * 1000,
                                          kTenTo10 * 10000, kTenTo10 * 100000, kTenTo10 * 1000000,
                                          kTenTo10 * 10000000, kTenTo10 * 100000000};

// The decimal digits of `value` (1 for 0): from its bit length, then one
// comparison.
inline int DigitCount(std::uint64_t value) {
  const int bits = 64 - __builtin_clzll(value | 1);
  const int guess = (bits * 1233) >> 12;  // log10(2^bits), rounded down
  return guess + ((value | 1) >= kPowersOfTen[guess] ? 1 : 0);
}

// Writes `value` / 10^kDecimals with exactly kDecimals decimals (none: no
// point); returns the end.
template <int kDecimals>
char* WriteScaled(char* to, std::int64_t value) {
  if (value < 0) {
    *to++ = '-';
    value = -value;
  }
  constexpr std::uint64_t kUnit = kPowersOfTen[kDecimals];
  const auto magnitude = static_cast<std::uint64_t>(value);
  const std::uint64_t whole = magnitude / kUnit;
  const int whole_digits = DigitCount(whole);
  char* const end = to + whole_digits + (kDecimals > 0 ? kDecimals + 1 : 0);
  if constexpr (kDecimals > 0) {
    WriteDigitsBackward(end, magnitude % kUnit, kDecimals);
    end[-kDecimals - 1] = '.';
  }
  WriteDigitsBackward(to + whole_digits, whole, whole_digits);
  return end;
}

// Degrees with ten decimals, then whole degrees, minutes and seconds with
// five decimals, as the angle split writes them.
char* WriteAngle(char* to, std::int64_t degrees10, char*& dms) {
  to = WriteScaled<10>(to, degrees10);
  const std::int64_t fraction = degrees10 % kTenTo10;
  const std::int64_t minutes60 = fraction * 60;
  dms = WriteScaled<0>(dms, degrees10 / kTenTo10);
  *dms++ = ',';
  dms = WriteScaled<0>(dms, minutes60 / kTenTo10);
  *dms++ = ',';
  dms = WriteScaled<5>(dms, (minutes60 % kTenTo10) * 60 / 100'000);
  return to;
}

struct Columns {
  std::size_t x = SIZE_MAX;
  std::size_t y = SIZE_MAX;
  std::size_t count = 0;
};

// The header's names.
void Split(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == ',') {
      fields.push_back(line.substr(begin, i - begin));
      begin = i + 1;
    }
  }
}

void ConvertRow(std::string_view line, const Columns& columns, Output& out) {
  if (line.size() + 160 > Output::kRowRoom) Fail("a row is too long");
  char* to = out.Room();
  std::string_view x;
  std::string_view y;
  std::size_t field = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != ',') continue;
    const std::string_view cell = line.substr(start, i - start);
    if (field == columns.x) {
      x = cell;
    } else if (field == columns.y) {
      y = cell;
    } else {
      std::memcpy(to, cell.data(), cell.size());
      to += cell.size();
      *to++ = ',';
    }
    ++field;
    start = i + 1;
  }
  if (field != columns.count) Fail("a row has another number of fields than the header");
  const std::int64_t x4 = ParseScaled4(x);
  const std::int64_t y4 = ParseScaled4(y);
  to = WriteScaled<4>(to, x4 + 2'000'000'000);  // x + 200 km
  *to++ = ',';
  to = WriteScaled<4>(to, y4 + 37'000'000'000);  // y + 3700 km
  *to++ = ',';
  to = WriteScaled<4>(to, 400'000 + (x4 % 200'000 + 200'000) % 200'000);  // 40 to 60 m
  *to++ = ',';
  // Longitude 126 to 128 from x, latitude 33.2 to 38.6 from y; their
  // degrees, minutes and seconds follow the two.
  char dms[80];
  char* dms_end = dms;
  to = WriteAngle(to, 126 * kTenTo10 + (x4 - 1'100'000'000) * 100 / 9, dms_end);
  *to++ = ',';
  *dms_end++ = ',';
  to = WriteAngle(to, 332 * kTenTo10 / 10 + (y4 + 300'000'000) * 9, dms_end);
  *to++ = ',';
  const auto dms_size = static_cast<std::size_t>(dms_end - dms);
  std::memcpy(to, dms, dms_size);
  to += dms_size;
  *to++ = ',';
  *to++ = '\n';
  out.SetEnd(to);
}

}  // namespace

int main(int argc, char** argv) {
  const char* input_path = nullptr;
  const char* output_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      output_path = argv[++i];
    } else {
      input_path = argv[i];
    }
  }
  const int in = input_path && std::strcmp(input_path, "-") != 0 ? ::open(input_path, O_RDONLY) : 0;
  if (in < 0) Fail(std::string("cannot open ") + input_path);
  const int out_fd = output_path ? ::open(output_path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : 1;
  if (out_fd < 0) Fail(std::string("cannot create ") + output_path);

  Output out(out_fd);
  std::vector<char> buffer(kChunk);
  std::string carry;  // a line cut by the end of a chunk
  std::vector<std::string_view> fields;
  Columns columns;
  bool header = true;
  const auto line_done = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return;
    if (!header) {
      ConvertRow(line, columns, out);
      return;
    }
    header = false;
    Split(line, fields);
    columns.count = fields.size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i] == "x") columns.x = i;
      if (fields[i] == "y") columns.y = i;
    }
    if (columns.x == SIZE_MAX || columns.y == SIZE_MAX) Fail("the header has no x or no y");
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i == columns.x || i == columns.y) continue;
      out.Append(fields[i]);
      out.Append(",");
    }
    out.Append("x,y,z,lon,lat,lon_d,lon_m,lon_s,lat_d,lat_m,lat_s,error\n");
  };
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0) Fail("cannot read");
    if (n == 0) break;
    std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
    std::size_t end = chunk.find('\n');
    if (!carry.empty() && end != std::string_view::npos) {
      carry.append(chunk.substr(0, end));
      line_done(carry);
      carry.clear();
      chunk.remove_prefix(end + 1);
    } else if (end == std::string_view::npos) {
      carry.append(chunk);
      continue;
    }
    for (end = chunk.find('\n'); end != std::string_view::npos; end = chunk.find('\n')) {
      line_done(chunk.substr(0, end));
      chunk.remove_prefix(end + 1);
    }
    carry.assign(chunk);
  }
  if (!carry.empty()) line_done(carry);
  out.Flush();
  if (out_fd != 1 && ::close(out_fd) != 0) Fail("cannot write");
  return 0;
}
