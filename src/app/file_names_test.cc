/*
 * Checks the rules for input and output names, and the refusal of an output that is also an input,
 * against real files, links and a FIFO in a temporary directory. The cases stand in tables that
 * pair a typed name with the name or the message expected, and the messages are caught in a
 * CapturedFile. One test redirects the standard output of the whole process and has to restore it.
 */
#include "app/file_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/captured_file.h"
#include "testing/run_program.h"

namespace {

namespace fs = std::filesystem;

TEST(FileNames, InputGetsAnExtensionOnlyWhenTheNameDoesNotExist) {
  TempDir dir;
  writeFileBytes(dir.file("plain"), "x");
  writeFileBytes(dir.file("upper.TGA"), "x");
  // The table needs a file system that tells upper case from lower: on one that does not,
  // "lower.TGA" would be found first and the expected "lower.tga" would not come back.
  writeFileBytes(dir.file("lower.tga"), "x");
  writeFileBytes(dir.file("both.TGA"), "x");
  writeFileBytes(dir.file("both.tga"), "x");
  writeFileBytes(dir.file("locked"), "x");
  // Mode 0 takes away the reading of the file but not its directory entry, so lstat still finds
  // the name.
  chmod(dir.file("locked").c_str(), 0);
  fs::create_directory(dir.file("folder"));
  fs::create_directory(dir.file("img.d"));
  writeFileBytes(dir.file("img.d/scene.tga"), "x");
  fs::create_symlink("nowhere", dir.file("dangling"));
  const struct {
    std::string typed;
    std::string opened;
  } cases[] = {
      {"plain", "plain"},          // exists: as typed
      {"upper", "upper.TGA"},      // only the upper-case extension exists
      {"lower", "lower.tga"},      // only the lower-case one
      {"both", "both.TGA"},        // both: upper case first
      {"missing", "missing.TGA"},  // neither: reported under the upper-case one
      {"locked", "locked"},        // exists but can't be read: no extension after that failure
      {"folder", "folder"},        // a directory exists too
      {"dangling", "dangling"},    // a symlink to nothing exists as a name
      {"pic.v2", "pic.v2"},        // a dot in the last component: never extended
      {"img.d/scene", "img.d/scene.tga"},  // a dot in a directory does not count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inputFileName(dir.file(c.typed)), dir.file(c.opened)) << c.typed;
  }
  // Tested without the directory in front, since only the bare "-" stands for a stream; a path
  // ending in "/-" is an ordinary name.
  EXPECT_EQ(inputFileName("-"), "-");
}

TEST(FileNames, OutputNamesOfFilesDevicesAndDirectories) {
  TempDir dir;
  fs::create_directory(dir.file("folder"));
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  writeFileBytes(dir.file("existing"), "x");
  // The two links point at each other, so following either one fails with ELOOP, whose system text
  // is part of the expected line.
  fs::create_symlink("loop2", dir.file("loop1"));
  fs::create_symlink("loop1", dir.file("loop2"));
  const struct {
    std::string typed;
    int status;
    std::string written;  // the name after the rule, when accepted
    std::string err;
  } cases[] = {
      {dir.file("out"), 0, dir.file("out.TGA"), ""},
      {dir.file("existing"), 0, dir.file("existing.TGA"), ""},  // a regular file: still extended
      {dir.file("out.tga"), 0, dir.file("out.tga"), ""},
      {"C:\\IMG.D\\scene", 0, "C:\\IMG.D\\scene.TGA", ""},  // a dot in a directory only
      {dir.file("sub.x/name.y"), 0, dir.file("sub.x/name.y"), ""},
      {dir.file("fifo"), 0, dir.file("fifo"), ""},
      {"/dev/null", 0, "/dev/null", ""},
      {"-", 0, "-", ""},
      {dir.file("folder"), 1, "",
       "ERROR: Can't write output file '" + dir.file("folder") + "': it is a directory.\n"},
      {dir.file("new/"), 1, "",
       "ERROR: Can't write output file '" + dir.file("new/") +
           "': the name ends in '/', a directory.\n"},
      {dir.file("loop1"), 1, "",
       "ERROR: Can't write output file '" + dir.file("loop1") +
           "': Too many levels of symbolic links.\n"},
  };
  for (const auto& c : cases) {
    // outputFileName changes its argument in place, so it gets a copy and the typed name stays
    // whole for the failure messages.
    std::string name = c.typed;
    CapturedFile err;
    EXPECT_EQ(outputFileName(name, err.file()), c.status) << c.typed;
    EXPECT_EQ(err.text(), c.err) << c.typed;
    // For a refused name only the status and the message count; `written` is left empty in those
    // cases.
    if (c.status == 0) {
      EXPECT_EQ(name, c.written) << c.typed;
    }
  }
}

// Even when standard output is a regular file, its names (see namesStandardOutput) get no
// extension.
TEST(FileNames, StandardOutputByItsNamesGetsNoExtension) {
  TempDir dir;
  writeFileBytes(dir.file("out.tga"), "");
  // A second descriptor keeps the real standard output open while descriptor 1 points to out.tga.
  const int saved = dup(STDOUT_FILENO);
  const int fd = open(dir.file("out.tga").c_str(), O_WRONLY);
  // Stands before dup2, so that a failed open ends the test with standard output still in place.
  ASSERT_GE(fd, 0);
  dup2(fd, STDOUT_FILENO);
  close(fd);
  std::string name = "/dev/stdout";
  const int status = outputFileName(name, stderr);
  // Restored before the expectations, so that their failure messages reach the real standard
  // output and not out.tga.
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(name, "/dev/stdout");
}

TEST(FileNames, RefusesAnOutputThatIsAnInput) {
  TempDir dir;
  writeFileBytes(dir.file("in.tga"), "x");
  writeFileBytes(dir.file("pat.tga"), "x");
  // The symlink shares no name with its target but leads to it, and the hard link is a second name
  // of the same inode; comparing names would miss both.
  fs::create_symlink("in.tga", dir.file("link.tga"));
  fs::create_hard_link(dir.file("pat.tga"), dir.file("hard.tga"));
  const std::string in = dir.file("in.tga");
  const std::string pat = dir.file("pat.tga");
  const struct {
    std::string output;
    std::string pattern;
    std::string err;
  } cases[] = {
      {in, "",
       "ERROR: The output file '" + in + "' is the same file as the height image '" + in + "'.\n"},
      {dir.file("link.tga"), "",
       "ERROR: The output file '" + dir.file("link.tga") +
           "' is the same file as the height image '" + in + "'.\n"},
      {dir.file("hard.tga"), pat,
       "ERROR: The output file '" + dir.file("hard.tga") +
           "' is the same file as the pattern image '" + pat + "'.\n"},
      {dir.file("new.tga"), pat, ""},
      {"/dev/null", "", ""},
  };
  for (const auto& c : cases) {
    CapturedFile err;
    const int status =
        checkDistinctFiles(identityOfPath(c.output), c.output, in, c.pattern, err.file());
    // The expected status follows from the expected message: 1 when there is one, 0 when the
    // output is accepted.
    EXPECT_EQ(status, c.err.empty() ? 0 : 1) << c.output;
    EXPECT_EQ(err.text(), c.err) << c.output;
  }
  CapturedFile err;
  // An empty identity is enough here, because the check for two "-" comes before the output is
  // looked at.
  EXPECT_EQ(checkDistinctFiles(FileIdentity{}, "out.tga", "-", "-", err.file()), 1);
  EXPECT_EQ(err.text(),
            "ERROR: The height image and the pattern image can't both be '-': standard input can "
            "be read only once.\n");
}

// In "C:\DIR\NAME" the last separator is at index 6, so the component starts at 7. A name that
// ends in a separator gives its own size, 4 for "dir/", which means an empty last component.
TEST(FileNames, LastComponentFollowsEitherSeparator) {
  const struct {
    const char* name;
    size_t start;
  } cases[] = {{"plain", 0},  {"dir/name", 4}, {"C:\\DIR\\NAME", 7},
               {"a\\b/c", 4}, {"dir/", 4},     {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(lastComponentStart(c.name), c.start) << c.name;
}

}  // namespace
