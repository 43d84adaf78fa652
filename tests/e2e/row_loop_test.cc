// The row loop as its users meet it: ESC stops a run at a progress check, whether the key comes
// through a pipe or from the terminal; the rows written up to then stay in the file; the terminal
// gets its settings back on every way out; a background job runs through without touching it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tga_builder.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kOutWidth = kWidth + 68;  // grey output: one byte per pixel
constexpr int kBandRows = kHeight / 30;
constexpr size_t kHeaderBytes = 18;

std::string heightImage(int width, int height) {
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height),
                                         std::vector<uint8_t>(static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] =
          static_cast<uint8_t>(((x / 40 + y / 40) % 2) * 120 + y % 7);
    }
  }
  return greyTga(rows);
}

size_t bytesWithPictureRows(int rows) {
  return kHeaderBytes + static_cast<size_t>(kBandRows + rows) * kOutWidth;
}

// Runs the program with `keys` already waiting in the pipe that is its standard input, with the
// writing end closed, so that the keys are there at the very first check. Standard output and
// standard error go to files.
ProgramResult runWithPipedKeys(const std::vector<std::string>& args, const TempDir& dir,
                               const std::string& keys) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  if (write(fds[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return {};
  close(fds[1]);
  const std::string outPath = dir.file("stdout.txt");
  const std::string errPath = dir.file("stderr.txt");
  std::vector<std::string> argStrings = {STEREOGRAM_BINARY};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(fds[0], 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(dir.path().c_str()) != 0) {
      _exit(127);
    }
    execv(STEREOGRAM_BINARY, argv.data());
    _exit(127);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramResult result;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFileBytes(outPath);
  result.err = readFileBytes(errPath);
  return result;
}

class PipedKeys : public testing::Test {
 protected:
  void SetUp() override {
    writeFileBytes(dir.file("in.tga"), heightImage(kWidth, kHeight));
    // The whole picture, for comparison; /Rand:7 makes every run draw the same dots.
    const ProgramResult full = runProgram({"in.tga", "full.tga", "/Rand:7"}, dir.path());
    ASSERT_EQ(full.exitStatus, 0) << full.err;
    fullFile = readFileBytes(dir.file("full.tga"));
    ASSERT_EQ(fullFile.size(), bytesWithPictureRows(kHeight));
  }

  TempDir dir;
  std::string fullFile;
};

const std::string kStart =
    "Calculating, please wait - press ESC to abbort...\n"
    "0% ]................:................:................:................[ 100%\r0% ]";

TEST_F(PipedKeys, EscapeStopsAtTheCheckItIsReadAndKeepsTheRowsWritten) {
  const struct {
    const char* name;
    std::string keys;
    int stoppedAt;
  } cases[] = {
      {"ESC alone", "\033", 0},
      {"another key, then ESC", "x\033", 8},
      {"ESC behind two keys", "ab\033c", 16},
  };
  for (const auto& c : cases) {
    const ProgramResult result = runWithPipedKeys({"in.tga", "out.tga", "/Rand:7"}, dir, c.keys);
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    EXPECT_EQ(result.err, "abborted in line " + std::to_string(c.stoppedAt) + " of 480.\n")
        << c.name;
    EXPECT_NE(result.out.find(kStart), std::string::npos) << c.name;
    EXPECT_EQ(result.out.find("finished."), std::string::npos) << c.name;
    EXPECT_EQ(result.out.back(), '\n') << c.name;
    // Header (announcing the whole picture), band rows and picture rows 0 to the stopping row,
    // the same bytes as in the finished picture.
    const std::string written = readFileBytes(dir.file("out.tga"));
    EXPECT_EQ(written, fullFile.substr(0, bytesWithPictureRows(c.stoppedAt + 1))) << c.name;
  }
}

TEST_F(PipedKeys, KeysWithoutEscapeOrEscapeAfterTheLastCheckFinish) {
  // 60 checks (rows 0 to 472) read the 60 letters; the ESC meets the final bar update, which
  // drops it.
  const struct {
    const char* name;
    std::string keys;
  } cases[] = {
      {"letters only", "hello"},
      {"ESC after the last check", std::string(60, 'k') + "\033"},
      {"empty pipe", ""},
  };
  for (const auto& c : cases) {
    const ProgramResult result = runWithPipedKeys({"in.tga", "out.tga", "/Rand:7"}, dir, c.keys);
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_NE(result.out.find("\rfinished." + std::string(70, ' ') + "\n"), std::string::npos)
        << c.name;
    EXPECT_EQ(readFileBytes(dir.file("out.tga")), fullFile) << c.name;
  }
}

// The program on a pseudo-terminal: its standard input, output and error, and its controlling
// terminal. The test keeps the slave side open to read the terminal's settings at any time.
class OnTerminal : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave, &original), 0);
    ASSERT_NE(original.c_lflag & ICANON, 0u);
    ASSERT_NE(original.c_lflag & ECHO, 0u);
  }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(master);
    close(slave);
  }

  // Starts the program on the terminal. As a background job it runs in a process group of its
  // own below a session leader that holds the terminal's foreground; that leader exits with the
  // job's status, or 99 when the job was stopped.
  void start(const std::vector<std::string>& args, bool background = false) {
    std::vector<std::string> argStrings = {STEREOGRAM_BINARY};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid = fork();
    if (pid != 0) return;
    if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0 || chdir(dir.path().c_str()) != 0) {
      _exit(126);
    }
    const auto execProgram = [&] {
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      close(master);
      close(slave);
      execv(STEREOGRAM_BINARY, argv.data());
      _exit(127);
    };
    if (!background) execProgram();
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      execProgram();
    }
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
      kill(job, SIGKILL);
      _exit(99);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }

  // Adds what the terminal shows within `waitMs` milliseconds to `shown`.
  void readShown(int waitMs) {
    pollfd fd{master, POLLIN, 0};
    while (poll(&fd, 1, waitMs) > 0) {
      char buffer[4096];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) return;
      shown.append(buffer, static_cast<size_t>(got));
      waitMs = 0;
    }
  }

  // Whether the program has ended, leaving it to be waited for.
  bool hasEnded() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid != 0;
  }

  // Reads what the terminal shows until `text` appears (true), or the program has ended or two
  // minutes have passed (false).
  bool readUntil(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (shown.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      readShown(10);
      if (shown.find(text) == std::string::npos && hasEnded()) {
        readShown(0);
        return shown.find(text) != std::string::npos;
      }
    }
    return true;
  }

  // Waits for the program, reading the terminal meanwhile, so that its output never blocks it;
  // returns its wait status.
  int finish() {
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) readShown(10);
    pid = -1;
    readShown(0);
    return status;
  }

  bool settingsAsOriginal() const {
    termios now{};
    if (tcgetattr(slave, &now) != 0) return false;
    return now.c_lflag == original.c_lflag && now.c_iflag == original.c_iflag &&
           now.c_oflag == original.c_oflag && now.c_cc[VMIN] == original.c_cc[VMIN] &&
           now.c_cc[VTIME] == original.c_cc[VTIME];
  }

  TempDir dir;
  int master = -1;
  int slave = -1;
  termios original{};
  pid_t pid = -1;
  std::string shown;
};

