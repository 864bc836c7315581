// The output of a conversion: standard output, or a file replaced at once.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "kcoord/io/replacement_file.hpp"

namespace kcoord::io {

/// Where `path` leads (ResolveOutputTarget): standard output for "-", and
/// the process's own descriptors, devices and pipes, written directly;
/// otherwise a ReplacementFile that Commit() puts in place of the file.
/// Until then that file is untouched, and an output destroyed without
/// Commit() (a failed run) removes its temporary file, so no half-written
/// file is ever left in its place.
class OutputFile {
 public:
  /// Throws csv::OutputError when `path` is refused (ResolveOutputTarget), or
  /// when the device or pipe it names or the temporary file cannot be
  /// opened.
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Writes all of `text`. Throws csv::OutputError on a write error. Into a file,
  /// the text is copied into chunks of kChunkBytes that a thread of the
  /// file's own writes, starting each one's write-back, while a second one
  /// flushes every kSyncBytes (fdatasync, which also commits the file
  /// system's record of where they are) and the conversion goes on: the copy
  /// into the page cache and the waits for the disk are off the caller's
  /// thread, and Commit() finds little left to flush. A write error of the
  /// writing thread is thrown by a later Write() or by Commit().
  void Write(std::string_view text);

  /// Flushes the file to disk (fsync, always), puts it in place and
  /// flushes its folder (ReplacementFile::Commit). Throws csv::OutputError, also
  /// for a failed write or flush of the file's threads.
  void Commit();

  static constexpr std::size_t kChunkBytes = 1 << 20;
  /// Chunks held: the caller fills one while the thread writes the others.
  static constexpr std::size_t kChunks = 4;
  static constexpr std::uint64_t kSyncBytes = 16 << 20;

 private:
  void HandOverChunk();
  void WriteInTurn();
  void StopWriting(bool drain);
  void RequestSync();
  void SyncInTurn();
  void StopSyncing();
  [[noreturn]] void WriteFailed(int error) const;

  std::string name_;  ///< what errors call the output
  std::optional<ReplacementFile> replacement_;  ///< none when written directly
  int fd_ = -1;  ///< the descriptor written
  bool owns_fd_ = false;  ///< a device or pipe opened for the run

  // Chunk n lives in chunks_[n % kChunks]. The caller fills chunk
  // handed_over_, which is always free; the thread writes chunks from
  // written_ up to handed_over_.
  std::array<std::unique_ptr<char[]>, kChunks> chunks_;
  std::array<std::size_t, kChunks> chunk_sizes_{};
  std::size_t filling_size_ = 0;  ///< bytes in the chunk being filled

  std::thread writer_;  ///< started at the first hand-over
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t handed_over_ = 0;
  std::uint64_t written_ = 0;
  bool stopping_ = false;  ///< no more chunks come
  bool abandoned_ = false;  ///< the chunks not yet written are dropped
  int write_error_ = 0;  ///< errno of the thread's failed write

  // The flushing thread, started at the first request.
  std::thread syncer_;
  std::mutex sync_mutex_;
  std::condition_variable sync_wanted_;
  bool sync_pending_ = false;
  bool sync_stopping_ = false;
  int sync_error_ = 0;  ///< errno of a failed flush
};

}  // namespace kcoord::io
