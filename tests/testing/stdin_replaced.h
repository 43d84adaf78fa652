#pragma once

// Puts another descriptor in the place of the test's standard input for a while. Header-only.

#include <unistd.h>

// Puts `fd` in the place of standard input for the lifetime of the object (-1: stdin closed).
class StdinReplaced {
 public:
  explicit StdinReplaced(int fd) : saved_(dup(STDIN_FILENO)) {
    if (fd < 0) {
      close(STDIN_FILENO);
    } else {
      dup2(fd, STDIN_FILENO);
    }
  }
  ~StdinReplaced() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  StdinReplaced(const StdinReplaced&) = delete;
  StdinReplaced& operator=(const StdinReplaced&) = delete;

 private:
  int saved_;
};
