// The CPUs a run may use: the affinity mask, and the cgroup v2 CPU quota
// read from cpu.max files of a scratch hierarchy.
#include "kcoord/io/available_cpus.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "case_name.hpp"
#include "first_cpu_only.hpp"
#include "scratch_folder.hpp"

namespace kcoord::io {
namespace {

// The text is the content of a cpu.max file, a quota and a period; cpus is empty where no limit
// can be read from it.
struct QuotaCase {
  const char* text;
  std::optional<unsigned> cpus;
};

// The text with its line end spelt out, "150000 100000\n".
void PrintTo(const QuotaCase& c, std::ostream* os) {
  std::string text(c.text);
  // Spelling out the line end keeps cases apart that differ only in it, such as the two starting
  // with "max".
  if (text.ends_with('\n')) text.replace(text.size() - 1, 1, "\\n");
  *os << '"' << (text.empty() ? "empty" : text) << '"';
}

class CpuMaxTexts : public testing::TestWithParam<QuotaCase> {};

TEST_P(CpuMaxTexts, GiveTheQuotaRoundedUpOrNone) { EXPECT_EQ(CpuMaxQuota(GetParam().text), GetParam().cpus); }

// The quota divided by the period is rounded up, so 150000 / 100000 = 1.5 gives 2, and half a CPU
// still gives 1. A missing, zero or negative number, a third field or an exponent yields no quota
// instead of an error.
INSTANTIATE_TEST_SUITE_P(
    Texts, CpuMaxTexts,
    testing::Values(QuotaCase{"max 100000\n", std::nullopt}, QuotaCase{"max 100000", std::nullopt},
                    QuotaCase{"100000 100000\n", 1u}, QuotaCase{"150000 100000\n", 2u},
                    QuotaCase{"50000 100000", 1u}, QuotaCase{"400000 100000", 4u},
                    QuotaCase{"1600000 100000", 16u}, QuotaCase{"", std::nullopt},
                    QuotaCase{"100000", std::nullopt}, QuotaCase{"0 100000", std::nullopt},
                    QuotaCase{"100000 0", std::nullopt}, QuotaCase{"-100000 100000", std::nullopt},
                    QuotaCase{"100000 100000 5", std::nullopt}, QuotaCase{"1e5 100000", std::nullopt}),
    test_support::CaseName());

class CgroupHierarchy : public test_support::ScratchFolderTest {
 protected:
  // Makes the cgroup `cgroup` of the scratch hierarchy, with a cpu.max of
  // `cpu_max` unless that is null.
  void MakeCgroup(const std::string& cgroup, const char* cpu_max) {
    // The name must not start with a slash: joining an absolute path would discard the scratch
    // folder. Missing parents are created too, without a cpu.max of their own.
    std::filesystem::create_directories(directory() / cgroup);
    if (cpu_max != nullptr) WriteFile(cgroup + "/cpu.max", cpu_max);
  }
};

// For /a/b/c the candidates are 3.5 rounded up to 4, none from b, and 2 from a, so the minimum is
// 2. A level with "max" is skipped and does not end the walk upwards.
TEST_F(CgroupHierarchy, TheTightestQuotaOfTheCgroupAndItsAncestorsLimitsIt) {
  MakeCgroup("a", "200000 100000\n");
  MakeCgroup("a/b", "max 100000\n");
  MakeCgroup("a/b/c", "350000 100000\n");
  MakeCgroup("a/d", "50000 100000\n");
  EXPECT_EQ(CgroupQuota(directory(), "/a/b/c"), 2u) << "the parent's quota is the tighter";
  EXPECT_EQ(CgroupQuota(directory(), "/a/b"), 2u) << "no quota of its own, its parent's";
  EXPECT_EQ(CgroupQuota(directory(), "/a/d"), 1u) << "its own is the tighter";
  EXPECT_EQ(CgroupQuota(directory(), "/a"), 2u);
}

// An absent file, unreadable content and a cgroup that does not exist all count as no limit.
TEST_F(CgroupHierarchy, NoQuotaWithoutReadableCpuMaxFiles) {
  MakeCgroup("open", nullptr);
  MakeCgroup("open/garbled", "lots\n");
  EXPECT_EQ(CgroupQuota(directory(), "/"), std::nullopt) << "the root has no cpu.max";
  EXPECT_EQ(CgroupQuota(directory(), "/open/garbled"), std::nullopt);
  EXPECT_EQ(CgroupQuota(directory(), "/gone/away"), std::nullopt);
}

// Each line reads id:controllers:path. The unified hierarchy has id 0 and no controllers, so its
// line starts with "0::", and it need not come first.
TEST(OwnCgroupPath, IsThePathOfTheUnifiedHierarchysLine) {
  EXPECT_EQ(OwnCgroupPath("12:cpu,cpuacct:/user\n1:name=systemd:/x\n0::/user.slice/run.scope\n"),
            "/user.slice/run.scope");
  EXPECT_EQ(OwnCgroupPath("0::/\n"), "/");
  EXPECT_EQ(OwnCgroupPath("4:memory:/docker/abc\n1:cpu:/\n"), std::nullopt) << "cgroup v1 only";
  EXPECT_EQ(OwnCgroupPath(""), std::nullopt);
}

// The mount point is the fifth field, while the file system type follows the lone dash. In the
// hybrid layout a cgroup v1 mount must not be taken for the unified one.
TEST(CgroupMount, IsTheMountPointOfTheFirstCgroup2FileSystem) {
  const std::string unified =
      "22 28 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
      "29 28 0:26 / /sys/fs/cgroup rw,nosuid,nodev shared:9 - cgroup2 cgroup2 rw,nsdelegate,memory_recursiveprot\n";
  EXPECT_EQ(CgroupMount(unified), std::filesystem::path("/sys/fs/cgroup"));
  const std::string hybrid =
      "30 29 0:27 / /sys/fs/cgroup/unified rw,nosuid shared:10 - cgroup2 cgroup2 rw\n"
      "31 29 0:28 / /sys/fs/cgroup/cpu rw,nosuid shared:11 - cgroup cgroup rw,cpu\n";
  EXPECT_EQ(CgroupMount(hybrid), std::filesystem::path("/sys/fs/cgroup/unified"));
  EXPECT_EQ(CgroupMount("31 29 0:28 / /sys/fs/cgroup/cpu rw shared:11 - cgroup cgroup rw,cpu\n"), std::nullopt)
      << "cgroup v1 only";
}

TEST(AffinityCpus, CountTheMaskAndLimitTheAvailableCpus) {
  // The object needs a name: an unnamed temporary would be destroyed before the checks below run.
  const test_support::FirstCpuOnly one_cpu;
  EXPECT_EQ(AffinityCpus(), 1u);
  EXPECT_EQ(AvailableCpus(), 1u);
}

// The machine running the test decides the actual numbers, so only bounds can be checked. The
// quota bound applies only where the process has one, and as quotas are rounded up it cannot
// conflict with the minimum of 1.
TEST(AvailableCpus, AreNoMoreThanTheAffinityMaskAndTheQuotaAllow) {
  const unsigned available = AvailableCpus();
  EXPECT_GE(available, 1u);
  EXPECT_LE(available, AffinityCpus());
  if (const auto quota = OwnCgroupQuota()) {
    EXPECT_LE(available, *quota);
  }
}

}  // namespace
}  // namespace kcoord::io
