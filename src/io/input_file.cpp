#include "kcoord/io/input_file.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kcoord/csv/run_error.hpp"

namespace kcoord::io {

InputFile::InputFile(const std::string& path)
    : name_(path == "-" ? "standard input" : path), fd_(STDIN_FILENO), owned_(path != "-") {
  if (owned_) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw csv::InputError("cannot open " + path + ": " + std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    if (owned_) ::close(fd_);
    throw csv::InputError("cannot read " + name_ + ": it is a directory");
  }
  if (S_ISREG(info.st_mode)) size_ = static_cast<std::uint64_t>(info.st_size);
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
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw csv::InputError("cannot read " + name_ + ": " + std::strerror(errno));
  }
}

}  // namespace kcoord::io
