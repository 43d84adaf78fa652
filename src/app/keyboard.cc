#include "app/keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <iterator>

#include "support/fatal_signals.h"

namespace {

// The terminal settings to return to, and whether they are owed; the single-key settings, and
// whether the object that made them still wants them (it does from the switch until its
// destructor). A signal handler gets no arguments of ours, so what it restores or re-applies has
// to sit at file level; the settings are written only while no handler of ours is installed and
// read by the handlers and the destructor.
termios savedTerminal{};
termios singleKeyTerminal{};
volatile sig_atomic_t terminalOwed = 0;
volatile sig_atomic_t singleKeysWanted = 0;

bool inForeground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// Applies terminal settings to standard input with SIGTTOU blocked: should the job have been
// moved to the background since it was checked, the call must not stop the process.
// Async-signal-safe.
int setTerminal(const termios& settings) {
  sigset_t ttou;
  sigset_t previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &previous);
  const int status = tcsetattr(STDIN_FILENO, TCSANOW, &settings);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return status;
}

// Async-signal-safe. A job that has lost the terminal leaves it to the shell, which puts back
// its own settings when it takes the terminal over.
void restoreTerminal() {
  if (terminalOwed == 0) return;
  terminalOwed = 0;
  if (inForeground()) setTerminal(savedTerminal);
}

// Async-signal-safe. Switches the terminal back to single-key reading after the job has been
// stopped, but only in the foreground: a job continued in the background leaves the terminal to
// the shell, and gets it back when it is continued into the foreground later.
void resumeSingleKeys() {
  if (singleKeysWanted == 0 || !inForeground()) return;
  // Owed before the change, so that a signal arriving in between still puts the settings back.
  terminalOwed = 1;
  if (setTerminal(singleKeyTerminal) != 0) terminalOwed = 0;
}

// The stop key (^Z): the shell gets the terminal with echo and line editing while the job is
// stopped, and the run reads single keys again once it is continued in the foreground. The stop
// itself is the default action's: with that back in place the signal, raised while blocked, is
// taken the moment it is unblocked, and the process stops inside sigprocmask until SIGCONT. For
// an orphaned process group the kernel discards the stop and the call simply returns.
void stopAndResume(int) {
  const int savedErrno = errno;
  restoreTerminal();
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &defaultAction, &ours);
  raise(SIGTSTP);
  sigset_t stop;
  sigset_t previous;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, &previous);
  // Continued (or the stop was discarded). SIGTSTP is blocked again while the handler is put back,
  // so that another ^Z now waits until this handler has returned.
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  resumeSingleKeys();
  errno = savedErrno;
}

// A job that was stopped, continued in the background (`bg`) and is now brought into the
// foreground (`fg`) is sent SIGCONT once more; only now may it take the terminal back.
void resumeOnContinue(int) {
  const int savedErrno = errno;
  resumeSingleKeys();
  errno = savedErrno;
}

// Stop and continue, and the handler for each. Unlike the ending signals these let the run go on,
// so their handlers stay installed and restart interrupted calls (SA_RESTART): a write of the
// output or of the progress line must not fail because the user pressed ^Z. Each blocks the
// other while it runs, so that they never interleave on the terminal.
struct JobControlSignal {
  int number;
  void (*handler)(int);
  int other;
};
constexpr JobControlSignal kJobControlSignals[] = {{SIGTSTP, stopAndResume, SIGCONT},
                                                   {SIGCONT, resumeOnContinue, SIGTSTP}};

// A signal whose action is the default one; an ignored signal (nohup, a background job of a
// non-interactive shell) must stay ignored, and a handler someone else set keeps its say.
bool atDefaultAction(int signalNumber) {
  struct sigaction previous {};
  if (sigaction(signalNumber, nullptr, &previous) != 0) return false;
  return (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_DFL;
}

// A byte is waiting on standard input right now.
bool byteWaiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0;
}

