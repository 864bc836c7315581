// Preloaded into kcoord by the end-to-end tests, this cuts the file named by
// KCOORD_SHRINK_FILE to KCOORD_SHRINK_TO bytes as soon as the first read of
// it has returned, as another program truncating it would, but at a moment
// fixed in advance rather than raced for.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> done{false};

// Whether `fd` is open on the file `path`, by the name the kernel gives it.
bool IsOpenOn(int fd, const char* path) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t size = ::readlink(link, target, sizeof target - 1);
  if (size <= 0) return false;
  target[size] = '\0';
  return std::strcmp(target, path) == 0;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  static const auto next = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(::dlsym(RTLD_NEXT, "read"));
  const ssize_t got = next(fd, buffer, count);
  const char* const path = std::getenv("KCOORD_SHRINK_FILE");
  const char* const size = std::getenv("KCOORD_SHRINK_TO");
  if (got > 0 && path != nullptr && size != nullptr && IsOpenOn(fd, path) && !done.exchange(true)) {
    if (::truncate(path, std::strtoll(size, nullptr, 10)) != 0) std::perror("truncate");
  }
  return got;
}
