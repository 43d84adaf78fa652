#pragma once

// A stream that can't seek, over bytes, for the readers that measure a file when they can: what
// they do with a pipe is what they do with any stream of unknown length. Header-only.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "testing/reference_image.h"

// A read stream of a pipe that holds `bytes` and then ends; null when the pipe can't be made or
// its buffer (64 KiB on Linux) can't hold the bytes.
inline OpenFile openPipe(const std::string& bytes) {
  int ends[2];
  if (pipe(ends) != 0) return OpenFile();
  // Not blocking: with no reader yet, a write that does not fit would wait for ever.
  const bool written =
      fcntl(ends[1], F_SETFL, O_NONBLOCK) == 0 &&
      write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(ends[1]);
  if (!written) {
    close(ends[0]);
    return OpenFile();
  }
  return OpenFile(fdopen(ends[0], "rb"));
}