// One byte of standard input, or -1.
int readByte() {
  unsigned char byte = 0;
  return read(STDIN_FILENO, &byte, 1) == 1 ? byte : -1;
}

void setDefaultAction(int signalNumber) {
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(signalNumber, &defaultAction, nullptr);
}

}  // namespace

ConsoleKeyInput::ConsoleKeyInput() {
  const int flags = fcntl(STDIN_FILENO, F_GETFL);
  // Only a terminal gives keys: a pipe or a file on standard input belongs to someone else.
  if (flags == -1 || (flags & O_ACCMODE) == O_WRONLY || isatty(STDIN_FILENO) != 1) return;
  terminal_ = true;
  if (terminalOwed != 0 || !inForeground()) return;
  termios current{};
  if (tcgetattr(STDIN_FILENO, &current) != 0) return;
  termios singleKeys = current;
  singleKeys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  singleKeys.c_cc[VMIN] = 1;
  singleKeys.c_cc[VTIME] = 0;
  savedTerminal = current;
  singleKeyTerminal = singleKeys;

  cleanupHandle_ = addFatalSignalCleanup(restoreTerminal);
  for (size_t i = 0; i < std::size(kJobControlSignals); ++i) {
    const JobControlSignal& jobControl = kJobControlSignals[i];
    if (!atDefaultAction(jobControl.number)) continue;
    struct sigaction handling {};
    handling.sa_handler = jobControl.handler;
    sigemptyset(&handling.sa_mask);
    sigaddset(&handling.sa_mask, jobControl.other);
    handling.sa_flags = SA_RESTART;
    if (sigaction(jobControl.number, &handling, nullptr) == 0) installedJobControl_ |= 1u << i;
  }

  // Owed before the change, so that a signal arriving in between still puts the settings back.
  terminalOwed = 1;
  singleKeysWanted = 1;
  if (setTerminal(singleKeys) == 0) {
    changedTerminal_ = true;
  } else {
    singleKeysWanted = 0;
    terminalOwed = 0;
  }
}

ConsoleKeyInput::~ConsoleKeyInput() {
  if (changedTerminal_) {
    // Not wanted any more first, so that a continue from now on leaves the terminal as it is.
    singleKeysWanted = 0;
    restoreTerminal();
  }
  // The handlers go only after the terminal is back: a ^Z until then still gets it restored.
  if (cleanupHandle_ >= 0) removeFatalSignalCleanup(cleanupHandle_);
  for (size_t i = 0; i < std::size(kJobControlSignals); ++i) {
    if ((installedJobControl_ & (1u << i)) != 0) setDefaultAction(kJobControlSignals[i].number);
  }
}

int ConsoleKeyInput::pollKey() {
  // Reading a terminal from the background would stop the job with SIGTTIN.
  if (!terminal_ || !inForeground() || !byteWaiting()) return -1;
  const int key = readByte();
  if (key == kEscapeKey && skipEscapeSequence()) return kEscapeSequenceKey;
  return key;
}

bool ConsoleKeyInput::skipEscapeSequence() {
  // A terminal sends the bytes of a key's sequence together, so they are waiting already; an ESC
  // with nothing behind it is the key itself.
  if (!byteWaiting()) return false;
  const int next = readByte();
  // ESC ESC is the key pressed twice before a check: it stops the run as one ESC does.
  if (next < 0 || next == kEscapeKey) return false;
  if (next == '[') {
    // Control sequence: parameter and intermediate bytes up to a final byte 0x40 to 0x7E.
    while (byteWaiting()) {
      const int byte = readByte();
      if (byte < 0 || (byte >= 0x40 && byte <= 0x7E)) break;
    }
  } else if (next == 'O') {
    // Single shift: one byte (F1 to F4, the keypad).
    if (byteWaiting()) readByte();
  }
  // Any other byte is ESC held with a key (Alt): the two are one key as well.
  return true;
}
