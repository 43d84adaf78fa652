// stereogram-reveal's files are as safe as stereogram's: an output that is the stereogram or the
// other output, by any name or stream, and an output name that can't be written are refused before
// the stereogram is read; a picture meant for a closed standard output is refused; every failure
// says why; a picture that can't be written (a closed pipe, a size cap) is a failed write with
// exit status 1 that leaves the earlier file as it was.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../tools/sample_images.h"
#include "testing/png_builder.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"
#include "testing/tga_builder.h"

namespace {

namespace fs = std::filesystem;

// What the seeded dome's stereogram reveals to, as its report says.
const char kReport[] =
    "Strip width 68 pixels (found), depths 0 to 17 searched: 3407 of 96224 pixels unknown "
    "(3.5%).\n";

class RevealFiles : public testing::Test {
 protected:
  void SetUp() override {
    for (const samples::SampleFile& sample : samples::bundledSamples()) {
      if (sample.name == "sphere.tga") writeFileBytes(scratch.file("sphere.tga"), sample.bytes);
    }
    ASSERT_EQ(runProgram({"/Rand:1", scratch.file("sphere.tga"), dir.file("sis.png")}, dir.path())
                  .exitStatus,
              0);
    stereogram = readFileBytes(dir.file("sis.png"));
  }

  ProgramResult reveal(const std::vector<std::string>& args) {
    return runBinary(STEREOGRAM_REVEAL_BINARY, args, dir.path());
  }

  // Runs the bash command `command` in the directory, $STEREOGRAM being stereogram-reveal, with
  // its standard output and error caught unless the command redirects them itself. Returns the
  // exit status, and what it printed in `result`.
  ProgramResult revealInShell(const std::string& command) {
    fs::remove(scratch.file("out"));
    fs::remove(scratch.file("err"));
    const std::string status = runBashScript(dir.path(), STEREOGRAM_REVEAL_BINARY,
                                             "{ " + command + "; } >" + scratch.file("out") +
                                                 " 2>" + scratch.file("err") + "\necho $?\n");
    ProgramResult result;
    result.exitStatus = status.empty() ? -1 : std::stoi(status);
    if (fs::exists(scratch.file("out"))) result.out = readFileBytes(scratch.file("out"));
    result.err = readFileBytes(scratch.file("err"));
    return result;
  }

