// A process cut to one CPU, as under taskset -c.
#pragma once

#include <gtest/gtest.h>

#include <sched.h>

namespace test_support {

/// While it lives, this process, and every process it starts, may run on
/// its first allowed CPU only; the mask it had comes back after. Each test
/// runs in a process of its own, so no other test meets the cut.
class FirstCpuOnly {
 public:
  FirstCpuOnly() {
    EXPECT_EQ(::sched_getaffinity(0, sizeof before_, &before_), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    EXPECT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  }
  ~FirstCpuOnly() { ::sched_setaffinity(0, sizeof before_, &before_); }
  FirstCpuOnly(const FirstCpuOnly&) = delete;
  FirstCpuOnly& operator=(const FirstCpuOnly&) = delete;

 private:
  cpu_set_t before_;
};

}  // namespace test_support
