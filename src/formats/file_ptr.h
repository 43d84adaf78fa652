#pragma once

#include <cstdio>
#include <memory>

// An open file that is closed when its owner lets go of it, on every way out.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
