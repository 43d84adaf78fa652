// The row loop as its users meet it: ESC typed on the terminal stops a run at a progress check,
// and the rows written up to then stay in the file, the rest white; what a pipe holds on standard
// input is never taken for keys; the terminal gets its settings back on every way out; a background
// job runs through without touching it.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "testing/height_run.h"
#include "testing/pseudo_terminal.h"
#include "testing/run_program.h"
#include "testing/tga_builder.h"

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

// Runs the program with `keys` waiting in the pipe that is its standard input: runProgram writes
// input this short into the pipe before the program starts, so the keys are there at the very
// first check.
ProgramResult runWithPipedKeys(const std::vector<std::string>& args, const TempDir& dir,
                               const std::string& keys) {
  return runProgram(args, dir.path(), keys, false);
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

// Standard input that is a pipe is someone else's (a shell loop's list, say): its bytes are no
// keys, ESC included, and the run always finishes.
TEST_F(PipedKeys, PipedBytesNeverStopTheRun) {
  const struct {
    const char* name;
    std::string keys;
  } cases[] = {
      {"ESC alone", "\033"},
      {"another key, then ESC", "x\033"},
      {"letters only", "hello"},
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

// How the program is started: as a foreground or a background job, and with a cap on the size
// of the files it writes (0: none), as `ulimit -f` sets it. A write past the cap ends the
// program with SIGXFSZ, or just fails when that signal is ignored (`trap '' XFSZ`).
struct Start {
  bool background = false;
  rlim_t fileSizeLimit = 0;
  bool ignoreFileSizeSignal = false;
};

// The program on a pseudo-terminal: its standard input, output and error, and its controlling
// terminal. The test keeps the slave side open to read the terminal's settings at any time.
class OnTerminal : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(terminal.readyAsLineTerminal()); }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // Starts the program on the terminal. As a background job it runs in a process group of its
  // own below a session leader that holds the terminal's foreground; that leader exits with the
  // job's status, or 99 when the job was stopped.
  void start(const std::vector<std::string>& args, Start how = {}) {
    std::vector<std::string> argStrings = {STEREOGRAM_BINARY};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid = fork();
    if (pid != 0) return;
    if (!terminal.becomeControllingTerminal() || chdir(dir.path().c_str()) != 0) _exit(126);
    if (how.fileSizeLimit > 0) {
      const rlimit limit{how.fileSizeLimit, how.fileSizeLimit};
      const rlimit noCore{0, 0};  // SIGXFSZ would leave a core file
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || setrlimit(RLIMIT_CORE, &noCore) != 0) _exit(125);
      if (how.ignoreFileSizeSignal && signal(SIGXFSZ, SIG_IGN) == SIG_ERR) _exit(125);
    }
    const auto execProgram = [&] {
      dup2(terminal.slave(), 0);
      dup2(terminal.slave(), 1);
      dup2(terminal.slave(), 2);
      close(terminal.master());
      close(terminal.slave());
      execv(STEREOGRAM_BINARY, argv.data());
      _exit(127);
    };
    if (!how.background) execProgram();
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
    pollfd fd{terminal.master(), POLLIN, 0};
    while (poll(&fd, 1, waitMs) > 0) {
      char buffer[4096];
      const ssize_t got = read(terminal.master(), buffer, sizeof buffer);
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

  PseudoTerminal terminal;
  TempDir dir;
  pid_t pid = -1;
  std::string shown;
};

// Keys typed before the run wait on the terminal; each progress check takes one, and an escape
// sequence (an arrow key) is one key that does not stop the run.
TEST_F(OnTerminal, EscapeStopsAtTheCheckItIsReadAndKeepsTheRowsWritten) {
  writeFileBytes(dir.file("in.tga"), heightImage(kWidth, kHeight));
  // The whole picture, for comparison; /Rand:7 makes every run draw the same dots.
  ASSERT_EQ(runProgram({"in.tga", "full.tga", "/Rand:7"}, dir.path()).exitStatus, 0);
  const std::string fullFile = readFileBytes(dir.file("full.tga"));
  ASSERT_EQ(fullFile.size(), bytesWithPictureRows(kHeight));
  const struct {
    const char* name;
    std::string keys;
    int stoppedAt;  // -1: finished
  } cases[] = {
      {"ESC alone", "\033", 0},
      {"another key, then ESC", "x\033", 8},
      {"ESC behind two keys", "ab\033", 16},
      {"an arrow key, then ESC", "\033[A\033", 8},
      {"function keys only", "\033OP\033[15~", -1},
      {"ESC after the last check", std::string(60, 'k') + "\033", -1},
  };
  for (const auto& c : cases) {
    shown.clear();
    ASSERT_EQ(write(terminal.master(), c.keys.data(), c.keys.size()),
              static_cast<ssize_t>(c.keys.size()));
    start({"in.tga", "out.tga", "/Rand:7"});
    const int status = finish();
    ASSERT_TRUE(WIFEXITED(status)) << c.name << ": " << status << "\n" << shown;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << "\n" << shown;
    const std::string written = readFileBytes(dir.file("out.tga"));
    if (c.stoppedAt < 0) {
      EXPECT_NE(shown.find("finished."), std::string::npos) << c.name << "\n" << shown;
      EXPECT_EQ(written, fullFile) << c.name;
    } else {
      EXPECT_NE(shown.find("abborted in line " + std::to_string(c.stoppedAt) + " of 480."),
                std::string::npos)
          << c.name << "\n"
          << shown;
      EXPECT_EQ(shown.find("finished."), std::string::npos) << c.name;
      // Header, band rows and picture rows 0 to the stopping row, the same bytes as in the
      // finished picture, then white rows up to the height the header announces: a whole file.
      const size_t made = bytesWithPictureRows(c.stoppedAt + 1);
      EXPECT_EQ(written.size(), fullFile.size()) << c.name;
      EXPECT_EQ(written.substr(0, made), fullFile.substr(0, made)) << c.name;
      EXPECT_EQ(written.find_first_not_of('\xFF', made), std::string::npos) << c.name;
    }
    EXPECT_TRUE(terminal.settingsAsOriginal()) << c.name;
    // Nothing of the keys is left for the shell.
    int unread = -1;
    EXPECT_EQ(ioctl(terminal.slave(), FIONREAD, &unread), 0);
    EXPECT_EQ(unread, 0) << c.name;
  }
}

TEST_F(OnTerminal, EscapeTypedOnTheTerminalStopsTheRunAndTheSettingsComeBack) {
  writeFileBytes(dir.file("in.tga"), heightImage(kWidth, kHeight));
  // Typed before the run: a lone ESC with no line end, which only single-key reading sees.
  ASSERT_EQ(write(terminal.master(), "\033", 1), 1);
  start({"in.tga", "out.tga"});
  const int status = finish();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << shown;
  EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
  EXPECT_NE(shown.find("abborted in line 0 of 480."), std::string::npos) << shown;
  // The band and picture row 0, then white rows for the rest.
  const std::string written = readFileBytes(dir.file("out.tga"));
  EXPECT_EQ(written.size(), bytesWithPictureRows(kHeight));
  EXPECT_NE(written.find_first_not_of('\xFF', bytesWithPictureRows(0)), std::string::npos);
  EXPECT_EQ(written.find_first_not_of('\xFF', bytesWithPictureRows(1)), std::string::npos);
  EXPECT_TRUE(terminal.settingsAsOriginal());
}

TEST_F(OnTerminal, InterruptKeyRestoresTheSettingsAndEndsTheRunBySigint) {
  // A large picture, so that the run is still going when the interrupt key arrives.
  writeFileBytes(dir.file("in.tga"), heightImage(1000, 6000));
  start({"in.tga", "out.tga", "/Double"});
  ASSERT_TRUE(readUntil("Calculating, please wait")) << shown;
  EXPECT_TRUE(terminal.readsSingleKeys());
  ASSERT_EQ(write(terminal.master(), "\003", 1), 1);  // ^C: the terminal sends SIGINT
  const int status = finish();
  ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << shown;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(terminal.settingsAsOriginal());
}

// Every catchable signal that ends the run gives the terminal its settings back first, and
// leaves no temporary file and no partial picture behind.
TEST_F(OnTerminal, EveryEndingSignalGivesTheSettingsBack) {
  // A large picture, so that the run is still going when the signal arrives.
  writeFileBytes(dir.file("in.tga"), heightImage(1000, 6000));
  for (const int signalNumber : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGTERM, SIGHUP}) {
    shown.clear();
    start({"in.tga", "out.tga", "/Double"});
    ASSERT_TRUE(readUntil("Calculating, please wait")) << shown;
    EXPECT_TRUE(terminal.readsSingleKeys()) << signalNumber;
    kill(pid, signalNumber);
    const int status = finish();
    ASSERT_TRUE(WIFSIGNALED(status)) << signalNumber << ": " << status << "\n" << shown;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_TRUE(terminal.settingsAsOriginal()) << signalNumber;
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"in.tga"}) << signalNumber;
    ASSERT_TRUE(terminal.restoreOriginal());
  }
}

