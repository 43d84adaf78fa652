/*
 * Runs each scenario in a forked child, which registers cleanups and raises signals, so that
 * handlers and deadly signals stay out of the test process. The parent judges the child by its
 * wait status and by the letters its cleanups wrote into a pipe. A check that fails inside the
 * child ends it with an exit code, which the parent sees as an end without a signal.
 */
#include "support/fatal_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// Where the cleanups of a child process say that they ran: the writing end of a pipe.
int reportFd = -1;
// write is async-signal-safe and unbuffered, so the letter is in the pipe before the signal ends
// the process.
void reportA() { (void)!write(reportFd, "a", 1); }
void reportB() { (void)!write(reportFd, "b", 1); }

struct ChildEnd {
  int status = 0;
  std::string reported;
};

// Runs `body` in a child whose cleanups report through a pipe.
template <typename Body>
ChildEnd inChild(Body body) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    reportFd = fds[1];
    body();
    // Reached only when no signal ended the child; _exit skips the exit handlers and stdio buffers
    // copied from the parent.
    _exit(0);
  }
  // read reports the end of the pipe only once every writing end is closed, so with this one open
  // the loop below would never finish.
  close(fds[1]);
  ChildEnd end;
  char c = 0;
  while (read(fds[0], &c, 1) == 1) end.reported += c;
  close(fds[0]);
  waitpid(pid, &end.status, 0);
  return end;
}

TEST(FatalSignals, CleanupsRunInReverseOrderAndTheSignalStillEndsTheProcess) {
  for (const int signalNumber :
       {SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGHUP, SIGRTMIN + 1}) {
    const ChildEnd end = inChild([&] {
      addFatalSignalCleanup(reportA);
      addFatalSignalCleanup(reportB);
      raise(signalNumber);
    });
    ASSERT_TRUE(WIFSIGNALED(end.status)) << signalNumber << " " << end.status;
    EXPECT_EQ(WTERMSIG(end.status), signalNumber);
    EXPECT_EQ(end.reported, "ba") << signalNumber;
  }
}

TEST(FatalSignals, RemovedCleanupsDoNotRunAndTheLastOneGivesTheDefaultBack) {
  const ChildEnd end = inChild([] {
    const int a = addFatalSignalCleanup(reportA);
    const int b = addFatalSignalCleanup(reportB);
    removeFatalSignalCleanup(b);
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    if (now.sa_handler == SIG_DFL) _exit(3);  // still handled while one cleanup remains
    removeFatalSignalCleanup(a);
    sigaction(SIGINT, nullptr, &now);
    if (now.sa_handler != SIG_DFL) _exit(4);
    raise(SIGINT);
  });
  ASSERT_TRUE(WIFSIGNALED(end.status)) << end.status;
  EXPECT_EQ(WTERMSIG(end.status), SIGINT);
  EXPECT_EQ(end.reported, "");
}

TEST(FatalSignals, IgnoredAndForeignHandlersAreLeftAlone) {
  const ChildEnd end = inChild([] {
    signal(SIGUSR1, SIG_IGN);
    signal(SIGUSR2, [](int) { reportB(); });
    addFatalSignalCleanup(reportA);
    raise(SIGUSR1);  // ignored: nothing happens
    raise(SIGUSR2);  // the foreign handler runs, not the cleanup
    (void)!write(reportFd, "-", 1);
    raise(SIGTERM);
  });
  ASSERT_TRUE(WIFSIGNALED(end.status)) << end.status;
  EXPECT_EQ(WTERMSIG(end.status), SIGTERM);
  // SIGUSR2 gives b, the direct write the dash, and SIGTERM, still at its default when reportA was
  // added, gives a.
  EXPECT_EQ(end.reported, "b-a");
}

}  // namespace
