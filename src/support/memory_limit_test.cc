/*
 * Checks memoryAvailable() against the machine's physical memory, and against limits set in a
 * forked child that reports through its exit status.
 */
#include "support/memory_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(MemoryLimit, IsHalfThePhysicalMemoryWhenNoLimitIsLower) {
  const size_t physical =
      static_cast<size_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
  rlimit as{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &as), 0);
  // A limit below physical memory would win the minimum, and the expected half would not hold.
  if (as.rlim_cur != RLIM_INFINITY && as.rlim_cur < physical) GTEST_SKIP() << "RLIMIT_AS is set";
  rlimit data{};
  ASSERT_EQ(getrlimit(RLIMIT_DATA, &data), 0);
  if (data.rlim_cur != RLIM_INFINITY && data.rlim_cur < physical)
    GTEST_SKIP() << "RLIMIT_DATA is set";
  EXPECT_EQ(memoryAvailable(), physical / 2);
}

TEST(MemoryLimit, IsHalfOfALowerDataOrAddressSpaceLimit) {
  // In a child, so that the limit does not stay with the test program.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit data{256u << 20, 256u << 20};
    bool ok = setrlimit(RLIMIT_DATA, &data) == 0 && memoryAvailable() == (128u << 20);
    // The address space limit is lower still: it counts.
    const rlimit space{1u << 30, 1u << 30};
    const rlimit lowerSpace{128u << 20, 128u << 20};
    // 1 GiB is above the 256 MiB data limit, so the result stays at 128 MiB.
    ok = ok && setrlimit(RLIMIT_AS, &space) == 0 && memoryAvailable() == (128u << 20);
    // The lower limit comes last: an unprivileged process may lower its hard limit but not raise
    // it again.
    ok = ok && setrlimit(RLIMIT_AS, &lowerSpace) == 0 && memoryAvailable() == (64u << 20);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
