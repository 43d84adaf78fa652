#pragma once

// Where the row loop looks for keys: never waits, and takes at most one waiting key per call.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Returns the code of one waiting key (ESC is 27), or -1 when none is waiting.
  virtual int pollKey() = 0;
};