TEST_F(OnTerminal, FinishedAndFailedRunsGiveTheSettingsBack) {
  // A run that finishes, and runs whose output file reaches a size cap within picture row 100.
  // The program ignores SIGXFSZ itself, so the write of that row fails as on a full disk, with or
  // without the signal ignored by its starter: the ERROR, exit status 1, and the file finished
  // before stays as it was.
  const size_t limit = bytesWithPictureRows(100) + 300;
  const struct {
    const char* name;
    Start how;
    int exitStatus;
    const char* shownText;
    // clang-format off
  } cases[] = {
      {"finished", {}, 0, "finished."},
      {"write failed", {false, limit, true}, 1, "ERROR: Can't write to output file 'out.tga'."},
      {"file size signal", {false, limit, false}, 1,
       "ERROR: Can't write to output file 'out.tga'."},
  };
  // clang-format on
  writeFileBytes(dir.file("in.tga"), heightImage(kWidth, kHeight));
  std::string finished;
  for (const auto& c : cases) {
    shown.clear();
    start({"in.tga", "out.tga", "/Rand:5"}, c.how);
    const int status = finish();
    ASSERT_TRUE(WIFEXITED(status)) << c.name << ": " << status << "\n" << shown;
    EXPECT_EQ(WEXITSTATUS(status), c.exitStatus) << c.name << "\n" << shown;
    EXPECT_NE(shown.find(c.shownText), std::string::npos) << c.name << "\n" << shown;
    const std::string written = readFileBytes(dir.file("out.tga"));
    if (c.how.fileSizeLimit == 0) {
      EXPECT_EQ(written.size(), bytesWithPictureRows(kHeight)) << c.name;
      finished = written;
    } else {
      EXPECT_EQ(shown.find("finished."), std::string::npos) << c.name << "\n" << shown;
      EXPECT_EQ(written, finished) << c.name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2)
        << c.name << ": no temporary file is left";
    EXPECT_TRUE(terminal.settingsAsOriginal()) << c.name;
    ASSERT_TRUE(terminal.restoreOriginal());
  }
}

