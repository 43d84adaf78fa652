#pragma once

#include "engine/key_input.h"

// Keys from the terminal on standard input. On a terminal that this process owns, switches it to
// single-key, no-echo reading for the lifetime of the object and restores it on every way out.
//
// Keys are read only when standard input is a terminal and this process is in its foreground
// process group: a pipe or a file on standard input is never read (it may hold a list that a
// shell loop goes on reading), and a background job neither changes nor reads the terminal, so it
// never stops for it. An escape sequence (an arrow or function key: ESC with more bytes right
// behind it) is read whole and counts as one key that is not ESC. While the terminal is changed,
// every catchable signal that ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGALRM, SIGPROF, ...) restores it first. The stop key (^Z, SIGTSTP) gives the terminal back
// with echo and line editing while the job is stopped; when the job is continued in the
// foreground, at once or after a spell in the background (`bg`, later `fg`), single-key reading
// comes back, and a job continued in the background leaves the terminal alone. A signal that was
// being ignored stays ignored, and one that has another handler keeps it. Only one object should
// live at a time.
class ConsoleKeyInput : public KeyInput {
 public:
  ConsoleKeyInput();
  ~ConsoleKeyInput() override;
  ConsoleKeyInput(const ConsoleKeyInput&) = delete;
  ConsoleKeyInput& operator=(const ConsoleKeyInput&) = delete;
  int pollKey() override;

 private:
  bool terminal_ = false;             // standard input is a terminal: the only source of keys
  bool changedTerminal_ = false;      // this object switched it to single-key reading
  int cleanupHandle_ = -1;            // the restoring cleanup for the ending signals, when set
  unsigned installedJobControl_ = 0;  // bit 0: the SIGTSTP handler is set, bit 1: the SIGCONT one

  // After an ESC: reads the rest of an escape sequence that is waiting right behind it. Returns
  // whether there was one.
  bool skipEscapeSequence();
};
