#include "app/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/pseudo_terminal.h"
#include "testing/run_program.h"
#include "testing/stdin_replaced.h"

namespace {

std::vector<int> pollTimes(KeyInput& keys, int times) {
  std::vector<int> got;
  for (int i = 0; i < times; ++i) got.push_back(keys.pollKey());
  return got;
}

// Standard input that is not a terminal may hold what another program reads next (the list of a
// `while read` loop): none of its bytes is ever taken, ESC included.
TEST(ConsoleKeyInput, PipesAndFilesAreNeverRead) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    StdinReplaced replaced(fds[0]);
    ASSERT_EQ(write(fds[1], "a\033", 2), 2);
    ConsoleKeyInput keys;
    EXPECT_EQ(pollTimes(keys, 3), (std::vector<int>{-1, -1, -1}));
  }
  close(fds[1]);
  char left[4] = {};
  EXPECT_EQ(read(fds[0], left, sizeof left), 2);
  EXPECT_EQ(std::string(left, 2), "a\033");
  close(fds[0]);

  TempDir directory;
  writeFileBytes(directory.file("keys"), std::string("\033x", 2));
  const int fd = open(directory.file("keys").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  {
    StdinReplaced replaced(fd);
    ConsoleKeyInput keys;
    EXPECT_EQ(pollTimes(keys, 3), (std::vector<int>{-1, -1, -1}));
  }
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 0);
  close(fd);
}

TEST(ConsoleKeyInput, NullClosedOrWriteOnlyStdinGivesNoKeys) {
  TempDir directory;
  const struct {
    const char* name;
    std::string path;
    int flags;
  } cases[] = {
      {"/dev/null", "/dev/null", O_RDONLY},
      {"closed", "", 0},
      {"write-only file", directory.file("out"), O_WRONLY | O_CREAT},
  };
  for (const auto& c : cases) {
    const int fd = c.path.empty() ? -1 : open(c.path.c_str(), c.flags, 0600);
    StdinReplaced replaced(fd);
    if (fd >= 0) close(fd);
    ConsoleKeyInput keys;
    EXPECT_EQ(pollTimes(keys, 3), (std::vector<int>{-1, -1, -1})) << c.name;
  }
}

// Terminal tests run in a child process that has a pseudo-terminal as its controlling terminal
// and standard input, so that the test program's own terminal is never touched.
class TerminalKeyInput : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(terminal.readyAsLineTerminal()); }

  // In the child: a new session whose controlling terminal and standard input are the slave.
  void becomeTerminalOwner() const {
    if (!terminal.becomeControllingTerminal() || dup2(terminal.slave(), STDIN_FILENO) < 0) {
      _exit(90);
    }
  }

  // Runs `body` in a child; returns its wait status.
  template <typename Body>
  int inChild(Body body) const {
    const pid_t pid = fork();
    if (pid == 0) {
      body();
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {  // a stop that should not have been: fail rather than hang
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    return status;
  }

  // In the session leader, as a shell with job control starts a job: forks `body` into a process
  // group of its own and makes that group the terminal's foreground before `body` runs. Unlike
  // the leader's own group, the job's is not orphaned (its parent is in another group of the same
  // session), so a stop signal really stops it. Returns the job's process id.
  template <typename Body>
  pid_t startForegroundJob(Body body) const {
    int started[2];
    if (pipe(started) != 0) _exit(91);
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      char go = 0;
      if (read(started[0], &go, 1) != 1) _exit(92);
      body();
      _exit(0);
    }
    setpgid(job, job);  // on both sides, so that the group exists whichever runs first
    if (!terminal.giveForeground(job) || write(started[1], "g", 1) != 1) {
      kill(job, SIGKILL);
      _exit(93);
    }
    close(started[0]);
    close(started[1]);
    return job;
  }

  // In the leader: waits for the job to stop. Should it end instead, or stop for another signal,
  // the leader ends with the job's exit code (or 99).
  static void awaitStop(pid_t job) {
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    if (WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP) return;
    kill(job, SIGKILL);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
  }

  // In the leader: waits for the job to end and returns its exit code (98: it did not exit, or it
  // stopped).
  static int awaitEnd(pid_t job) {
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    kill(job, SIGKILL);
    return 98;
  }

  // Polls until a key comes, for up to two seconds.
  static int awaitKey(KeyInput& keys) {
    for (int i = 0; i < 200; ++i) {
      const int key = keys.pollKey();
      if (key >= 0) return key;
      poll(nullptr, 0, 10);
    }
    return -1;
  }

  PseudoTerminal terminal;
};

