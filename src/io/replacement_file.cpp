#include "kcoord/io/replacement_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord::io {
namespace {

constexpr int kAttempts = 100;
// 62^10 names: 59 of the 64 random bits.
constexpr std::size_t kRandomLetters = 10;

// ".NAME.kcoord-" and kRandomLetters random letters and digits, beside NAME.
std::string TemporaryName(const std::string& path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uint64_t random = 0;
  if (::getrandom(&random, sizeof random, 0) != sizeof random) {
    // Without the system's randomness, names that still differ from try to try.
    random = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             (static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15);
  }
  std::string suffix(kRandomLetters, '0');
  for (char& c : suffix) {
    c = kLetters[random % (sizeof kLetters - 1)];
    random /= sizeof kLetters - 1;
  }
  const std::size_t name_start = path.rfind('/') + 1;  // 0 without a slash
  return path.substr(0, name_start) + "." + path.substr(name_start) + ".kcoord-" + suffix;
}

// The old file's mode, owner and group on the new one, as far as allowed.
void KeepOwnership(int fd, const FileOwnership& existing) {
  mode_t mode = existing.mode;
  const bool owner_kept = ::fchown(fd, existing.owner, existing.group) == 0;
  const bool group_kept = owner_kept || ::fchown(fd, static_cast<uid_t>(-1), existing.group) == 0;
  if (!owner_kept) mode &= ~static_cast<mode_t>(S_ISUID);
  if (!group_kept) mode &= ~static_cast<mode_t>(S_ISGID | S_IRWXG);
  // After fchown, which clears setuid and setgid. A failure leaves the
  // file readable by its owner only, which is safe.
  ::fchmod(fd, mode);
}

}  // namespace

ReplacementFile::ReplacementFile(std::string path, const std::optional<FileOwnership>& existing)
    : path_(std::move(path)) {
  // A new file is made with the mode open() gives any new file (the umask,
  // a folder's default ACL); a replacement starts private until it has the
  // old file's owners and mode.
  const mode_t mode = existing ? S_IRUSR | S_IWUSR : 0666;
  for (int attempt = 0; fd_ < 0; ++attempt) {
    std::string name = TemporaryName(path_);
    // Held before it is made, so that no signal comes between the two; of
    // ten random letters, the name that another file has already is held
    // for a moment only, and found about never.
    removal_.Hold(name);
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      temporary_path_ = std::move(name);
      continue;
    }
    const int error = errno;
    removal_.Release();
    errno = error;
    if (error != EEXIST || attempt == kAttempts) {
      Failed(messages::ForTranslation("cannot create a temporary file beside {0}: {1}"));
    }
  }
  if (existing) KeepOwnership(fd_, *existing);
}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_path_.empty()) ::unlink(temporary_path_.c_str());
}

void ReplacementFile::Failed(const char* english) const {
  throw csv::OutputError(messages::Message(english, path_, std::strerror(errno)));
}

void ReplacementFile::Commit() {
  if (::fsync(fd_) != 0) Failed(messages::ForTranslation("cannot write {0}: {1}"));
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) Failed(messages::ForTranslation("cannot write {0}: {1}"));
  // Opened before the rename, so that the new name is flushed by the
  // descriptor of the folder it went into. A folder that may be written
  // but not read cannot be flushed: the rename is then left to the system.
  const int folder = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (::rename(temporary_path_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    if (folder >= 0) ::close(folder);
    errno = error;
    Failed(messages::ForTranslation("cannot replace {0}: {1}"));
  }
  temporary_path_.clear();
  removal_.Release();
  if (folder < 0) return;
  // A file system that cannot flush a folder (EINVAL) keeps its names its
  // own way.
  const int synced = ::fsync(folder);
  const int error = errno;
  ::close(folder);
  if (synced != 0 && error != EINVAL) {
    errno = error;
    Failed(
        messages::ForTranslation("cannot flush the folder of {0} (the new file may not survive a crash): {1}"));
  }
}

}  // namespace kcoord::io
