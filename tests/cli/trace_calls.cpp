// Preloaded into kcoord by the end-to-end tests, this writes a line for each
// fsync and rename to the file named by KCOORD_TRACE, so that a test sees
// what is flushed, in which order with the renames, on the real file system.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Trace(const char* call, const char* first, const char* second) {
  const char* const trace = std::getenv("KCOORD_TRACE");
  if (trace == nullptr) return;
  char line[3 * PATH_MAX];
  const int size = std::snprintf(line, sizeof line, "%s %s%s%s\n", call, first, second[0] ? " " : "", second);
  if (size <= 0) return;
  const int fd = ::open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // One write of a whole line, so that threads' lines never interleave.
  if (::write(fd, line, static_cast<std::size_t>(size)) < 0) {
  }
  ::close(fd);
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[PATH_MAX] = "?";
  const ssize_t size = ::readlink(link, path, sizeof path - 1);
  path[size > 0 ? size : 1] = '\0';
  Trace("fsync", path, "");
  static const auto next = Next<int (*)(int)>("fsync");
  return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
  // Absolute names, as fsync's are.
  char folder[PATH_MAX] = "";
  if (::getcwd(folder, sizeof folder - 1) != nullptr) std::strcat(folder, "/");
  char absolute_from[2 * PATH_MAX];
  char absolute_to[2 * PATH_MAX];
  std::snprintf(absolute_from, sizeof absolute_from, "%s%s", from[0] == '/' ? "" : folder, from);
  std::snprintf(absolute_to, sizeof absolute_to, "%s%s", to[0] == '/' ? "" : folder, to);
  Trace("rename", absolute_from, absolute_to);
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  return next(from, to);
}
