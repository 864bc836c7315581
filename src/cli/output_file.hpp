// The output of a conversion: standard output, or a file replaced at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace cli {

/// Standard output for "-"; otherwise a temporary file beside `path` that
/// Commit() renames to `path`. Until then `path` is untouched, and an output
/// destroyed without Commit() (a failed run) removes its temporary file, so
/// no half-written file is ever left under `path`.
class OutputFile {
 public:
  /// Throws UsageError when the temporary file cannot be created.
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Writes all of `text`. Throws UsageError on a write error. Into a file,
  /// every kWriteBackBytes written are sent on to the disk at once (on
  /// Linux), and every kSyncBytes a thread of the file's own flushes them
  /// (fdatasync, which also commits the file system's record of where they
  /// are), while the conversion goes on, so that Commit() finds little left
  /// to flush.
  void Write(std::string_view text);

  /// Flushes the file to disk (fsync, always) and puts it in place. Throws
  /// UsageError, also for a failed flush of the flushing thread.
  void Commit();

  static constexpr std::uint64_t kWriteBackBytes = 1 << 20;
  static constexpr std::uint64_t kSyncBytes = 16 << 20;

 private:
  void StartWriteBack();
  void RequestSync();
  void SyncInTurn();
  void StopSyncing();
  [[noreturn]] void WriteFailed() const;

  std::string path_;
  std::string temporary_path_;  ///< empty for standard output
  int fd_;
  std::uint64_t written_ = 0;          ///< bytes written into the file
  std::uint64_t written_back_ = 0;     ///< bytes whose write-back was started
  bool write_back_ = true;             ///< false where the system cannot start it
  std::uint64_t sync_requested_at_ = 0;  ///< written_ when a flush was last asked for

  // The flushing thread, started at the first request.
  std::thread syncer_;
  std::mutex sync_mutex_;
  std::condition_variable sync_wanted_;
  bool sync_pending_ = false;
  bool sync_stopping_ = false;
  int sync_error_ = 0;  ///< errno of a failed flush
};

}  // namespace cli
