#include "kcoord/io/output_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/io/output_target.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord::io {
namespace {

// The message `english` about the file `name`, with the reason of the last
// failed call.
std::string WithErrno(const char* english, const std::string& name) {
  return messages::Message(english, name, std::strerror(errno));
}

// Writes all of `text`; 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Starts writing `size` bytes at `from` to the disk without waiting, so that
// the flushes find them under way; 0, or the errno of a failure the fsync
// would meet as well (EIO, ENOSPC). A system or file system that cannot do
// this clears `supported` and leaves it to the flushes.
int StartWriteBack(int fd, std::uint64_t from, std::size_t size, bool& supported) {
#ifdef __linux__
  if (!supported) return 0;
  if (::sync_file_range(fd, static_cast<off64_t>(from), static_cast<off64_t>(size), SYNC_FILE_RANGE_WRITE) == 0 ||
      errno == EINTR) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ESPIPE && errno != EOPNOTSUPP) return errno;
#endif
  supported = false;
  return 0;
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : name_(path == "-" ? messages::Translated("standard output") : path) {
  // Found before the conversion runs, not at the rename after it.
  const OutputTarget target = ResolveOutputTarget(path);
  switch (target.kind) {
    case OutputTarget::Kind::kDescriptor:
      fd_ = target.descriptor;
      return;
    case OutputTarget::Kind::kOpened:
      fd_ = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) throw csv::OutputError(WithErrno(messages::ForTranslation("cannot open {0}: {1}"), path));
      owns_fd_ = true;
      return;
    case OutputTarget::Kind::kReplaced:
      replacement_.emplace(target.path, target.existing);
      fd_ = replacement_->descriptor();
      for (std::unique_ptr<char[]>& chunk : chunks_) chunk.reset(new char[kChunkBytes]);
      return;
  }
}

OutputFile::~OutputFile() {
  StopWriting(/*drain=*/false);
  StopSyncing();
  if (owns_fd_) ::close(fd_);
}

void OutputFile::WriteFailed(int error) const {
  errno = error;
  throw csv::OutputError(WithErrno(messages::ForTranslation("cannot write {0}: {1}"), name_));
}

void OutputFile::Write(std::string_view text) {
  if (!replacement_) {
    if (const int error = WriteAll(fd_, text)) WriteFailed(error);
    return;
  }
  while (!text.empty()) {
    const std::size_t taken = std::min(text.size(), kChunkBytes - filling_size_);
    std::memcpy(chunks_[handed_over_ % kChunks].get() + filling_size_, text.data(), taken);
    filling_size_ += taken;
    text.remove_prefix(taken);
    if (filling_size_ == kChunkBytes) HandOverChunk();
  }
}

// Gives the filled chunk to the writing thread and waits until the next one
// is free, which bounds the memory held whatever the disk's speed.
void OutputFile::HandOverChunk() {
  if (!writer_.joinable()) writer_ = std::thread([this] { WriteInTurn(); });
  std::unique_lock lock(mutex_);
  chunk_sizes_[handed_over_ % kChunks] = filling_size_;
  ++handed_over_;
  changed_.notify_all();
  changed_.wait(lock, [this] { return handed_over_ - written_ < kChunks || write_error_ != 0; });
  if (write_error_ != 0) WriteFailed(write_error_);
  filling_size_ = 0;
}

// Writes the chunks in order, starting the write-back of each and asking
// for a flush every kSyncBytes; stops at the first error, which is kept for
// the caller.
void OutputFile::WriteInTurn() {
  std::uint64_t offset = 0;  // where the next chunk goes in the file
  std::uint64_t sync_requested_at = 0;
  bool write_back = true;
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return written_ < handed_over_ || stopping_ || abandoned_; });
    if (abandoned_ || written_ == handed_over_) return;
    const std::size_t slot = written_ % kChunks;
    const std::string_view chunk(chunks_[slot].get(), chunk_sizes_[slot]);
    lock.unlock();
    int error = WriteAll(fd_, chunk);
    if (error == 0) error = StartWriteBack(fd_, offset, chunk.size(), write_back);
    offset += chunk.size();
    if (error == 0 && offset - sync_requested_at >= kSyncBytes) {
      sync_requested_at = offset;
      RequestSync();
    }
    lock.lock();
    if (error != 0) {
      write_error_ = error;
      changed_.notify_all();
      return;
    }
    ++written_;
    changed_.notify_all();
  }
}

// Asked by the writing thread, which goes on writing: a flush waits for the
// disk, and meanwhile the chunks would fill.
void OutputFile::RequestSync() {
  {
    const std::lock_guard lock(sync_mutex_);
    sync_pending_ = true;
  }
  sync_wanted_.notify_one();
  if (!syncer_.joinable()) syncer_ = std::thread([this] { SyncInTurn(); });
}

// Flushes whenever asked, requests that come during a flush taken by the
// next; the first error is kept for Commit().
void OutputFile::SyncInTurn() {
  std::unique_lock lock(sync_mutex_);
  for (;;) {
    sync_wanted_.wait(lock, [this] { return sync_pending_ || sync_stopping_; });
    if (sync_stopping_) return;
    sync_pending_ = false;
    lock.unlock();
    const int result = ::fdatasync(fd_);
    const int error = result == 0 ? 0 : errno;
    lock.lock();
    // A file system that cannot flush (EINVAL) leaves it to the fsync.
    if (error != 0 && error != EINTR && error != EINVAL && sync_error_ == 0) sync_error_ = error;
  }
}

void OutputFile::StopSyncing() {
  if (!syncer_.joinable()) return;
  {
    const std::lock_guard lock(sync_mutex_);
    sync_stopping_ = true;
  }
  sync_wanted_.notify_one();
  syncer_.join();
}

void OutputFile::StopWriting(bool drain) {
  if (!writer_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    (drain ? stopping_ : abandoned_) = true;
  }
  changed_.notify_all();
  writer_.join();
}

void OutputFile::Commit() {
  if (!replacement_) return;
  HandOverChunk();  // the last, partly filled chunk
  StopWriting(/*drain=*/true);
  StopSyncing();
  if (write_error_ != 0) WriteFailed(write_error_);
  if (sync_error_ != 0) WriteFailed(sync_error_);
  replacement_->Commit();
}

}  // namespace kcoord::io