TEST_F(OnTerminal, BackgroundJobRunsThroughWithoutTouchingTheTerminal) {
  writeFileBytes(dir.file("in.tga"), heightImage(kWidth, kHeight));
  // A whole line waiting: readable even without single-key reading, and reading it from the
  // background would stop the job.
  ASSERT_EQ(write(terminal.master(), "\033\n", 2), 2);
  start({"in.tga", "out.tga"}, {true, 0, false});
  const int status = finish();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << shown;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "99: the job was stopped\n" << shown;
  EXPECT_NE(shown.find("finished."), std::string::npos) << shown;
  EXPECT_EQ(readFileBytes(dir.file("out.tga")).size(), bytesWithPictureRows(kHeight));
  EXPECT_TRUE(terminal.settingsAsOriginal());
}

// /VInc and /Double build the same row at twice the width, from the same draws: /Double writes
// it (twice), /VInc packs each pair of its pixels, rounding down, before anything is written. So
// every pixel of a /VInc picture is the mean of two neighbours in the /Double one, also under
// /CutOff (an even strip width keeps the two windows aligned) and in true colour. This holds
// only when the stages run in their order: the widened strip and depths, the linking, then the
// packing.
TEST(RowLoopEndToEnd, VIncPacksTheRowThatDoubleWrites) {
  std::vector<std::vector<uint8_t>> rows(40, std::vector<uint8_t>(120));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] =
          static_cast<uint8_t>(x > 40 && x < 60 && y > 10 ? 255 : x * 255 / 120);
    }
  }
  const std::vector<std::vector<std::string>> runs = {
      {},
      {"/CutOff"},
      {"/PatT:4", "/CutOff"},
      {"/PPos:1", "/Hidden", "/NoRD"},
  };
  for (const auto& extra : runs) {
    std::string what;
    for (const auto& option : extra) what += option + " ";
    std::vector<std::string> common = {"/Rand:9", "/FocP:0"};
    common.insert(common.end(), extra.begin(), extra.end());
    std::vector<std::string> vinc = common;
    vinc.push_back("/VInc");
    std::vector<std::string> twice = common;
    twice.push_back("/Double");
    const HeightRun packed = runOnHeightImage(greyTga(rows), vinc);
    const HeightRun doubled = runOnHeightImage(greyTga(rows), twice);
    ASSERT_EQ(packed.result.exitStatus, 0) << what << packed.result.err;
    ASSERT_EQ(doubled.result.exitStatus, 0) << what << doubled.result.err;
    ASSERT_TRUE(packed.image.valid && doubled.image.valid) << what;
    ASSERT_EQ(doubled.image.width, 2 * packed.image.width) << what;
    ASSERT_EQ(doubled.image.height, 2 * packed.image.height) << what;
    const int channels = packed.image.pixelDepth / 8;
    ASSERT_EQ(packed.image.data.size(),
              static_cast<size_t>(packed.image.width * packed.image.height * channels))
        << what;
    ASSERT_EQ(doubled.image.data.size(), 4 * packed.image.data.size()) << what;
    for (int y = 0; y < packed.image.height; ++y) {
      for (int x = 0; x < packed.image.width; ++x) {
        for (int c = 0; c < channels; ++c) {
          const int mean =
              (doubled.image.byteAt(2 * x, 2 * y, c) + doubled.image.byteAt(2 * x + 1, 2 * y, c)) /
              2;
          ASSERT_EQ(packed.image.byteAt(x, y, c), mean)
              << what << "pixel " << x << " row " << y << " channel " << c;
        }
      }
    }
  }
}

}  // namespace
