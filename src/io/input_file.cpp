#include "kcoord/io/input_file.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord::io {

InputFile::InputFile(const std::string& path)
    : name_(path == "-" ? messages::Translated("standard input") : path),
      fd_(STDIN_FILENO),
      owned_(path != "-") {
  if (owned_) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw csv::InputError(messages::Message("cannot open {0}: {1}", path, std::strerror(errno)));
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    if (owned_) ::close(fd_);
    throw csv::InputError(messages::Message("cannot read {0}: it is a directory", name_));
  }
  if (S_ISREG(info.st_mode)) {
    size_ = static_cast<std::uint64_t>(info.st_size);
    // Standard input may start inside its file, after what another program read.
    const off_t start = ::lseek(fd_, 0, SEEK_CUR);
    offset_ = start > 0 ? static_cast<std::uint64_t>(start) : 0;
  }
  may_wait_ = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || ::isatty(fd_) == 1;
}

bool InputFile::ReadIsReady() const {
  pollfd ready{fd_, POLLIN, 0};
  // An error or a hang-up is ready too: the read reports it at once.
  return ::poll(&ready, 1, 0) != 0;
}

InputFile::~InputFile() {
  if (owned_) ::close(fd_);
}

std::size_t InputFile::Read(std::span<char> buffer) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got > 0) {
      offset_ += static_cast<std::uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
    // A file cut while it is read ends early, maybe inside a number that
    // would otherwise convert shortened: as cp and tar warn of it, the run
    // stops.
    if (got == 0 && size_ && offset_ < *size_) {
      throw csv::InputError(messages::Message("{0} shrank while it was read: it ended after {1} of the {2} bytes it "
                                              "had when opened",
                                              name_, offset_, *size_));
    }
    if (got == 0) return 0;
    if (errno != EINTR) {
      throw csv::InputError(messages::Message("cannot read {0}: {1}", name_, std::strerror(errno)));
    }
  }
}

}  // namespace kcoord::io
