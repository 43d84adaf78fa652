// Where the picture's file can and can't be written: names as long as the directory takes, a
// symlink loop, a directory that may not be written, a replaced file's owner, and standard output
// closed before the start. (Killed and failed runs are in files_test.cc.)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/command_line_text.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"
#include "testing/tga_builder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSetpriv[] = "/usr/bin/setpriv";

class OutputFiles : public testing::Test {
 protected:
  void SetUp() override {
    // A grey height map 40 x 20 with a raised band; its stereogram is 108 x 22 grey pixels.
    std::vector<std::vector<uint8_t>> rows(20, std::vector<uint8_t>(40, 10));
    for (size_t y = 5; y < 15; ++y) rows[y][20] = 200;
    writeFileBytes(dir.file("in.tga"), greyTga(rows));
    reference = runProgram({"in.tga", "reference.tga", "/Rand:1"}, dir.path());
    ASSERT_EQ(reference.exitStatus, 0) << reference.err;
    picture = readFileBytes(dir.file("reference.tga"));
    ASSERT_GT(picture.size(), 18u);
    fs::remove(dir.file("reference.tga"));
  }

  TempDir dir;
  ProgramResult reference;  // the run `in.tga reference.tga /Rand:1`
  std::string picture;      // the file it writes
};

// Every name the directory takes, up to its limit, can be written; a name without an extension
// gets ".TGA" as any other.
TEST_F(OutputFiles, NamesUpToTheDirectorysLimitAreWritten) {
  const long nameMax = pathconf(dir.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(nameMax, 16);
  const auto limit = static_cast<size_t>(nameMax);
  for (size_t length = limit - 7; length <= limit; ++length) {
    for (const bool extended : {false, true}) {
      const std::string given =
          extended ? std::string(length - 4, 'x') : std::string(length - 4, 'n') + ".tga";
      const std::string written = extended ? given + ".TGA" : given;
      if (written.size() > limit) continue;
      const ProgramResult result = runProgram({"in.tga", given, "/Rand:1"}, dir.path());
      EXPECT_EQ(result.exitStatus, 0) << written.size() << result.err;
      EXPECT_EQ(result.out, reference.out) << written.size();
      EXPECT_EQ(result.err, "") << written.size();
      EXPECT_TRUE(readFileBytes(dir.file(written)) == picture) << written.size();
      EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"in.tga", written}));
      fs::remove(dir.file(written));
    }
  }
}

// A symlink loop is refused with the system's reason before anything is read or written, the
// links left as they are, with or without an extension in the name.
TEST_F(OutputFiles, ASymlinkLoopIsRefusedWithTheSystemsReason) {
  fs::create_symlink("l2.tga", dir.file("l1.tga"));
  fs::create_symlink("l1.tga", dir.file("l2.tga"));
  fs::create_symlink("self", dir.file("self"));
  for (const char* name : {"l1.tga", "self"}) {
    const ProgramResult result = runProgram({"in.tga", name, "/Rand:1"}, dir.path());
    EXPECT_EQ(result.exitStatus, 1) << name;
    EXPECT_EQ(result.out, expectedBanner("STEREOGRAM")) << name;
    EXPECT_EQ(result.err, std::string("ERROR: Can't write output file '") + name +
                              "': Too many levels of symbolic links.\n");
  }
  EXPECT_EQ(fs::read_symlink(dir.file("l1.tga")), "l2.tga");
  EXPECT_EQ(fs::read_symlink(dir.file("l2.tga")), "l1.tga");
  EXPECT_EQ(directoryEntries(dir.path()),
            (std::vector<std::string>{"in.tga", "l1.tga", "l2.tga", "self"}));
}

