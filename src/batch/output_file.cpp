#include "kcoord/batch/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "kcoord/batch/batch_error.hpp"

namespace batch {
namespace {

// Hidden, in the same directory so that the rename cannot cross file systems.
std::string TemporaryTemplate(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name_start) + "." + path.substr(name_start) + ".kcoord-XXXXXX";
}

// mkstemp creates the file readable by its owner only; an output file gets
// the permissions any new file gets.
void GiveDefaultPermissions(int fd) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
}

// `what` and the reason of the last failed call.
std::string WithErrno(const std::string& what) { return what + ": " + std::strerror(errno); }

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

OutputFile::OutputFile(const std::string& path)
    : path_(path), name_(path == "-" ? "standard output" : path), fd_(STDOUT_FILENO) {
  if (path == "-") return;
  // Found before the conversion runs, not at the rename after it.
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) throw OutputError("cannot write " + path + ": it is a directory");
  // A file renamed over a device or a pipe (/dev/null, a FIFO) would
  // replace it: these are written as standard output is.
  if (exists && !S_ISREG(existing.st_mode)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) throw OutputError(WithErrno("cannot open " + path));
    return;
  }
  std::string name = TemporaryTemplate(path);
  std::vector<char> writable(name.begin(), name.end());
  writable.push_back('\0');
  fd_ = ::mkostemp(writable.data(), O_CLOEXEC);
  if (fd_ < 0) throw OutputError(WithErrno("cannot create a temporary file beside " + path));
  temporary_path_ = writable.data();
  GiveDefaultPermissions(fd_);
  for (std::unique_ptr<char[]>& chunk : chunks_) chunk.reset(new char[kChunkBytes]);
}

OutputFile::~OutputFile() {
  StopWriting(/*drain=*/false);
  StopSyncing();
  if (fd_ >= 0 && fd_ != STDOUT_FILENO) ::close(fd_);
  if (!temporary_path_.empty()) ::unlink(temporary_path_.c_str());
}

void OutputFile::WriteFailed(int error) const {
  errno = error;
  throw OutputError(WithErrno("cannot write " + name_));
}

void OutputFile::Write(std::string_view text) {
  if (temporary_path_.empty()) {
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
  if (temporary_path_.empty()) return;
  HandOverChunk();  // the last, partly filled chunk
  StopWriting(/*drain=*/true);
  StopSyncing();
  if (write_error_ != 0) WriteFailed(write_error_);
  if (sync_error_ != 0) WriteFailed(sync_error_);
  if (::fsync(fd_) != 0) throw OutputError(WithErrno("cannot write " + path_));
  if (::close(fd_) != 0) {
    fd_ = -1;
    throw OutputError(WithErrno("cannot write " + path_));
  }
  fd_ = -1;
  if (::rename(temporary_path_.c_str(), path_.c_str()) != 0) throw OutputError(WithErrno("cannot replace " + path_));
  temporary_path_.clear();
}

}  // namespace batch
