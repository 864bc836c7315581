// The timing of bench/geodesy_alone.cpp and bench/libm_replay.cpp: the
// median of five passes over work held in memory.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>

struct PassesTimed {
  double median_seconds;
  double checksum;  ///< of every pass, so that no pass is left out
};

// `pass()` returns its checksum.
template <typename Pass>
PassesTimed MedianOfFivePasses(const Pass& pass) {
  std::array<double, 5> seconds{};
  double checksum = 0;
  for (double& taken : seconds) {
    const auto start = std::chrono::steady_clock::now();
    checksum += pass();
    taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::sort(seconds.begin(), seconds.end());
  return {seconds[seconds.size() / 2], checksum};
}