  TempDir dir;      // where the program runs: the stereogram and what it writes
  TempDir scratch;  // what the tests keep beside it
  std::string stereogram;
};

// Each refusal comes before the stereogram is read (no report line): nothing is written, the
// stereogram is as it was, and the message says why.
TEST_F(RevealFiles, HostileFilesAreRefusedBeforeAnyWork) {
  fs::create_symlink("sis.png", dir.file("link.png"));
  fs::create_hard_link(dir.file("sis.png"), dir.file("hard.png"));
  fs::create_directory(dir.file("folder"));
  fs::create_symlink("loop2", dir.file("loop1"));
  fs::create_symlink("loop1", dir.file("loop2"));
  writeFileBytes(dir.file("old.png"), "an earlier picture");
  TgaLayout zeroWidth;
  zeroWidth.height = 4;
  writeFileBytes(dir.file("zero.tga"), buildTga(zeroWidth));
  const std::vector<std::string> before = directoryEntries(dir.path());
  auto same = [](const std::string& output, const std::string& input) {
    return "ERROR: The output file '" + output + "' is the same file as the stereogram '" + input +
           "'.\n";
  };
  auto cant = [](const std::string& output, const std::string& why) {
    return "ERROR: Can't write output file '" + output + "': " + why + ".\n";
  };
  const struct {
    const char* name;
    std::string command;
    std::string err;
  } cases[] = {
      {"the stereogram as the depth map", "\"$STEREOGRAM\" sis.png sis.png",
       same("sis.png", "sis.png")},
      {"through a symlink", "\"$STEREOGRAM\" sis.png link.png", same("link.png", "sis.png")},
      {"through a hard link", "\"$STEREOGRAM\" hard.png ./sis.png", same("./sis.png", "hard.png")},
      {"as the overlay", "\"$STEREOGRAM\" -o link.png sis.png d.png", same("link.png", "sis.png")},
      {"both outputs", "\"$STEREOGRAM\" -o sis.png sis.png link.png",
       same("link.png", "sis.png") + same("sis.png", "sis.png") +
           "ERROR: The depth map 'link.png' and the overlay 'sis.png' are the same file.\n"},
      {"an output through /dev/fd", "\"$STEREOGRAM\" sis.png /dev/fd/3 3<sis.png",
       same("/dev/fd/3", "sis.png")},
      {"the stereogram through /dev/fd", "\"$STEREOGRAM\" /dev/fd/3 sis.png 3<sis.png",
       same("sis.png", "/dev/fd/3")},
      {"standard output opened on it", "\"$STEREOGRAM\" sis.png - 1<>sis.png",
       same("-", "sis.png")},
      {"standard input and output on it", "\"$STEREOGRAM\" - - <sis.png 1<>sis.png",
       same("-", "-")},
      {"standard input read from the output", "\"$STEREOGRAM\" - sis.png <sis.png",
       same("sis.png", "-")},
      {"the two outputs one new file", "\"$STEREOGRAM\" -o d.png sis.png ./d.png",
       "ERROR: The depth map './d.png' and the overlay 'd.png' are the same file.\n"},
      {"the two outputs one existing file", "\"$STEREOGRAM\" -o old.png sis.png ./old.png",
       "ERROR: The depth map './old.png' and the overlay 'old.png' are the same file.\n"},
      {"a missing directory", "\"$STEREOGRAM\" sis.png no/such/d.png",
       cant("no/such/d.png", "No such file or directory")},
      {"the overlay in a missing directory", "\"$STEREOGRAM\" -o no/o.png sis.png d.png",
       cant("no/o.png", "No such file or directory")},
      {"a file as a directory", "\"$STEREOGRAM\" sis.png old.png/d.png",
       cant("old.png/d.png", "Not a directory")},
      {"a directory", "\"$STEREOGRAM\" sis.png folder", cant("folder", "it is a directory")},
      {"a name ending in /", "\"$STEREOGRAM\" sis.png new/",
       cant("new/", "the name ends in '/', a directory")},
      {"a symlink loop", "\"$STEREOGRAM\" sis.png loop1",
       cant("loop1", "Too many levels of symbolic links")},
      {"standard output closed", "\"$STEREOGRAM\" sis.png - >&-",
       "ERROR: standard output is closed.\n"},
      {"standard output closed, by another name",
       "\"$STEREOGRAM\" -o /dev/stdout sis.png d.png >&-", "ERROR: standard output is closed.\n"},
      // Refused once the file is read: no pixels is too big a picture to hold.
      {"a zero-width TGA", "\"$STEREOGRAM\" zero.tga d.png",
       "ERROR: not enough memory to read image.\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = revealInShell(c.command);
    EXPECT_EQ(result.exitStatus, 1) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(directoryEntries(dir.path()), before) << c.name;
    EXPECT_TRUE(readFileBytes(dir.file("sis.png")) == stereogram) << c.name;
    EXPECT_EQ(readFileBytes(dir.file("old.png")), "an earlier picture") << c.name;
  }
}

// A PNG that the memory the process may take can't hold, found once the file is open, is told.
TEST_F(RevealFiles, APictureTooBigToHoldIsTold) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
  // 8000 x 4000 colour pixels of 0: 96 MB as the picture is held, 94 kB as a file, under a limit
  // of 49 MiB.
  writeFileBytes(dir.file("big.png"), pngSignature() + ihdrChunk(8000, 4000, 8, 2) +
                                          idatChunk(std::string((1 + 3 * 8000) * 4000, '\0')) +
                                          iendChunk());
  const ProgramResult result = revealInShell("ulimit -v 50000; \"$STEREOGRAM\" big.png d.png");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "ERROR: not enough memory to read image.\n");
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(fs::exists(dir.file("d.png")));
}

// Into a pipe that nobody reads, or past the size cap of `ulimit -f`: the write fails, is told
// after the report, and the run ends with status 1 instead of the signal's; an earlier file of the
// name is left as it was, with no temporary file beside it.
TEST_F(RevealFiles, APictureThatCantBeWrittenIsAFailedWrite) {
  // Gone before the program writes: its header, or rows (the depth map is 96 kB, more than a
  // pipe holds), meet the closed pipe.
  const ProgramResult piped = revealInShell("\"$STEREOGRAM\" sis.png - 2>" + scratch.file("err") +
                                            " | { exec 0<&-; }; (exit ${PIPESTATUS[0]})");
  EXPECT_EQ(piped.exitStatus, 1);
  EXPECT_TRUE(
      piped.err == std::string(kReport) + "ERROR: Can't write output file 'standard output'.\n" ||
      piped.err == std::string(kReport) + "ERROR: Can't write to output file 'standard output'.\n")
      << piped.err;

  writeFileBytes(dir.file("d.tga"), "an earlier picture");
  for (const bool ignoredByTheShell : {false, true}) {
    const ProgramResult capped =
        revealInShell(std::string(ignoredByTheShell ? "trap '' XFSZ; " : "") +
                      "ulimit -f 10; \"$STEREOGRAM\" sis.png d.tga");
    EXPECT_EQ(capped.exitStatus, 1) << ignoredByTheShell;
    EXPECT_EQ(capped.err, std::string(kReport) + "ERROR: Can't write to output file 'd.tga'.\n")
        << ignoredByTheShell;
    // The rows' failure ends a line on standard output first, as stereogram ends its progress
    // line.
    EXPECT_EQ(capped.out, "\n");
    EXPECT_EQ(readFileBytes(dir.file("d.tga")), "an earlier picture");
    EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"d.tga", "sis.png"}));
  }
}

}  // namespace
