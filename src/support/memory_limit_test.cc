#include "support/memory_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(MemoryLimit, IsThePhysicalMemoryWhenNoLimitIsLower) {
  const size_t physical =
      static_cast<size_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
  rlimit as{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &as), 0);
  if (as.rlim_cur != RLIM_INFINITY && as.rlim_cur < physical) GTEST_SKIP() << "RLIMIT_AS is set";
  rlimit data{};
  ASSERT_EQ(getrlimit(RLIMIT_DATA, &data), 0);
  if (data.rlim_cur != RLIM_INFINITY && data.rlim_cur < physical)
    GTEST_SKIP() << "RLIMIT_DATA is set";
  EXPECT_EQ(memoryAvailable(), physical);
}

TEST(MemoryLimit, FollowsALowerDataLimit) {
  // In a child, so that the limit does not stay with the test program.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit lower{64u << 20, 64u << 20};
    const bool ok = setrlimit(RLIMIT_DATA, &lower) == 0 && memoryAvailable() == (64u << 20);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
