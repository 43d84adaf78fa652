// Files are never lost: closed standard descriptors, an output that is an input, a run that fails
// or is killed half-way, a size cap, a closed reader of the progress text, and pictures too large
// to make, refused before their pixels are read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/command_line_text.h"
#include "testing/open_files.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"
#include "testing/tga_builder.h"

namespace {

namespace fs = std::filesystem;

// A grey height map 64 x 40 with a raised block; its stereogram is 132 x 42 grey pixels.
std::string heightMap() {
  std::vector<std::vector<uint8_t>> rows(40, std::vector<uint8_t>(64, 10));
  for (size_t y = 10; y < 30; ++y) {
    for (size_t x = 20; x < 44; ++x) rows[y][x] = 200;
  }
  return greyTga(rows);
}

constexpr size_t kPictureBytes = 18 + 132 * 41;

class Files : public testing::Test {
 protected:
  void SetUp() override {
    writeFileBytes(dir.file("in.tga"), heightMap());
    const ProgramResult reference = runProgram({"in.tga", "reference.tga", "/Rand:1"}, dir.path());
    ASSERT_EQ(reference.exitStatus, 0) << reference.err;
    picture = readFileBytes(dir.file("reference.tga"));
    ASSERT_EQ(picture.size(), kPictureBytes);
    fs::remove(dir.file("reference.tga"));
  }

  std::string script(const std::string& text) {
    return runBashScript(dir.path(), STEREOGRAM_BINARY, text);
  }

  TempDir dir;
  std::string picture;  // what `in.tga out.tga /Rand:1` writes
};

// Started with standard output (or all three) closed, the program must not write its console text
// into the picture, which the first file opened would otherwise get as descriptor 1.
TEST_F(Files, ClosedStandardDescriptorsKeepTheConsoleOutOfThePicture) {
  const struct {
    const char* name;
    const char* redirections;
  } cases[] = {
      {"output closed", ">&-"},
      {"input closed", "<&- >/dev/null"},
      {"error closed", "2>&- >/dev/null"},
      {"all three closed", "<&- >&- 2>&-"},
  };
  for (const auto& c : cases) {
    fs::remove(dir.file("out.tga"));
    const std::string status = script(std::string("\"$STEREOGRAM\" in.tga out.tga /Rand:1 ") +
                                      c.redirections + "\necho $?\n");
    EXPECT_EQ(status, "0\n") << c.name;
    EXPECT_TRUE(readFileBytes(dir.file("out.tga")) == picture) << c.name;
  }
}

TEST_F(Files, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  writeFileBytes(dir.file("in3.TGA"), heightMap());
  writeFileBytes(dir.file("pat.tga"), heightMap());
  fs::create_symlink("in.tga", dir.file("link.tga"));
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"in.tga", "in.tga"},
       "ERROR: The output file 'in.tga' is the same file as the height image 'in.tga'.\n"},
      {{"in.tga", "link.tga"},
       "ERROR: The output file 'link.tga' is the same file as the height image 'in.tga'.\n"},
      {{"link.tga", "./in.tga"},
       "ERROR: The output file './in.tga' is the same file as the height image 'link.tga'.\n"},
      {{"in3", "in3"},
       "ERROR: The output file 'in3.TGA' is the same file as the height image 'in3.TGA'.\n"},
      {{"/PatT:pat.tga", "in.tga", "pat.tga"},
       "ERROR: The output file 'pat.tga' is the same file as the pattern image 'pat.tga'.\n"},
      {{"/PatT:pat", "in.tga", "pat.tga"},
       "ERROR: The output file 'pat.tga' is the same file as the pattern image 'pat.tga'.\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = runProgram(c.args, dir.path());
    EXPECT_EQ(result.exitStatus, 1) << describeArgs(c.args);
    EXPECT_EQ(result.err, c.err) << describeArgs(c.args);
    EXPECT_EQ(result.out, expectedBanner("STEREOGRAM")) << describeArgs(c.args);
    EXPECT_EQ(readFileBytes(dir.file("in.tga")), heightMap());
    EXPECT_EQ(readFileBytes(dir.file("in3.TGA")), heightMap());
    EXPECT_EQ(readFileBytes(dir.file("pat.tga")), heightMap());
  }
  EXPECT_EQ(directoryEntries(dir.path()),
            (std::vector<std::string>{"in.tga", "in3.TGA", "link.tga", "pat.tga"}));
}

