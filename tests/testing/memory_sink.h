#pragma once

// A ByteSink that keeps a writer's bytes in memory, for the writers' tests: what reached the
// "file", and what is still held in its block.

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/picture_writer.h"

class MemorySink : public ByteSink {
 public:
  // A sink whose file takes at most `room` bytes, like a full disk: a block that would pass it is
  // refused. Blocks are `blockBytes` long.
  explicit MemorySink(size_t blockBytes = 64, size_t room = std::string::npos)
      : blockBytes_(blockBytes), room_(room) {}

  bool put(const uint8_t* bytes, size_t count) override {
    for (size_t i = 0; i < count; ++i) {
      if (held.size() == blockBytes_ && !writeHeld()) return false;
      held.push_back(static_cast<char>(bytes[i]));
    }
    return true;
  }
  bool writeFullBlock() override { return held.size() < blockBytes_ || writeHeld(); }
  bool flush() override {
    ++flushes;
    return writeHeld();
  }

  std::string written;  // what reached the file, in order
  std::string held;     // put, but not yet written
  int flushes = 0;

 private:
  bool writeHeld() {
    if (written.size() + held.size() > room_) return false;
    written += held;
    held.clear();
    return true;
  }

  size_t blockBytes_;
  size_t room_;
};
