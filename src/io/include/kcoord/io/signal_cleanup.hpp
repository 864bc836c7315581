// Temporary files removed when a signal ends the process.
#pragma once

#include <cstddef>
#include <string>

namespace kcoord::io {

/// Makes SIGINT, SIGTERM and SIGHUP remove every file registered by a
/// RemovedOnSignal, also while the process waits for input, and end the
/// process with exit status 128 + the signal's number. A signal ignored when
/// this is called (nohup, a background job) stays ignored. Call once, early;
/// later calls do nothing.
void RemoveFilesOnTerminationSignals();

/// A file that a termination signal removes while this object holds it,
/// once RemoveFilesOnTerminationSignals() has been called. At most kSlots
/// files are held at a time; a file beyond them, or with a path of
/// PATH_MAX bytes or more, is not held.
class RemovedOnSignal {
 public:
  static constexpr std::size_t kSlots = 64;

  RemovedOnSignal() = default;
  ~RemovedOnSignal() { Release(); }
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

  /// Holds the file `path` (made by this process, so that a signal never
  /// removes a file of the same name that someone else made).
  void Hold(const std::string& path);
  /// Stops holding the file: it was removed, or renamed into place.
  void Release();

  bool held() const { return slot_ != kNoSlot; }

 private:
  static constexpr std::size_t kNoSlot = kSlots;
  std::size_t slot_ = kNoSlot;
};

}  // namespace kcoord::io
