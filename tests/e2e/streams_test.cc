// Standard streams and shell loops: "-" for standard input and output, pipes, FIFOs and
// /dev/stdin read whole, messages kept off a picture that goes to standard output, and standard
// input left alone for the loop that feeds the program its names.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/command_line_text.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"
#include "testing/tga_builder.h"

namespace {

// A grey height map of 600 x 400 pixels (240 KB): more than a pipe holds at once.
std::string heightMap() {
  std::vector<std::vector<uint8_t>> rows(400, std::vector<uint8_t>(600));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      rows[y][x] = static_cast<uint8_t>((x / 50 + y / 50) % 2 == 0 ? 40 : 180);
    }
  }
  return greyTga(rows);
}

// A small true-colour pattern image.
std::string patternImage() {
  return trueColourTga(30, 30, [](int i) { return static_cast<uint8_t>(i * 13); });
}

class Streams : public testing::Test {
 protected:
  void SetUp() override {
    writeFileBytes(dir.file("in.tga"), heightMap());
    writeFileBytes(dir.file("pat.tga"), patternImage());
    reference({"in.tga", "ref.tga", "/Rand:1"}, picture, console);
    reference({"in.tga", "ref.tga", "/Rand:1", "/PatT:pat.tga"}, patterned, patternedConsole);
    std::filesystem::remove(dir.file("ref.tga"));
    ASSERT_EQ(parseWrittenTga(picture).width, 668);
  }

  // The file and the console text of a run with plain files.
  void reference(const std::vector<std::string>& args, std::string& file, std::string& out) {
    const ProgramResult result = runProgram(args, dir.path());
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    file = readFileBytes(dir.file("ref.tga"));
    out = result.out;
  }

  std::string script(const std::string& text) {
    return runBashScript(dir.path(), STEREOGRAM_BINARY, text);
  }

  TempDir dir;
  std::string picture;    // in.tga out.tga /Rand:1
  std::string patterned;  // the same with /PatT:pat.tga
  std::string console;    // what the first prints on standard output
  std::string patternedConsole;
};

TEST_F(Streams, InputsFromPipesFifosAndDevStdinAreReadWhole) {
  const struct {
    const char* name;
    const char* command;
    bool withPattern;
  } cases[] = {
      {"- from a pipe", "cat in.tga | \"$STEREOGRAM\" - out.tga /Rand:1", false},
      {"- from a file", "\"$STEREOGRAM\" - out.tga /Rand:1 < in.tga", false},
      {"/dev/stdin from a pipe", "cat in.tga | \"$STEREOGRAM\" /dev/stdin out.tga /Rand:1", false},
      {"a FIFO", "mkfifo in.fifo; cat in.tga > in.fifo & \"$STEREOGRAM\" in.fifo out.tga /Rand:1",
       false},
      {"the pattern image from a pipe",
       "cat pat.tga | \"$STEREOGRAM\" in.tga out.tga /Rand:1 /PatT:-", true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.file("out.tga"));
    std::filesystem::remove(dir.file("in.fifo"));
    const std::string shown = script(std::string(c.command) + " 2>err.txt\necho \"status $?\"\n");
    EXPECT_EQ(shown, (c.withPattern ? patternedConsole : console) + "status 0\n") << c.name;
    EXPECT_EQ(readFileBytes(dir.file("err.txt")), "") << c.name;
    EXPECT_TRUE(readFileBytes(dir.file("out.tga")) == (c.withPattern ? patterned : picture))
        << c.name;
  }
}

// Every format the readers know comes through a pipe as well: a PNG (made by the program) and a
// JPEG (made of it by ImageMagick, where it is installed).
TEST_F(Streams, PngAndJpegComeThroughStandardInput) {
  ASSERT_EQ(runProgram({"in.tga", "in.png", "/Rand:1"}, dir.path()).exitStatus, 0);
  std::vector<std::string> names = {"in.png"};
  std::string ignored;
  if (imageMagickAvailable() &&
      runCommand(std::string(kImageMagickConvert) + " '" + dir.file("in.png") + "' '" +
                     dir.file("in.jpg") + "'",
                 ignored) == 0) {
    names.push_back("in.jpg");
  }
  for (const std::string& name : names) {
    const ProgramResult fromFile = runProgram({name, "ref.tga", "/Rand:2"}, dir.path());
    ASSERT_EQ(fromFile.exitStatus, 0) << name << fromFile.err;
    const std::string shown =
        script("cat " + name + " | \"$STEREOGRAM\" - out.tga /Rand:2 2>err.txt\necho $?\n");
    EXPECT_EQ(shown, fromFile.out + "0\n") << name;
    EXPECT_EQ(readFileBytes(dir.file("err.txt")), "") << name;
    EXPECT_TRUE(readFileBytes(dir.file("out.tga")) == readFileBytes(dir.file("ref.tga"))) << name;
  }
}

