#include "engine/keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <iterator>

namespace {

// Besides the keyboard's and the session's signals, those that end a run which simply goes on
// writing: SIGPIPE when standard output is piped into a program that has ended (`... | head`),
// SIGXFSZ when the output file reaches the size cap of `ulimit -f`. Neither may leave the terminal
// without echo.
constexpr int kRestoreSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

// The terminal settings to return to, and whether they are owed. A signal handler gets no
// arguments of ours, so what it restores has to sit at file level; it is written only while no
// restoring handler is installed and read by the handler and the destructor.
termios savedTerminal{};
volatile sig_atomic_t terminalOwed = 0;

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

// Installed with SA_RESETHAND, so the default action is back in place; the signal stays blocked
// while the handler runs and is raised again, which ends the process once the handler returns,
// exactly as the signal would have without us.
void restoreAndReraise(int signalNumber) {
  const int savedErrno = errno;
  restoreTerminal();
  raise(signalNumber);
  errno = savedErrno;
}

}  // namespace

ConsoleKeyInput::ConsoleKeyInput() {
  const int flags = fcntl(STDIN_FILENO, F_GETFL);
  if (flags == -1 || (flags & O_ACCMODE) == O_WRONLY) {
    exhausted_ = true;  // closed, or a descriptor that cannot be read
    return;
  }
  terminal_ = isatty(STDIN_FILENO) == 1;
  if (!terminal_ || terminalOwed != 0 || !inForeground()) return;
  termios current{};
  if (tcgetattr(STDIN_FILENO, &current) != 0) return;
  savedTerminal = current;

  for (size_t i = 0; i < std::size(kRestoreSignals); ++i) {
    struct sigaction previous {};
    if (sigaction(kRestoreSignals[i], nullptr, &previous) != 0) continue;
    // An ignored signal (nohup, a background job of a non-interactive shell) must stay ignored,
    // and a handler someone else set keeps its say.
    if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) continue;
    struct sigaction restoring {};
    restoring.sa_handler = restoreAndReraise;
    sigemptyset(&restoring.sa_mask);
    restoring.sa_flags = SA_RESETHAND;
    if (sigaction(kRestoreSignals[i], &restoring, nullptr) == 0) installedHandlers_ |= 1u << i;
  }

  termios singleKeys = current;
  singleKeys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  singleKeys.c_cc[VMIN] = 1;
  singleKeys.c_cc[VTIME] = 0;
  // Owed before the change, so that a signal arriving in between still puts the settings back.
  terminalOwed = 1;
  if (setTerminal(singleKeys) == 0) {
    changedTerminal_ = true;
  } else {
    terminalOwed = 0;
  }
}

ConsoleKeyInput::~ConsoleKeyInput() {
  if (changedTerminal_) restoreTerminal();
  for (size_t i = 0; i < std::size(kRestoreSignals); ++i) {
    if ((installedHandlers_ & (1u << i)) == 0) continue;
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(kRestoreSignals[i], &defaultAction, nullptr);
  }
}

int ConsoleKeyInput::pollKey() {
  if (exhausted_) return -1;
  // Reading a terminal from the background would stop the job with SIGTTIN.
  if (terminal_ && !inForeground()) return -1;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0) return -1;  // nothing waiting, or interrupted
  if ((input.revents & POLLNVAL) != 0) {
    exhausted_ = true;
    return -1;
  }
  if ((input.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return -1;
  unsigned char key = 0;
  const ssize_t got = read(STDIN_FILENO, &key, 1);
  if (got == 1) return key;
  // End of a pipe or file, or a read error; a terminal's end-of-file (^D) is no reason to stop.
  if ((got == 0 && !terminal_) || (got < 0 && errno != EINTR && errno != EAGAIN)) {
    exhausted_ = true;
  }
  return -1;
}
