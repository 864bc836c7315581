// The progress bar of a long conversion.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace kcoord::cli {

/// One line of progress: a bar and the percentage when the input size is
/// known, then the rows done.
std::string ProgressLine(std::uint64_t rows, std::optional<double> fraction_done);

/// Draws the progress on `stream` (standard error) when it is a terminal and
/// the work has run for more than a second; does nothing otherwise.
class ProgressBar {
 public:
  ProgressBar(std::FILE* stream, std::optional<std::uint64_t> total_bytes);
  ~ProgressBar() { Clear(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Update(std::uint64_t rows, std::uint64_t bytes_read);
  /// Removes the bar, before other text goes to the stream and at the end.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDelay{1000};
  static constexpr std::chrono::milliseconds kInterval{100};

  std::FILE* stream_;
  bool enabled_;
  std::optional<std::uint64_t> total_bytes_;
  Clock::time_point start_;
  Clock::time_point last_draw_;
  bool shown_ = false;
};

}  // namespace kcoord::cli
