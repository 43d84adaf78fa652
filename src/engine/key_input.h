#pragma once

constexpr int kEscapeKey = 27;
// What pollKey gives for a whole escape sequence (an arrow or function key): a key, but not ESC.
constexpr int kEscapeSequenceKey = 256;

// Where the row loop looks for keys: never waits, and takes at most one waiting key per call.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Returns the code of one waiting key (ESC is 27, an escape sequence kEscapeSequenceKey), or -1
  // when none is waiting.
  virtual int pollKey() = 0;
};
