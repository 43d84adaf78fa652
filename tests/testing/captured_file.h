#pragma once

// A temporary FILE* whose text a test reads back: hand it to code that prints to a stream.

#include <cstdio>
#include <stdexcept>
#include <string>

class CapturedFile {
 public:
  CapturedFile() : file_(std::tmpfile()) {
    if (file_ == nullptr) throw std::runtime_error("tmpfile failed");
  }
  ~CapturedFile() { std::fclose(file_); }
  CapturedFile(const CapturedFile&) = delete;
  CapturedFile& operator=(const CapturedFile&) = delete;

  std::FILE* file() { return file_; }

  // Everything printed so far.
  std::string text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string result;
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) result += static_cast<char>(c);
    std::fseek(file_, 0, SEEK_END);
    return result;
  }

 private:
  std::FILE* file_;
};
