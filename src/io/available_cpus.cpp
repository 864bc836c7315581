#include "kcoord/io/available_cpus.hpp"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kcoord::io {
namespace {

// The whole text of a small file; empty when it cannot be read.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A positive whole number that is all of `text`.
std::optional<std::uint64_t> PositiveNumber(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// The lines of `text`, without their line ends.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

unsigned AffinityCpus() {
  // Masks of up to 1024 CPUs first; a larger machine needs a larger mask.
  for (std::size_t cpus = 1024; cpus <= (std::size_t{1} << 20); cpus *= 2) {
    cpu_set_t* const set = CPU_ALLOC(cpus);
    if (set == nullptr) break;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    const int result = ::sched_getaffinity(0, size, set);
    const int count = result == 0 ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (result == 0) return static_cast<unsigned>(std::max(1, count));
    if (errno != EINVAL) break;
  }
  return 1;
}

std::optional<unsigned> CpuMaxQuota(std::string_view cpu_max) {
  if (cpu_max.ends_with('\n')) cpu_max.remove_suffix(1);
  const std::size_t space = cpu_max.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const auto quota = PositiveNumber(cpu_max.substr(0, space));
  const auto period = PositiveNumber(cpu_max.substr(space + 1));
  if (!quota || !period) return std::nullopt;  // "max", or not a quota at all
  const std::uint64_t cpus = *quota / *period + (*quota % *period != 0 ? 1 : 0);
  return static_cast<unsigned>(std::min<std::uint64_t>(cpus, UINT32_MAX));
}

std::optional<unsigned> CgroupQuota(const std::filesystem::path& hierarchy, std::string_view cgroup) {
  std::optional<unsigned> tightest;
  std::filesystem::path level = std::filesystem::path(cgroup).relative_path();
  for (;;) {
    // The root of the hierarchy has no cpu.max; every cgroup below it may.
    if (const auto quota = CpuMaxQuota(FileText(hierarchy / level / "cpu.max"))) {
      tightest = std::min(tightest.value_or(*quota), *quota);
    }
    if (level.empty()) return tightest;
    level = level.parent_path();
  }
}

std::optional<std::string_view> OwnCgroupPath(std::string_view proc_self_cgroup) {
  for (const std::string_view line : Lines(proc_self_cgroup)) {
    if (line.starts_with("0::")) return line.substr(3);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> CgroupMount(std::string_view proc_self_mountinfo) {
  // ID PARENT MAJOR:MINOR ROOT MOUNT_POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS
  for (const std::string_view line : Lines(proc_self_mountinfo)) {
    const std::size_t separator = line.find(" - ");
    if (separator == std::string_view::npos || !line.substr(separator + 3).starts_with("cgroup2 ")) continue;
    std::string_view fields = line.substr(0, separator);
    for (int skip = 0; skip < 4; ++skip) {
      const std::size_t space = fields.find(' ');
      if (space == std::string_view::npos) return std::nullopt;
      fields.remove_prefix(space + 1);
    }
    // The kernel writes a space in a mount point as \040; cgroup mounts have none.
    return std::filesystem::path(std::string(fields.substr(0, fields.find(' '))));
  }
  return std::nullopt;
}

std::optional<unsigned> OwnCgroupQuota() {
  const std::string cgroups = FileText("/proc/self/cgroup");
  const auto path = OwnCgroupPath(cgroups);
  if (!path) return std::nullopt;
  const auto mount = CgroupMount(FileText("/proc/self/mountinfo"));
  if (!mount) return std::nullopt;
  return CgroupQuota(*mount, *path);
}

unsigned AvailableCpus() {
  const unsigned affinity = AffinityCpus();
  const auto quota = OwnCgroupQuota();
  return std::max(1u, quota ? std::min(affinity, *quota) : affinity);
}

}  // namespace kcoord::io
