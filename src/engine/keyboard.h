#pragma once

// Where the row loop looks for keys: never waits, and takes at most one waiting key per call.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Returns the code of one waiting key (ESC is 27), or -1 when none is waiting.
  virtual int pollKey() = 0;
};

// Keys from standard input. On a terminal that this process owns, switches it to single-key,
// no-echo reading for the lifetime of the object and restores it on every way out.
class ConsoleKeyInput : public KeyInput {
 public:
  ConsoleKeyInput();
  ~ConsoleKeyInput() override;
  ConsoleKeyInput(const ConsoleKeyInput&) = delete;
  ConsoleKeyInput& operator=(const ConsoleKeyInput&) = delete;
  int pollKey() override;
};