// A run that fails or is ended by a signal leaves the earlier file of its name as it was, and no
// temporary file beside it.
TEST_F(Files, FailedOrKilledRunsLeaveTheEarlierFileUntouched) {
  writeFileBytes(dir.file("out.tga"), "the earlier picture");
  // The size cap of `ulimit -f`, with SIGXFSZ at its default action as a shell leaves it: the
  // program ignores the signal, so the write fails and is reported.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 18 + 5 * 132;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const ProgramResult capped = runProgram({"in.tga", "out.tga", "/Rand:1"}, dir.path());
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(capped.exitStatus, 1);
  EXPECT_NE(capped.err.find("ERROR: Can't write to output file 'out.tga'.\n"), std::string::npos)
      << capped.err;
  EXPECT_EQ(capped.out.find("finished."), std::string::npos);
  EXPECT_EQ(readFileBytes(dir.file("out.tga")), "the earlier picture");
  EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"in.tga", "out.tga"}));

  // Killed while it writes: a picture large enough to be caught at it, ended once its temporary
  // file is open. The file has no name where the file system allows it, so that not even SIGKILL
  // leaves one.
  std::vector<std::vector<uint8_t>> rows(6000, std::vector<uint8_t>(1000, 7));
  writeFileBytes(dir.file("big.tga"), greyTga(rows));
  std::vector<int> signalNumbers = {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM};
  const int unnamed = open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (unnamed >= 0) {
    close(unnamed);
    signalNumbers.push_back(SIGKILL);
  }
  for (const int signalNumber : signalNumbers) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      execl(STEREOGRAM_BINARY, STEREOGRAM_BINARY, "big.tga", "out.tga", "/Double",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    bool writing = false;
    int status = 0;
    bool ended = false;
    while (!writing && !ended) {
      writing = hasFileOpenIn(pid, dir.path(), "big.tga");
      if (!writing) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        std::this_thread::yield();
      }
    }
    ASSERT_FALSE(ended) << "the run ended before it wrote: " << status;
    kill(pid, signalNumber);
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << signalNumber << " " << status;
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_EQ(readFileBytes(dir.file("out.tga")), "the earlier picture") << signalNumber;
    EXPECT_EQ(directoryEntries(dir.path()),
              (std::vector<std::string>{"big.tga", "in.tga", "out.tga"}))
        << signalNumber;
  }
}

TEST_F(Files, AReplacedFileKeepsItsModeAndANewOneGetsTheDefault) {
  writeFileBytes(dir.file("kept.tga"), "old");
  chmod(dir.file("kept.tga").c_str(), 0604);
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    fs::remove(dir.file("new.tga"));
    const mode_t savedMask = umask(mask);
    const ProgramResult replaced = runProgram({"in.tga", "kept.tga", "/Rand:1"}, dir.path());
    const ProgramResult created = runProgram({"in.tga", "new.tga", "/Rand:1"}, dir.path());
    umask(savedMask);
    ASSERT_EQ(replaced.exitStatus, 0) << replaced.err;
    ASSERT_EQ(created.exitStatus, 0) << created.err;
    EXPECT_TRUE(readFileBytes(dir.file("kept.tga")) == picture);
    EXPECT_EQ(permissionBits(dir.file("kept.tga")), 0604u);
    EXPECT_TRUE(readFileBytes(dir.file("new.tga")) == picture);
    EXPECT_EQ(permissionBits(dir.file("new.tga")), 0666u & ~mask);
  }
}

TEST_F(Files, SymlinksAreFollowedAndStayLinks) {
  fs::create_directory(dir.file("pictures"));
  writeFileBytes(dir.file("pictures/real.tga"), "old");
  fs::create_symlink("pictures/real.tga", dir.file("link.tga"));
  fs::create_symlink("pictures/later.tga", dir.file("dangling.tga"));
  for (const char* name : {"link.tga", "dangling.tga"}) {
    const ProgramResult result = runProgram({"in.tga", name, "/Rand:1"}, dir.path());
    ASSERT_EQ(result.exitStatus, 0) << name << result.err;
    EXPECT_TRUE(fs::is_symlink(dir.file(name))) << name;
  }
  EXPECT_TRUE(readFileBytes(dir.file("pictures/real.tga")) == picture);
  EXPECT_TRUE(readFileBytes(dir.file("pictures/later.tga")) == picture);
  EXPECT_EQ(directoryEntries(dir.file("pictures")),
            (std::vector<std::string>{"later.tga", "real.tga"}));
}

