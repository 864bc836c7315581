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

/// Fewer points than this are not worth a thread of their own.
inline constexpr std::size_t kMinPointsPerThread = 16384;

/// The parts `count` points are split into for `jobs` threads.
inline std::size_t PartsFor(std::size_t count, unsigned jobs) {
  const std::size_t worth = (count + kMinPointsPerThread - 1) / kMinPointsPerThread;
  return std::max<std::size_t>(1, std::min<std::size_t>(jobs, worth));
}

/// Runs `convert(part, begin, end)` for `parts` consecutive ranges of the
/// `count` points, each on a thread of its own (the first on the calling
/// thread); rethrows the first part's exception once all have ended.
inline void RunParts(std::size_t count, std::size_t parts,
                     const std::function<void(std::size_t, std::size_t, std::size_t)>& convert) {
  std::vector<std::exception_ptr> errors(parts);
  const auto run = [&](std::size_t part) {
    try {
      convert(part, count * part / parts, count * (part + 1) / parts);
    } catch (...) {
      errors[part] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(parts - 1);
  for (std::size_t part = 1; part < parts; ++part) threads.emplace_back(run, part);
  run(0);
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace kcoord::python
