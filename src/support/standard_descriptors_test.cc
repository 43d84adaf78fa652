#include "support/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `body` in a child process and returns its exit status, so that the test's own standard
// descriptors stay as they are.
template <typename Body>
int inChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// 0 when `fd` is /dev/null opened with access mode `mode`.
int isNullWith(int fd, int mode) {
  struct stat actual {};
  struct stat null {};
  if (fstat(fd, &actual) != 0 || stat("/dev/null", &null) != 0) return 10;
  if (actual.st_rdev != null.st_rdev || !S_ISCHR(actual.st_mode)) return 11;
  return (fcntl(fd, F_GETFL) & O_ACCMODE) == mode ? 0 : 12;
}

TEST(StandardDescriptors, ClosedOnesAreReopenedOnDevNull) {
  const struct {
    const char* name;
    bool close0, close1, close2;
  } cases[] = {
      {"none closed", false, false, false}, {"output closed", false, true, false},
      {"input closed", true, false, false}, {"all closed", true, true, true},
      {"error closed", false, false, true},
  };
  for (const auto& c : cases) {
    const int status = inChild([&] {
      // A pipe on the descriptors left open, so that a reopened /dev/null can be told from them.
      // All three are open still, so the pipe lands above them.
      int fds[2];
      if (pipe(fds) != 0) return 20;
      const bool closed[3] = {c.close0, c.close1, c.close2};
      for (int fd = 0; fd <= 2; ++fd) {
        if (closed[fd]) {
          close(fd);
        } else {
          dup2(fd == 0 ? fds[0] : fds[1], fd);
        }
      }
      close(fds[0]);
      close(fds[1]);
      for (int fd = 0; fd <= 2; ++fd) {
        if (descriptorIsClosed(fd) != closed[fd]) return 50 + fd;
      }
      if (reopenClosedStandardDescriptors() != 0) return 21;
      for (int fd = 0; fd <= 2; ++fd) {
        if (descriptorIsClosed(fd)) return 60 + fd;
      }
      for (int fd = 0; fd <= 2; ++fd) {
        if (closed[fd]) {
          const int check = isNullWith(fd, fd == 0 ? O_RDONLY : O_WRONLY);
          if (check != 0) return check + fd;
        } else {
          struct stat st {};
          if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return 30 + fd;
        }
      }
      // The next file opened lands above them.
      const int next = open("/dev/null", O_RDONLY);
      return next > 2 ? 0 : 40;
    });
    EXPECT_EQ(status, 0) << c.name;
  }
}

}  // namespace
