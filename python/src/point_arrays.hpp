// The coordinate arrays of a call, and the threads that share them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace kcoord::python {

/// A float64 array as numpy holds it: any shape, any strides in bytes (0
/// along a broadcast axis), not necessarily aligned.
struct DoubleArray {
  const char* data = nullptr;
  std::vector<std::ptrdiff_t> shape;
  std::vector<std::ptrdiff_t> strides;
};

/// The elements of a DoubleArray in the C order of its shape (the last
/// index runs fastest), from a flat position on: as many as the caller
/// counts, never past the end.
class ElementCursor {
 public:
  ElementCursor(const DoubleArray& array, std::size_t flat) : array_(array), index_(array.shape.size()) {
    for (std::size_t axis = index_.size(); axis-- > 0;) {
      const auto extent = static_cast<std::size_t>(array.shape[axis]);
      index_[axis] = static_cast<std::ptrdiff_t>(flat % extent);
      flat /= extent;
      offset_ += index_[axis] * array.strides[axis];
    }
  }

  double Next() {
    double value;
    std::memcpy(&value, array_.data + offset_, sizeof value);
    for (std::size_t axis = index_.size(); axis-- > 0;) {
      offset_ += array_.strides[axis];
      if (++index_[axis] < array_.shape[axis]) break;
      offset_ -= index_[axis] * array_.strides[axis];
      index_[axis] = 0;
    }
    return value;
  }

 private:
  const DoubleArray& array_;
  std::vector<std::ptrdiff_t> index_;
  std::ptrdiff_t offset_ = 0;
};

/// The points a converting thread takes at a time: enough that taking them
/// costs nothing, few enough that threads slowed by the machine's other
/// work take fewer and all end together. Fewer points are not worth a
/// thread of their own.
inline constexpr std::size_t kPointsTaken = 16384;

/// The runs of kPointsTaken points (the last one shorter) of `count`
/// points; one when there are none.
inline std::size_t RunsOf(std::size_t count) {
  return std::max<std::size_t>(1, (count + kPointsTaken - 1) / kPointsTaken);
}

/// Runs `work()` on `threads` threads, the calling thread one of them;
/// rethrows the first exception once all have ended.
inline void RunThreads(std::size_t threads, const std::function<void()>& work) {
  std::vector<std::exception_ptr> errors(threads);
  const auto run = [&](std::size_t thread) {
    try {
      work();
    } catch (...) {
      errors[thread] = std::current_exception();
    }
  };
  std::vector<std::thread> started;
  started.reserve(threads - 1);
  for (std::size_t thread = 1; thread < threads; ++thread) started.emplace_back(run, thread);
  run(0);
  for (std::thread& thread : started) thread.join();
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace kcoord::python
