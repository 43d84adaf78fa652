#include "support/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool descriptorIsClosed(int fd) { return fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

int reopenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (!descriptorIsClosed(fd)) continue;
    // The lowest free descriptor is the closed one: every lower one is open by now.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) {
      if (opened >= 0) close(opened);
      return 1;
    }
  }
  return 0;
}

int setStandardOutputAside() {
  const int picture = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (picture < 0) return -1;
  if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    close(picture);
    return -1;
  }
  return picture;
}