// In a directory that may not be written, a file that may be is written in place (the same
// inode, nothing beside it); one that may not be is refused as before. Root may write any
// directory, so root runs the program as the user nobody.
TEST_F(OutputFiles, AWritableFileInADirectoryThatMayNotBeWrittenIsWrittenInPlace) {
  const bool asNobody = geteuid() == 0;
  if (asNobody && access(kSetpriv, X_OK) != 0) GTEST_SKIP() << "no setpriv to run as nobody";
  const auto run = [&](const std::string& output) {
    if (!asNobody) return runProgram({"in.tga", output, "/Rand:1"}, dir.path());
    return runBinary(kSetpriv,
                     {"--reuid=65534", "--regid=65534", "--clear-groups", STEREOGRAM_BINARY,
                      "in.tga", output, "/Rand:1"},
                     dir.path(), "", true, kSetpriv);
  };
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  fs::create_directory(dir.file("locked"));
  writeFileBytes(dir.file("locked/open.tga"), "the earlier picture");
  writeFileBytes(dir.file("locked/closed.tga"), "the earlier picture");
  ASSERT_EQ(chmod(dir.file("locked/open.tga").c_str(), 0646), 0);
  ASSERT_EQ(chmod(dir.file("locked/closed.tga").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir.file("locked").c_str(), 0555), 0);
  struct stat before {};
  ASSERT_EQ(stat(dir.file("locked/open.tga").c_str(), &before), 0);

  const ProgramResult open = run("locked/open.tga");
  EXPECT_EQ(open.exitStatus, 0) << open.err;
  EXPECT_EQ(open.out, reference.out);
  EXPECT_EQ(open.err, "");
  struct stat after {};
  ASSERT_EQ(stat(dir.file("locked/open.tga").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0646u);
  EXPECT_TRUE(readFileBytes(dir.file("locked/open.tga")) == picture);

  const ProgramResult closed = run("locked/closed.tga");
  EXPECT_EQ(closed.exitStatus, 1);
  EXPECT_EQ(closed.err, "ERROR: Can't write output file 'locked/closed.tga'.\n");
  EXPECT_EQ(readFileBytes(dir.file("locked/closed.tga")), "the earlier picture");
  EXPECT_EQ(directoryEntries(dir.file("locked")),
            (std::vector<std::string>{"closed.tga", "open.tga"}));
  chmod(dir.file("locked").c_str(), 0755);
}

// Root may give the new file another owner: the replaced file's owner and group stay, and its
// mode with them.
TEST_F(OutputFiles, AReplacedFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  writeFileBytes(dir.file("out.tga"), "the earlier picture");
  ASSERT_EQ(chown(dir.file("out.tga").c_str(), 4321, 8765), 0);
  ASSERT_EQ(chmod(dir.file("out.tga").c_str(), 0640), 0);
  const ProgramResult result = runProgram({"in.tga", "out.tga", "/Rand:1"}, dir.path());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  struct stat status {};
  ASSERT_EQ(stat(dir.file("out.tga").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 4321u);
  EXPECT_EQ(status.st_gid, 8765u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_TRUE(readFileBytes(dir.file("out.tga")) == picture);
}

// A picture for standard output, which is closed: it would go to the /dev/null that stands in
// for it. A picture for a file is made as ever, its console text going to /dev/null.
TEST_F(OutputFiles, APictureForAClosedStandardOutputIsRefused) {
  for (const char* output : {"-", "/dev/stdout"}) {
    const std::string status = runBashScript(
        dir.path(), STEREOGRAM_BINARY,
        std::string("\"$STEREOGRAM\" in.tga ") + output + " /Rand:1 >&- 2>err.txt\necho $?\n");
    EXPECT_EQ(status, "1\n") << output;
    EXPECT_EQ(readFileBytes(dir.file("err.txt")), "ERROR: standard output is closed.\n") << output;
  }
  const std::string status =
      runBashScript(dir.path(), STEREOGRAM_BINARY,
                    "\"$STEREOGRAM\" in.tga out.tga /Rand:1 >&- 2>err.txt\necho $?\n");
  EXPECT_EQ(status, "0\n");
  EXPECT_EQ(readFileBytes(dir.file("err.txt")), "");
  EXPECT_TRUE(readFileBytes(dir.file("out.tga")) == picture);
  EXPECT_EQ(directoryEntries(dir.path()),
            (std::vector<std::string>{"err.txt", "in.tga", "out.tga"}));
}

}  // namespace
