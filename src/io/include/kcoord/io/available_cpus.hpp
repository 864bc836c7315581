// How many CPUs this process may use: what the default number of jobs is.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kcoord::io {

/// The CPUs this process may run on: those of its affinity mask
/// (sched_getaffinity), and no more than its cgroup v2 CPU quota allows
/// (OwnCgroupQuota), whichever is smaller; at least 1. Not the CPUs of the
/// machine: under `taskset -c 0,1`, or in a container given two CPUs' time,
/// it is 2.
unsigned AvailableCpus();

/// The CPUs in this process's affinity mask; at least 1.
unsigned AffinityCpus();

/// The CPUs a cgroup v2 `cpu.max` text allows: its quota over its period
/// ("150000 100000" is 1.5), rounded up, so that a part of a CPU is used
/// too. Empty for no quota ("max 100000") and for a text that is not two
/// positive whole numbers (an optional line end after them).
std::optional<unsigned> CpuMaxQuota(std::string_view cpu_max);

/// The tightest quota of the cgroup `cgroup` (a path such as
/// "/user.slice/run.scope") of the cgroup v2 hierarchy mounted at
/// `hierarchy`, and of its ancestors up to the hierarchy's root, each of
/// which limits it: the smallest CpuMaxQuota of their cpu.max files. Empty
/// when none has a quota or a readable cpu.max.
std::optional<unsigned> CgroupQuota(const std::filesystem::path& hierarchy, std::string_view cgroup);

/// This process's cgroup v2 path, from the text of /proc/self/cgroup: the
/// PATH of its line "0::PATH". Empty when there is none (no cgroup v2).
std::optional<std::string_view> OwnCgroupPath(std::string_view proc_self_cgroup);

/// Where the cgroup v2 hierarchy is mounted, from the text of
/// /proc/self/mountinfo: the mount point of its first "cgroup2" file system.
/// Empty when none is mounted.
std::optional<std::filesystem::path> CgroupMount(std::string_view proc_self_mountinfo);

/// CgroupQuota of this process's own cgroup; empty without cgroup v2 or a
/// quota.
std::optional<unsigned> OwnCgroupQuota();

}  // namespace kcoord::io
