#pragma once

// A pseudo-terminal for tests that need a real terminal without touching the one the tests run
// in. The test keeps both ends open, so it can read the slave's settings at any time and compare
// them with the ones the terminal had when it was opened. Header-only on purpose: the unit tests
// and the end-to-end tests both include it.

#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

class PseudoTerminal {
 public:
  PseudoTerminal() {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      master_ = -1;
      slave_ = -1;
      return;
    }
    opened_ = tcgetattr(slave_, &original_) == 0;
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Both ends are open, and the settings at the start are those of an ordinary line-reading
  // terminal that echoes, so that a switch to single-key reading can be told from them.
  bool readyAsLineTerminal() const {
    return opened_ && (original_.c_lflag & ICANON) != 0 && (original_.c_lflag & ECHO) != 0;
  }

  int master() const { return master_; }
  int slave() const { return slave_; }

  // The terminal reads single keys without echo at the moment.
  bool readsSingleKeys() const {
    termios now{};
    return tcgetattr(slave_, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == 0;
  }

  // The settings that matter for key reading are those the terminal had when it was opened.
  bool settingsAsOriginal() const {
    termios now{};
    if (tcgetattr(slave_, &now) != 0) return false;
    return now.c_lflag == original_.c_lflag && now.c_iflag == original_.c_iflag &&
           now.c_oflag == original_.c_oflag && now.c_cc[VMIN] == original_.c_cc[VMIN] &&
           now.c_cc[VTIME] == original_.c_cc[VTIME];
  }

  // Puts the settings of the start back, for the next case of a test.
  bool restoreOriginal() const { return tcsetattr(slave_, TCSANOW, &original_) == 0; }

  // For a child process: leaves the caller's session for a new one whose controlling terminal is
  // the slave. Returns false when that fails.
  bool becomeControllingTerminal() const {
    return setsid() >= 0 && ioctl(slave_, TIOCSCTTY, 0) == 0;
  }

  // For a process of the terminal's session, as a shell with job control does on `fg` (and, with
  // its own group, when it takes the terminal back): makes `group` the terminal's foreground
  // process group. SIGTTOU is blocked meanwhile, since the caller may be in the background.
  bool giveForeground(pid_t group) const {
    sigset_t ttou;
    sigset_t previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    const bool given = tcsetpgrp(slave_, group) == 0;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return given;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  bool opened_ = false;
  termios original_{};
};
