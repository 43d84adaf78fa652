// File names as users type them: extensions added only where a name does not exist, outputs that
// are no regular files, directories refused, an empty /PatT: value, and --help and --version.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/gnu_options.h"
#include "testing/captured_file.h"
#include "testing/command_line_text.h"
#include "testing/run_program.h"
#include "testing/tga_builder.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program in a scratch directory and checks its exit status, both output streams
// and the files left behind, for many spellings of names and options. Each test starts from a
// fresh fixture holding in.tga and mostly walks a table of cases. The cases of one table share
// that directory, so what one run writes is still there for the next unless the loop removes it.
std::string heightMap() {
  // A flat map of 30 rows by 40 equal pixels is enough, since no test here looks at the picture's
  // content.
  return greyTga(std::vector<std::vector<uint8_t>>(30, std::vector<uint8_t>(40, 90)));
}

class Names : public testing::Test {
 protected:
  void SetUp() override { writeFileBytes(dir.file("in.tga"), heightMap()); }
  TempDir dir;
};

TEST_F(Names, InputsAreTriedAsTypedThenWithTgaInEitherCase) {
  writeFileBytes(dir.file("plain"), heightMap());
  writeFileBytes(dir.file("lower.tga"), heightMap());
  writeFileBytes(dir.file("upper.TGA"), heightMap());
  fs::create_directory(dir.file("folder"));
  // A decoy: if the program went on to try an extension after finding the directory, this valid
  // picture would open and the run would end with 0 instead of 1.
  writeFileBytes(dir.file("folder.TGA"), heightMap());
  const struct {
    std::string input;
    // Also decides whether out.tga must exist after the run: 0 means written, anything else means
    // absent.
    int status;
    std::string err;
  } cases[] = {
      {"plain", 0, ""},
      {"lower", 0, ""},
      {"upper", 0, ""},
      {"missing", 1, "ERROR: Can't open input file 'missing.TGA'.\n"},
      // A directory exists: no extension is tried after it, and it is no picture file.
      {"folder", 1, "ERROR: Can't open input file 'folder'.\n"},
      {".", 1, "ERROR: Can't open input file '.'.\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = runProgram({c.input, "out.tga", "/Rand:1"}, dir.path());
    EXPECT_EQ(result.exitStatus, c.status) << c.input << result.err;
    EXPECT_EQ(result.err, c.err) << c.input;
    EXPECT_EQ(fs::exists(dir.file("out.tga")), c.status == 0) << c.input;
    // Without this, the picture from "upper" would still be there when "missing" fails, and the
    // check for its absence would go wrong. Removing a file that isn't there is no error.
    fs::remove(dir.file("out.tga"));
  }
  // Root can read a file whatever its mode bits say, so the refusal can't be provoked there.
  if (geteuid() != 0) {
    // A name that exists but can't be read is reported under that name.
    chmod(dir.file("plain").c_str(), 0);
    const ProgramResult locked = runProgram({"plain", "out.tga"}, dir.path());
    EXPECT_EQ(locked.err, "ERROR: Can't open input file 'plain'.\n");
  }
}

TEST_F(Names, OutputsThatAreNoRegularFilesKeepTheirNames) {
  fs::create_directory(dir.file("folder"));
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"in.tga", "/dev/null"}, 0, ""},
      {{"in.tga", "folder"}, 1, "ERROR: Can't write output file 'folder': it is a directory.\n"},
      {{"in.tga", "new/"},
       1,
       "ERROR: Can't write output file 'new/': the name ends in '/', a directory.\n"},
      {{"in.tga", "folder/"},
       1,
       "ERROR: Can't write output file 'folder/': the name ends in '/', a directory.\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = runProgram(c.args, dir.path());
    EXPECT_EQ(result.exitStatus, c.status) << describeArgs(c.args) << result.err;
    EXPECT_EQ(result.err, c.err) << describeArgs(c.args);
    // A refused name yields the banner and nothing more, so the refusal comes before any progress
    // text.
    if (c.status != 0) {
      EXPECT_EQ(result.out, expectedBanner("STEREOGRAM")) << describeArgs(c.args);
    }
  }
  EXPECT_FALSE(fs::exists("/dev/null.TGA"));
  // One listing after all the runs: a stray "new", "folder.TGA" or leftover temporary file from
  // any case would show up here.
  EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"folder", "in.tga"}));
  EXPECT_TRUE(fs::is_empty(dir.file("folder")));
}

TEST_F(Names, AnEmptyPatternValueGetsAClearMessage) {
  // The empty value comes once last and once first, so the message can't depend on the file names
  // having been read already.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"in.tga", "out.tga", "/PatT:"}, {"/PatT:", "in.tga", "out.tga", "/Rand:3"}}) {
    const ProgramResult result = runProgram(args, dir.path());
    EXPECT_EQ(result.exitStatus, 1) << describeArgs(args);
    EXPECT_EQ(result.err,
              "ERROR: /PatT: needs a value: a pattern type from 1 to 7, or the name of a pattern "
              "image.\n")
        << describeArgs(args);
    EXPECT_EQ(result.out.find('>'), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(dir.file("out.tga")));
  }
}

TEST_F(Names, HelpAndVersionGoToStandardOutputWithStatusZero) {
  CapturedFile help;
  printGnuHelp(help.file(), STEREOGRAM_BINARY);
  CapturedFile version;
  printVersion(version.file());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // also keeps an empty capture from agreeing with a program that prints nothing.
  ASSERT_EQ(help.text().rfind("Usage: stereogram [OPTION]... HEIGHTMAP OUTPUT\n", 0), 0u);
  ASSERT_EQ(version.text().rfind("stereogram 2.0\n", 0), 0u);
  // "--he" shows that a shortened option works even after an unknown one, and with "-V" ahead of
  // "--help" the version is printed. "/?" and "/h" end with 1, yet their text still goes to
  // standard output.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      // Whatever else the line holds, before a "--".
      {{"--help"}, 0, help.text()},
      {{"in.tga", "out.tga", "--help"}, 0, help.text()},
      {{"--bogus", "--he", "/PatT:"}, 0, help.text()},
      {{"--version"}, 0, version.text()},
      {{"-V", "--help"}, 0, version.text()},
      {{"/?"}, 1, expectedBanner("STEREOGRAM") + expectedUsageScreen("STEREOGRAM")},
      {{"/h"}, 1, expectedBanner("STEREOGRAM") + expectedUsageScreen("STEREOGRAM")},
  };
  for (const auto& c : cases) {
    const ProgramResult result = runProgram(c.args, dir.path());
    EXPECT_EQ(result.exitStatus, c.status) << describeArgs(c.args);
    EXPECT_EQ(result.out, c.out) << describeArgs(c.args);
    EXPECT_EQ(result.err, "") << describeArgs(c.args);
  }
  EXPECT_FALSE(fs::exists(dir.file("out.tga")));
  // After "--" it is a file name like any other.
  const ProgramResult named = runProgram({"--", "--help", "out.tga"}, dir.path());
  EXPECT_EQ(named.exitStatus, 1);
  // No file called "--help" exists, so the extension is added and the error shows the extended
  // name, as for "missing" above.
  EXPECT_EQ(named.err, "ERROR: Can't open input file '--help.TGA'.\n");
}

}  // namespace