TEST_F(Files, DevicesAndFifosAreWrittenDirectly) {
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::string throughFifo;
  std::thread reader([&] { throughFifo = readFileBytes(dir.file("fifo")); });
  // A FIFO and a device have no extension added, and nothing is created beside them.
  const ProgramResult fifo = runProgram({"in.tga", "fifo", "/Rand:1"}, dir.path());
  // Should the program not have opened the FIFO, the reader would wait for ever: a writer that
  // comes and goes lets it see the end.
  const int unblock = open(dir.file("fifo").c_str(), O_WRONLY | O_NONBLOCK);
  if (unblock >= 0) close(unblock);
  reader.join();
  EXPECT_EQ(fifo.exitStatus, 0) << fifo.err;
  EXPECT_TRUE(throughFifo == picture);
  fs::create_symlink("/dev/null", dir.file("null.tga"));
  const ProgramResult null = runProgram({"in.tga", "null.tga", "/Rand:1"}, dir.path());
  EXPECT_EQ(null.exitStatus, 0) << null.err;
  EXPECT_TRUE(fs::is_symlink(dir.file("null.tga")));
  EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"fifo", "in.tga", "null.tga"}));
}

// `stereogram ... | head -c 100`: nobody reads the progress any more, and the run goes on to the
// end; the picture does not depend on it. A picture that goes into a closed pipe is an error.
// The picture is large, so that the run is still writing when the reader has gone.
TEST_F(Files, AClosedReaderOfTheConsoleDoesNotStopTheRun) {
  std::vector<std::vector<uint8_t>> rows(3000, std::vector<uint8_t>(1000, 7));
  writeFileBytes(dir.file("big.tga"), greyTga(rows));
  ASSERT_EQ(runProgram({"big.tga", "reference.tga", "/Rand:1"}, dir.path()).exitStatus, 0);
  const std::string bigPicture = readFileBytes(dir.file("reference.tga"));
  // Read a little and gone; gone before the program starts.
  for (const char* reader : {"head -c 100 >/dev/null", "{ exec 0<&-; }"}) {
    std::filesystem::remove(dir.file("out.tga"));
    const std::string console =
        script(std::string("\"$STEREOGRAM\" big.tga out.tga /Rand:1 2>err.txt | ") + reader +
               "\necho ${PIPESTATUS[0]}\n");
    EXPECT_EQ(console, "0\n") << reader;
    EXPECT_EQ(readFileBytes(dir.file("err.txt")), "") << reader;
    EXPECT_TRUE(readFileBytes(dir.file("out.tga")) == bigPicture) << reader;

    const std::string piped = script(std::string("\"$STEREOGRAM\" big.tga - 2>err.txt | ") +
                                     reader + "\necho ${PIPESTATUS[0]}\n");
    EXPECT_EQ(piped, "1\n") << reader;
    // The header's write, or a row's: either way the picture is not whole.
    const std::string err = readFileBytes(dir.file("err.txt"));
    EXPECT_TRUE(err.find("ERROR: Can't write to output file '-'.\n") != std::string::npos ||
                err.find("ERROR: Can't write output file '-'.\n") != std::string::npos)
        << reader << err;
  }
}

// A picture that can't be made is refused on what the headers say, before the pixels are read:
// a height map of 65535 x 65535 pixels (4 GiB, here a sparse file) costs no memory, nor does a
// pattern image of 65535 x 4000 (750 MiB, which a run may hold).
TEST_F(Files, SizeRefusalsComeBeforeThePixelsAreRead) {
  const auto hugeFile = [&](const std::string& name, uint8_t type, uint8_t depth, uint16_t height) {
    TgaLayout layout;
    layout.imageType = type;
    layout.pixelDepth = depth;
    layout.width = 65535;
    layout.height = height;
    writeFileBytes(dir.file(name), buildTga(layout));
    ASSERT_EQ(truncate(dir.file(name).c_str(), 18 + off_t{65535} * height * (depth / 8)), 0);
  };
  hugeFile("huge.tga", 3, 8, 65535);
  hugeFile("wide.tga", 2, 24, 4000);
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"huge.tga", "out.tga", "/FocP:0"},
       "ERROR: The output would be 65603 pixels wide: at most 65535 are possible (reduce /PSiz: "
       "or leave out /Double).\n"},
      // The pattern image's width becomes the strip's: known from its header as well.
      {{"in.tga", "out.tga", "/PatT:wide.tga", "/Stret:P"},
       "ERROR: The output would be 65599 pixels wide: at most 65535 are possible (reduce /PSiz: "
       "or leave out /Double).\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = runProgram(c.args, dir.path());
    EXPECT_EQ(result.exitStatus, 1) << describeArgs(c.args);
    EXPECT_EQ(result.err, c.err) << describeArgs(c.args);
    EXPECT_EQ(result.out, expectedBanner("STEREOGRAM")) << describeArgs(c.args);
    EXPECT_LT(result.maxRssKb, 64 * 1024) << describeArgs(c.args);
    EXPECT_FALSE(fs::exists(dir.file("out.tga")));
  }
}

}  // namespace
