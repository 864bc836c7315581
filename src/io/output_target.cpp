#include "kcoord/io/output_target.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "kcoord/csv/run_error.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord::io {
namespace {

// As the kernel allows when it follows a path (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

[[noreturn]] void Refuse(const std::string& name, int error) {
  throw csv::OutputError(messages::Message("cannot write {0}: {1}", name, std::strerror(error)));
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether `folder`, every link in it followed, is this process's folder of
// descriptors: /proc/PID/fd, or /proc/PID/task/TID/fd of one of its threads.
bool IsOwnDescriptorFolder(const std::string& folder) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
  if (!real) return false;
  const std::string process = "/proc/" + std::to_string(::getpid());
  std::string_view rest(real.get());
  if (!rest.starts_with(process)) return false;
  rest.remove_prefix(process.size());
  if (rest.starts_with("/task/")) {
    rest.remove_prefix(6);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos || !AllDigits(rest.substr(0, slash))) return false;
    rest.remove_prefix(slash);
  }
  return rest == "/fd";
}

// The descriptor that `path` names, when it is one of this process's own.
// Only the folder is looked at: what such a link reads ("pipe:[1234]", a
// deleted file) is no path to follow.
std::optional<int> OwnDescriptor(const std::string& path) {
  const std::string_view number = std::string_view(path).substr(path.rfind('/') + 1);
  if (!AllDigits(number) || !IsOwnDescriptorFolder(FolderOf(path))) return std::nullopt;
  return std::atoi(std::string(number).c_str());
}

// Where the symbolic link `path` points, relative targets taken from its
// folder.
std::string LinkTarget(const std::string& path, const std::string& name) {
  std::string target(PATH_MAX, '\0');
  const ssize_t size = ::readlink(path.c_str(), target.data(), target.size());
  if (size < 0) Refuse(name, errno);
  if (static_cast<std::size_t>(size) == target.size()) Refuse(name, ENAMETOOLONG);
  target.resize(static_cast<std::size_t>(size));
  if (target.starts_with('/') || path.find('/') == std::string::npos) return target;
  return path.substr(0, path.rfind('/') + 1) + target;
}

OutputTarget Descriptor(int descriptor, const std::string& name) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) Refuse(name, EBADF);
  return {OutputTarget::Kind::kDescriptor, descriptor, {}, {}};
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

OutputTarget ResolveOutputTarget(const std::string& name) {
  if (name.empty()) throw csv::OutputError(messages::Message("the output file name is empty"));
  if (name == "-") return Descriptor(STDOUT_FILENO, messages::Translated("standard output"));
  std::string path = name;
  struct stat info {};
  for (int links = 0;; ++links) {
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno != ENOENT) Refuse(name, errno);
      // A descriptor that is not open, not a file to make in /proc.
      if (OwnDescriptor(path)) Refuse(name, EBADF);
      return {OutputTarget::Kind::kReplaced, -1, path, {}};
    }
    if (!S_ISLNK(info.st_mode)) break;
    if (const std::optional<int> descriptor = OwnDescriptor(path)) return Descriptor(*descriptor, name);
    if (links == kMaxLinks) Refuse(name, ELOOP);
    path = LinkTarget(path, name);
  }
  if (S_ISDIR(info.st_mode)) throw csv::OutputError(messages::Message("cannot write {0}: it is a directory", name));
  if (!S_ISREG(info.st_mode)) return {OutputTarget::Kind::kOpened, -1, path, {}};
  return {OutputTarget::Kind::kReplaced, -1, path, FileOwnership{info.st_mode & 07777, info.st_uid, info.st_gid}};
}

}  // namespace kcoord::io