TEST_F(TerminalKeyInput, SingleKeysWithoutEchoWhileAliveThenRestored) {
  const int status = inChild([&] {
    becomeTerminalOwner();
    {
      ConsoleKeyInput keys;
      if (!terminal.readsSingleKeys()) _exit(1);
      // A single ESC, with no line end after it, is a key at once.
      if (write(terminal.master(), "\033", 1) != 1 || awaitKey(keys) != 27) _exit(2);
      if (keys.pollKey() != -1) _exit(3);
    }
    if (!terminal.settingsAsOriginal()) _exit(4);
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(terminal.settingsAsOriginal());
}

// Arrow and function keys send ESC with more bytes right behind it: the whole sequence is one key,
// not ESC, and nothing of it is left for the shell. ESC alone, or twice, is ESC.
TEST_F(TerminalKeyInput, EscapeSequencesAreOneKeyReadWhole) {
  const struct {
    const char* name;
    std::string typed;
    std::vector<int> keys;
  } cases[] = {
      {"ESC", "\033", {27, -1}},
      {"up arrow", "\033[A", {kEscapeSequenceKey, -1}},
      {"F1", "\033OP", {kEscapeSequenceKey, -1}},
      {"F5", "\033[15~", {kEscapeSequenceKey, -1}},
      // '~' is a final byte: the sequence ends there, and the keys typed after it are keys.
      {"Delete, then q", "\033[3~q", {kEscapeSequenceKey, 'q', -1}},
      {"F5, then ESC", "\033[15~\033", {kEscapeSequenceKey, 27, -1}},
      {"shift and right arrow", "\033[1;2C", {kEscapeSequenceKey, -1}},
      {"Alt and x", "\033x", {kEscapeSequenceKey, -1}},
      {"ESC twice", "\033\033", {27, -1}},
      {"a key, then an arrow", "q\033[B", {'q', kEscapeSequenceKey, -1}},
  };
  for (const auto& c : cases) {
    const int status = inChild([&] {
      becomeTerminalOwner();
      ConsoleKeyInput keys;
      if (write(terminal.master(), c.typed.data(), c.typed.size()) !=
          static_cast<ssize_t>(c.typed.size())) {
        _exit(1);
      }
      // Until the first byte arrives; the rest of a write comes with it.
      std::vector<int> got = {awaitKey(keys)};
      for (size_t i = 1; i < c.keys.size(); ++i) got.push_back(keys.pollKey());
      if (got != c.keys) _exit(2);
      int unread = -1;
      if (ioctl(STDIN_FILENO, FIONREAD, &unread) != 0 || unread != 0) _exit(3);
    });
    ASSERT_TRUE(WIFEXITED(status)) << c.name << " " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
    ASSERT_TRUE(terminal.restoreOriginal());
  }
}

TEST_F(TerminalKeyInput, SignalsRestoreTheTerminalAndEndTheProcessAsTheyWould) {
  // Every catchable signal that ends a process, the timers' and the user signals included.
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGRTMIN}) {
    const int status = inChild([&] {
      becomeTerminalOwner();
      signal(signalNumber, SIG_DFL);  // as a program starts, whatever the test program set
      ConsoleKeyInput keys;
      if (!terminal.readsSingleKeys()) _exit(1);
      const rlimit noCore{0, 0};  // SIGQUIT and SIGXFSZ would leave a core file
      setrlimit(RLIMIT_CORE, &noCore);
      raise(signalNumber);
      _exit(2);  // not reached: the signal ends the process
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signalNumber << ", status " << status;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_TRUE(terminal.settingsAsOriginal()) << "signal " << signalNumber;
    ASSERT_TRUE(terminal.restoreOriginal());
  }
}

TEST_F(TerminalKeyInput, IgnoredSignalStaysIgnored) {
  const int status = inChild([&] {
    becomeTerminalOwner();
    signal(SIGINT, SIG_IGN);
    {
      ConsoleKeyInput keys;
      raise(SIGINT);
    }
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    if (now.sa_handler != SIG_IGN) _exit(1);
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(terminal.settingsAsOriginal());
}

TEST_F(TerminalKeyInput, BackgroundJobLeavesTheTerminalAloneAndNeverStops) {
  const int status = inChild([&] {
    becomeTerminalOwner();
    // A whole line is waiting, readable even in canonical mode; reading it from the background
    // would stop the job with SIGTTIN.
    if (write(terminal.master(), "\033\n", 2) != 2) _exit(1);
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);  // a process group other than the terminal's foreground one
      {
        ConsoleKeyInput keys;
        if (!terminal.settingsAsOriginal()) _exit(2);
        poll(nullptr, 0, 50);
        if (keys.pollKey() != -1) _exit(3);
      }
      if (!terminal.settingsAsOriginal()) _exit(4);
      _exit(0);
    }
    int jobStatus = 0;
    waitpid(job, &jobStatus, WUNTRACED);
    if (WIFSTOPPED(jobStatus)) {
      kill(job, SIGKILL);
      _exit(5);
    }
    _exit(WIFEXITED(jobStatus) ? WEXITSTATUS(jobStatus) : 6);
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(terminal.settingsAsOriginal());
}

TEST_F(TerminalKeyInput, StopGivesTheSettingsBackAndOnlyAForegroundContinueTakesThemAgain) {
  const int status = inChild([&] {
    becomeTerminalOwner();
    int inBackground[2];  // job to leader: continued in the background and checked
    int broughtBack[2];   // leader to job: given the foreground and continued once more
    if (pipe(inBackground) != 0 || pipe(broughtBack) != 0) _exit(90);
    const pid_t job = startForegroundJob([&] {
      close(inBackground[0]);
      close(broughtBack[1]);
      signal(SIGTSTP, SIG_DFL);  // as a program starts, whatever the test program set
      signal(SIGCONT, SIG_DFL);
      {
        ConsoleKeyInput keys;
        if (!terminal.readsSingleKeys()) _exit(1);
        raise(SIGTSTP);  // ^Z, then `fg`
        if (!terminal.readsSingleKeys()) _exit(2);
        raise(SIGTSTP);  // ^Z, then `bg`: the shell keeps the terminal
        if (!terminal.settingsAsOriginal()) _exit(3);
        char fg = 0;
        if (write(inBackground[1], "b", 1) != 1 || read(broughtBack[0], &fg, 1) != 1) _exit(4);
        // `fg`: SIGCONT was handled before the byte could be read.
        if (!terminal.readsSingleKeys()) _exit(5);
        if (write(terminal.master(), "\033", 1) != 1 || awaitKey(keys) != 27) _exit(6);
      }
      if (!terminal.settingsAsOriginal()) _exit(7);
    });
    // Only the job writes the one pipe and reads the other, so that a job that has ended early
    // ends the leader's wait for its byte.
    close(inBackground[1]);
    close(broughtBack[0]);
    const auto fail = [job](int code) {
      kill(job, SIGKILL);
      _exit(code);
    };
    awaitStop(job);
    // While the job is stopped the shell has echo and line editing.
    if (!terminal.settingsAsOriginal()) fail(20);
    kill(job, SIGCONT);
    awaitStop(job);
    if (!terminal.settingsAsOriginal()) fail(21);
    if (!terminal.giveForeground(getpgrp())) fail(22);
    kill(job, SIGCONT);
    char checked = 0;
    if (read(inBackground[0], &checked, 1) != 1) _exit(awaitEnd(job));
    if (!terminal.giveForeground(job)) fail(24);
    kill(job, SIGCONT);
    if (write(broughtBack[1], "f", 1) != 1) fail(25);
    _exit(awaitEnd(job));
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(terminal.settingsAsOriginal());
}

TEST_F(TerminalKeyInput, DiscardedStopOfAnOrphanedGroupKeepsSingleKeysAndTheRunGoingOn) {
  const int status = inChild([&] {
    // A session leader's own process group is orphaned: the kernel discards its stop signals.
    becomeTerminalOwner();
    signal(SIGTSTP, SIG_DFL);
    signal(SIGCONT, SIG_DFL);
    {
      ConsoleKeyInput keys;
      raise(SIGTSTP);
      if (!terminal.readsSingleKeys()) _exit(1);
      struct sigaction stopAction {};  // back in place for the next ^Z
      if (sigaction(SIGTSTP, nullptr, &stopAction) != 0 || stopAction.sa_handler == SIG_DFL) {
        _exit(2);
      }
      if (write(terminal.master(), "\033", 1) != 1 || awaitKey(keys) != 27) _exit(3);
    }
    if (!terminal.settingsAsOriginal()) _exit(4);
    for (const int signalNumber : {SIGTSTP, SIGCONT}) {
      struct sigaction now {};
      sigaction(signalNumber, nullptr, &now);
      if (now.sa_handler != SIG_DFL) _exit(5);
    }
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(terminal.settingsAsOriginal());
}

// Reached by the signal handler of the next test.
volatile sig_atomic_t foreignHandlerCalls = 0;
void foreignHandler(int) { foreignHandlerCalls = foreignHandlerCalls + 1; }

TEST_F(TerminalKeyInput, IgnoredOrForeignStopAndContinueHandlingIsLeftAlone) {
  const struct {
    const char* name;
    int signalNumber;
    void (*action)(int);
  } cases[] = {
      {"SIGTSTP ignored", SIGTSTP, SIG_IGN},
      {"SIGCONT ignored", SIGCONT, SIG_IGN},
      {"SIGTSTP handled elsewhere", SIGTSTP, foreignHandler},
  };
  for (const auto& c : cases) {
    const int status = inChild([&] {
      becomeTerminalOwner();
      signal(c.signalNumber, c.action);
      {
        ConsoleKeyInput keys;
        raise(c.signalNumber);
        if (!terminal.readsSingleKeys()) _exit(1);
      }
      if (signal(c.signalNumber, SIG_DFL) != c.action) _exit(2);
      if (c.action == foreignHandler && foreignHandlerCalls != 1) _exit(3);
    });
    ASSERT_TRUE(WIFEXITED(status)) << c.name << ": " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
    EXPECT_TRUE(terminal.settingsAsOriginal()) << c.name;
  }
}

}  // namespace