TEST_F(OnTerminal, EscapeTypedOnTheTerminalStopsTheRunAndTheSettingsComeBack) {
  writeFileBytes(dir.file("in.tga"), heightImage(kWidth, kHeight));
  // Typed before the run: a lone ESC with no line end, which only single-key reading sees.
  ASSERT_EQ(write(master, "\033", 1), 1);
  start({"in.tga", "out.tga"});
  const int status = finish();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << shown;
  EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
  EXPECT_NE(shown.find("abborted in line 0 of 480."), std::string::npos) << shown;
  EXPECT_EQ(readFileBytes(dir.file("out.tga")).size(), bytesWithPictureRows(1));
  EXPECT_TRUE(settingsAsOriginal());
}

TEST_F(OnTerminal, InterruptKeyRestoresTheSettingsAndEndsTheRunBySigint) {
  // A large picture, so that the run is still going when the interrupt key arrives.
  writeFileBytes(dir.file("in.tga"), heightImage(1000, 6000));
  start({"in.tga", "out.tga", "/Double"});
  ASSERT_TRUE(readUntil("Calculating, please wait")) << shown;
  termios during{};
  ASSERT_EQ(tcgetattr(slave, &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  ASSERT_EQ(write(master, "\003", 1), 1);  // ^C: the terminal sends SIGINT
  const int status = finish();
  ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << shown;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(settingsAsOriginal());
}

TEST_F(OnTerminal, BackgroundJobRunsThroughWithoutTouchingTheTerminal) {
  writeFileBytes(dir.file("in.tga"), heightImage(kWidth, kHeight));
  // A whole line waiting: readable even without single-key reading, and reading it from the
  // background would stop the job.
  ASSERT_EQ(write(master, "\033\n", 2), 2);
  start({"in.tga", "out.tga"}, true);
  const int status = finish();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << shown;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "99: the job was stopped\n" << shown;
  EXPECT_NE(shown.find("finished."), std::string::npos) << shown;
  EXPECT_EQ(readFileBytes(dir.file("out.tga")).size(), bytesWithPictureRows(kHeight));
  EXPECT_TRUE(settingsAsOriginal());
}

}  // namespace
