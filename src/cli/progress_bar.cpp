/*
 * Draws a one-line progress display on a terminal and redraws it in place. Update checks the clock
 * and may draw, ProgressLine builds the text, and Clear removes the line. The flag shown_ links
 * them: it is set by a draw and reset by Clear, so a stream that never showed a bar gets no escape
 * codes.
 */
#include "kcoord/cli/progress_bar.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "kcoord/messages/message.hpp"

namespace kcoord::cli {
namespace {

constexpr int kBarWidth = 30;
// Back to the start of the line and erase it.
constexpr const char* kEraseLine = "\r\x1b[K";

// A stream without a descriptor, such as a memory stream, is none.
bool IsTerminal(std::FILE* stream) {
  const int descriptor = ::fileno(stream);
  return descriptor >= 0 && ::isatty(descriptor) == 1;
}

}  // namespace

std::string ProgressLine(std::uint64_t rows, std::optional<double> fraction_done) {
  std::string line;
  if (fraction_done) {
    // Clamping keeps both repeat counts below from going negative when the fraction lies outside 0
    // to 1.
    const double fraction = std::clamp(*fraction_done, 0.0, 1.0);
    // Truncated, so the bar fills only at 1: 0.995 gives 29 of 30 marks and 99%.
    const int filled = static_cast<int>(fraction * kBarWidth);
    line += '[';
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    line += "] ";
    line += std::to_string(static_cast<int>(std::floor(fraction * 100))) + "%  ";
  }
  line += messages::Message("{0} rows", rows);
  return line;
}

ProgressBar::ProgressBar(std::FILE* stream, std::optional<std::uint64_t> total_bytes)
    : stream_(stream),
      enabled_(IsTerminal(stream)),
      total_bytes_(total_bytes),
      start_(Clock::now()),
      last_draw_(start_) {}

void ProgressBar::Update(std::uint64_t rows, std::uint64_t bytes_read) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  // last_draw_ starts equal to start_, so the first draw waits for the longer of the two times.
  if (now - start_ < kDelay || now - last_draw_ < kInterval) return;
  last_draw_ = now;
  std::optional<double> fraction;
  // An unknown or zero total leaves the fraction empty, which avoids dividing by zero and shows
  // the row count alone.
  if (total_bytes_ && *total_bytes_ > 0) {
    fraction = static_cast<double>(bytes_read) / static_cast<double>(*total_bytes_);
  }
  std::fputs(kEraseLine, stream_);
  std::fputs(ProgressLine(rows, fraction).c_str(), stream_);
  std::fflush(stream_);
  shown_ = true;
}

void ProgressBar::Clear() {
  if (!shown_) return;
  std::fputs(kEraseLine, stream_);
  std::fflush(stream_);
  shown_ = false;
}

}  // namespace kcoord::cli
