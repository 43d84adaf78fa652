#pragma once

// A stream that can't seek, over bytes, for the readers that measure a file when they can: what
// they do with a pipe is what they do with any stream of unknown length. Header-only.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "testing/reference_image.h"

// A read stream of a pipe that holds `bytes` and then ends; null when the pipe can't be made.
// REQUIRES: bytes.size() fits the pipe's buffer (64 KiB on Linux).
inline OpenFile openPipe(const std::string& bytes) {
  int ends[2];
  if (pipe(ends) != 0) return OpenFile();
  const bool written =
      write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(ends[1]);
  if (!written) {
    close(ends[0]);
    return OpenFile();
  }
  return OpenFile(fdopen(ends[0], "rb"));
}
