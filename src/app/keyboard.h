#pragma once

#include "engine/key_input.h"

// Keys from standard input. On a terminal that this process owns, switches it to single-key,
// no-echo reading for the lifetime of the object and restores it on every way out.
//
// Every byte of standard input is a key: from a terminal, a pipe or a file alike. At the end of
// the input, or when standard input is /dev/null, closed or not readable, there are no keys.
// When standard input is a terminal whose foreground process group is not this process's (a
// background job), the terminal is neither changed nor read, so the job never stops for it.
// While the terminal is changed, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE and SIGXFSZ restore it
// and then end the process as the signal would have. The stop key (^Z, SIGTSTP) gives the
// terminal back with echo and line editing while the job is stopped; when the job is continued
// in the foreground, at once or after a spell in the background (`bg`, later `fg`), single-key
// reading comes back, and a job continued in the background leaves the terminal alone. A signal
// that was being ignored stays ignored, and one that has another handler keeps it. Only one
// object should live at a time.
class ConsoleKeyInput : public KeyInput {
 public:
  ConsoleKeyInput();
  ~ConsoleKeyInput() override;
  ConsoleKeyInput(const ConsoleKeyInput&) = delete;
  ConsoleKeyInput& operator=(const ConsoleKeyInput&) = delete;
  int pollKey() override;

 private:
  bool terminal_ = false;             // standard input is a terminal
  bool changedTerminal_ = false;      // this object switched it to single-key reading
  bool exhausted_ = false;            // no key can come any more (end of input, not readable)
  unsigned installedHandlers_ = 0;    // bit i: the restoring handler is set for the i-th signal
  unsigned installedJobControl_ = 0;  // bit 0: the SIGTSTP handler is set, bit 1: the SIGCONT one
};
