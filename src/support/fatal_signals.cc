#include "support/fatal_signals.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <iterator>

namespace {

// The signals whose default action ends the process and that a handler can catch.
constexpr int kFixedSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// A handler gets no arguments of ours, so what it runs has to sit at file level. Written only
// while no signal of the list can be delivered halfway through, read by the handler.
constexpr int kMaxCleanups = 4;
std::atomic<SignalCleanup> cleanups[kMaxCleanups];

// Every signal of the list, the real-time ones included (their numbers are known at run time).
template <typename Visit>
void forEachFatalSignal(Visit visit) {
  for (const int signalNumber : kFixedSignals) visit(signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) visit(signalNumber);
}

// Installed with SA_RESETHAND, so that the default action is back when the signal is raised
// again: it stays blocked while the handler runs and ends the process once the handler returns,
// as it would have without us. The other signals of the list are blocked meanwhile, so that no
// cleanup runs twice at the same time.
void cleanUpAndReraise(int signalNumber) {
  const int savedErrno = errno;
  for (int i = kMaxCleanups - 1; i >= 0; --i) {
    const SignalCleanup cleanup = cleanups[i].exchange(nullptr);
    if (cleanup != nullptr) cleanup();
  }
  raise(signalNumber);
  errno = savedErrno;
}

bool anyCleanup() {
  for (const auto& cleanup : cleanups) {
    if (cleanup.load() != nullptr) return true;
  }
  return false;
}

void installHandlers() {
  struct sigaction handling {};
  handling.sa_handler = cleanUpAndReraise;
  sigemptyset(&handling.sa_mask);
  forEachFatalSignal([&](int signalNumber) { sigaddset(&handling.sa_mask, signalNumber); });
  handling.sa_flags = static_cast<int>(SA_RESETHAND);  // an unsigned bit on some systems
  forEachFatalSignal([&](int signalNumber) {
    struct sigaction previous {};
    if (sigaction(signalNumber, nullptr, &previous) != 0) return;
    const bool atDefault = (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_DFL;
    if (atDefault) sigaction(signalNumber, &handling, nullptr);
  });
}

void removeHandlers() {
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  forEachFatalSignal([&](int signalNumber) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == cleanUpAndReraise) {
      sigaction(signalNumber, &defaultAction, nullptr);
    }
  });
}

}  // namespace

int addFatalSignalCleanup(SignalCleanup cleanup) {
  const bool first = !anyCleanup();
  for (int i = 0; i < kMaxCleanups; ++i) {
    SignalCleanup expected = nullptr;
    if (cleanups[i].compare_exchange_strong(expected, cleanup)) {
      if (first) installHandlers();
      return i;
    }
  }
  return -1;
}

void removeFatalSignalCleanup(int handle) {
  if (handle < 0 || handle >= kMaxCleanups) return;
  cleanups[handle].store(nullptr);
  if (!anyCleanup()) removeHandlers();
}