// The picture on standard output is all that goes there: the banner, the progress, the warnings
// and "finished." go to standard error, in the order a terminal would show them.
TEST_F(Streams, APictureOnStandardOutputHasItToItself) {
  const struct {
    const char* name;
    const char* command;
  } cases[] = {
      {"- into a pipe", "\"$STEREOGRAM\" in.tga - /Rand:1 2>err.txt | cat > pic.tga"},
      {"- into a file", "\"$STEREOGRAM\" in.tga - /Rand:1 2>err.txt > pic.tga"},
      {"/dev/stdout into a pipe",
       "\"$STEREOGRAM\" in.tga /dev/stdout /Rand:1 2>err.txt | cat > pic.tga"},
      {"/dev/stdout into a file", "\"$STEREOGRAM\" in.tga /dev/stdout /Rand:1 2>err.txt > pic.tga"},
      {"from standard input too", "cat in.tga | \"$STEREOGRAM\" - - /Rand:1 2>err.txt > pic.tga"},
      // A link to standard output named like a PNG still gets the TGA.
      {"a link named .png",
       "ln -sf /dev/stdout link.png; \"$STEREOGRAM\" in.tga link.png /Rand:1 2>err.txt > pic.tga"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.file("pic.tga"));
    const std::string shown = script(std::string(c.command) + "\necho \"status $?\"\n");
    EXPECT_EQ(shown, "status 0\n") << c.name;
    EXPECT_TRUE(readFileBytes(dir.file("pic.tga")) == picture) << c.name;
    EXPECT_EQ(readFileBytes(dir.file("err.txt")), console) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists("/dev/stdout.TGA"));
  // Warnings, which go to standard output otherwise, go there too.
  const std::string shown =
      script("\"$STEREOGRAM\" in.tga - /Rand:1 /Hidden /PPos:3 2>err.txt > pic.tga\necho $?\n");
  EXPECT_EQ(shown, "0\n");
  const std::string err = readFileBytes(dir.file("err.txt"));
  EXPECT_EQ(err.rfind(expectedBanner("STEREOGRAM"), 0), 0u) << err;
  EXPECT_NE(err.find("WARNING: the '/Hidden' option has no effect with '/PPos=3'.\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(parseWrittenTga(readFileBytes(dir.file("pic.tga"))).width, 668);
}

TEST_F(Streams, StandardInputCanBeReadOnlyOnce) {
  const ProgramResult result =
      runProgram({"-", "out.tga", "/PatT:-"}, dir.path(), heightMap(), false);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "ERROR: The height image and the pattern image can't both be '-': standard input can "
            "be read only once.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.tga")));
}

// A shell loop that reads names from standard input gets every name: the program never reads its
// standard input for keys when it is not a terminal, ESC bytes included.
TEST_F(Streams, AWhileReadLoopMakesEveryPicture) {
  const std::string shown = script(
      "mkdir made\n"
      "for n in a b c d e f; do cp in.tga \"$n.tga\"; done\n"
      "printf '%s\\n' a.tga b.tga c.tga d.tga e.tga f.tga > list\n"
      "while read -r f; do \"$STEREOGRAM\" \"$f\" \"made/$f\" /Rand:1 >/dev/null; done < list\n"
      "printf 'a.tga\\n\\033\\033\\033\\nb.tga\\n' > escapes\n"
      "while read -r f; do [ -f \"$f\" ] && \"$STEREOGRAM\" \"$f\" \"made/x$f\" /Rand:1 "
      ">/dev/null; "
      "done < escapes\n"
      "ls made\n");
  EXPECT_EQ(shown, "a.tga\nb.tga\nc.tga\nd.tga\ne.tga\nf.tga\nxa.tga\nxb.tga\n");
  EXPECT_TRUE(readFileBytes(dir.file("made/f.tga")) == picture);
  EXPECT_TRUE(readFileBytes(dir.file("made/xb.tga")) == picture);
}

}  // namespace
