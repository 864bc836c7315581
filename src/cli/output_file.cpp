#include "cli/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cli/usage_error.hpp"

namespace cli {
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

std::string Problem(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path), fd_(STDOUT_FILENO) {
  if (path == "-") return;
  // Found before the conversion runs, not at the rename after it.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    throw UsageError("cannot write " + path + ": it is a directory");
  }
  std::string name = TemporaryTemplate(path);
  std::vector<char> writable(name.begin(), name.end());
  writable.push_back('\0');
  fd_ = ::mkostemp(writable.data(), O_CLOEXEC);
  if (fd_ < 0) throw UsageError(Problem("cannot create a temporary file beside " + path));
  temporary_path_ = writable.data();
  GiveDefaultPermissions(fd_);
}

OutputFile::~OutputFile() {
  StopSyncing();
  if (temporary_path_.empty()) return;
  if (fd_ >= 0) ::close(fd_);
  ::unlink(temporary_path_.c_str());
}

void OutputFile::WriteFailed() const {
  throw UsageError(Problem("cannot write " + (temporary_path_.empty() ? std::string("standard output") : path_)));
}

void OutputFile::Write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      WriteFailed();
    }
    text.remove_prefix(static_cast<std::size_t>(written));
    written_ += static_cast<std::uint64_t>(written);
  }
  if (temporary_path_.empty()) return;
  if (write_back_ && written_ - written_back_ >= kWriteBackBytes) StartWriteBack();
  if (written_ - sync_requested_at_ >= kSyncBytes) RequestSync();
}

void OutputFile::RequestSync() {
  sync_requested_at_ = written_;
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

// Starts writing the bytes written since the last call to the disk, without
// waiting: the fsync before the rename stays, but has little left to do. A
// system or file system that cannot do this just leaves it to the fsync.
void OutputFile::StartWriteBack() {
#ifdef __linux__
  const auto from = static_cast<off64_t>(written_back_);
  const auto size = static_cast<off64_t>(written_ - written_back_);
  if (::sync_file_range(fd_, from, size, SYNC_FILE_RANGE_WRITE) != 0) {
    if (errno == EINTR) return;  // tried again after the next write
    if (errno == EINVAL || errno == ENOSYS || errno == ESPIPE || errno == EOPNOTSUPP) {
      write_back_ = false;
      return;
    }
    WriteFailed();  // EIO, ENOSPC: the fsync would fail the same way
  }
  written_back_ = written_;
#else
  write_back_ = false;
#endif
}

void OutputFile::Commit() {
  if (temporary_path_.empty()) return;
  StopSyncing();
  if (sync_error_ != 0) {
    errno = sync_error_;
    throw UsageError(Problem("cannot write " + path_));
  }
  if (::fsync(fd_) != 0) throw UsageError(Problem("cannot write " + path_));
  if (::close(fd_) != 0) {
    fd_ = -1;
    throw UsageError(Problem("cannot write " + path_));
  }
  fd_ = -1;
  if (::rename(temporary_path_.c_str(), path_.c_str()) != 0) throw UsageError(Problem("cannot replace " + path_));
  temporary_path_.clear();
}

}  // namespace cli
