// The command line as users meet it: the banner, the usage screen, the missing-name and refusal
// paths, and how a run ends, each checked for exit status and both output streams.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/command_line_text.h"
#include "testing/run_program.h"
#include "testing/tga_builder.h"

namespace {

// The name the banner and usage screen carry when a test passes no program path of its own to
// runProgram.
const std::string kProgram = "STEREOGRAM";

// A grey height map: a raised square in the middle of a flat field.
std::string heightMap(int width, int height) {
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height),
                                         std::vector<uint8_t>(static_cast<size_t>(width), 0));
  // Integer division: a 40 x 30 map is raised on rows 7 to 21 and columns 10 to 29.
  for (int y = height / 4; y < height * 3 / 4; ++y) {
    for (int x = width / 4; x < width * 3 / 4; ++x) {
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = 200;
    }
  }
  return greyTga(rows);
}

// A true-colour pattern image with a different colour in every pixel.
std::string patternImage(int width, int height) {
  TgaLayout layout;
  layout.imageType = 2;
  layout.pixelDepth = 24;
  layout.width = static_cast<uint16_t>(width);
  layout.height = static_cast<uint16_t>(height);
  // Three bytes per pixel at depth 24. The value wraps modulo 256, so pixel 0 is 0, 7, 14 and
  // pixel 1 is 21, 28, 35; as 7 is odd, 256 bytes in a row all differ.
  for (int i = 0; i < width * height * 3; ++i) layout.pixels.push_back(static_cast<uint8_t>(i * 7));
  return buildTga(layout);
}

// Help wins over the other arguments whether it stands first or last, and missing names raise no
// error beside it. The exit status is still 1, as for a refused run.
TEST(Cli, HelpShowsTheUsageScreenOnly) {
  TempDir dir;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"/?"}, {"-h"}, {"-?", "in.tga", "out.tga"}, {"/PatT:5", "/PSiz:P9", "/?"}}) {
    const ProgramResult result = runProgram(args, dir.path());
    EXPECT_EQ(result.exitStatus, 1) << describeArgs(args);
    EXPECT_EQ(result.out, expectedBanner(kProgram) + expectedUsageScreen(kProgram))
        << describeArgs(args);
    EXPECT_EQ(result.err, "") << describeArgs(args);
  }
  // in.tga was not created, so trying to open it would have shown up on standard error; the empty
  // directory also rules out an output file.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The name is the last part of the path after either kind of slash, in upper case and without its
// last extension: my.stereo.exe keeps its inner dot, and the dot of "./" is not taken for an
// extension.
TEST(Cli, NameComesFromTheProgramPath) {
  TempDir dir;
  const ProgramResult dos = runProgram({"/?"}, dir.path(), "", true, "C:\\TOOLS\\my.stereo.exe");
  EXPECT_EQ(dos.out, expectedBanner("MY.STEREO") + expectedUsageScreen("MY.STEREO"));
  const ProgramResult relative = runProgram({"/?"}, dir.path(), "", true, "./build/sirds");
  EXPECT_EQ(relative.out, expectedBanner("SIRDS") + expectedUsageScreen("SIRDS"));
}

// Errors in the arguments themselves bring the usage screen after the banner. An unknown option
// does not end the check for names: /HELP alone gives both errors, with two names just one. !NoRD
// is reported as an option, not as a third name, although two names are already there.
TEST(Cli, MissingNamesAndRefusedArguments) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    bool emptyLine;  // the missing-name error is followed by an empty line on standard output
  };
  // clang-format off
  const Case cases[] = {
      {{"in.tga"}, "ERROR: missing output filename.\n", true},
      {{}, "ERROR: missing input and output filename.\n", true},
      {{"/Inv"}, "ERROR: missing input and output filename.\n", true},
      {{"/HELP", "in", "out"}, "ERROR: Unknown option: /HELP\n", false},
      {{"in", "/psiz:x5", "out"}, "ERROR: Unknown option: /psiz:x5\n", false},
      {{"in", "out", "/NoRD", "!NoRD"}, "ERROR: Unknown option: !NoRD\n", false},
      {{"in", "out", "more"}, "ERROR: Too many arguments at: more\n", false},
      {{"/HELP"}, "ERROR: Unknown option: /HELP\nERROR: missing input and output filename.\n",
       true},
  };
  // clang-format on
  TempDir dir;
  for (const Case& c : cases) {
    const ProgramResult result = runProgram(c.args, dir.path());
    EXPECT_EQ(result.exitStatus, 1) << describeArgs(c.args);
    EXPECT_EQ(result.err, c.err) << describeArgs(c.args);
    // Compared whole, so progress text or a warning between the banner and the usage screen fails
    // the test.
    EXPECT_EQ(result.out,
              expectedBanner(kProgram) + (c.emptyLine ? "\n" : "") + expectedUsageScreen(kProgram))
        << describeArgs(c.args);
  }
}

// These options are known but their values can't be used. Several cases sit one past a limit:
// 65496 strip pixels and 40 picture pixels make 65536, and so do (32728 + 40) x 2 under /Double.
// /CutOff does not lift the limit, since the row is measured with its strip: 2000000000 + 40.
TEST(Cli, RefusesValuesBeforeTheOutputExists) {
  struct Case {
    std::vector<std::string> options;
    std::string err;
  };
  // An S without digits counts as S0, so its message shows a 0 that was not typed. The 32-bit
  // messages quote the typed text instead, as the number itself does not fit.
  const Case cases[] = {
      {{"/PUse:100"}, "ERROR: /PUse:100 is out of range: the usage percentage must be 0 to 99.\n"},
      {{"/PUse:-1"}, "ERROR: /PUse:-1 is out of range: the usage percentage must be 0 to 99.\n"},
      {{"/PPos:0"}, "ERROR: /PPos:0 is out of range: the pattern position must be 1, 2 or 3.\n"},
      {{"/PPos:4"}, "ERROR: /PPos:4 is out of range: the pattern position must be 1, 2 or 3.\n"},
      {{"/PSiz:S0"}, "ERROR: /PSiz:S0 is out of range: the stripe count must be at least 1.\n"},
      {{"/PSiz:S"}, "ERROR: /PSiz:S0 is out of range: the stripe count must be at least 1.\n"},
      {{"/Dens:99999999999"},
       "ERROR: The value '99999999999' of option /Dens: does not fit in 32 bits.\n"},
      {{"/Rand:-2147483649"},
       "ERROR: The value '-2147483649' of option /Rand: does not fit in 32 bits.\n"},
      // Known only once the height image (40 x 30) is read.
      {{"/PSiz:P5"},
       "ERROR: /PSiz: gives a pattern width of 5 pixels: it must be at least 6 pixels.\n"},
      {{"/PSiz:S10"},  // 40 pixels in 10 stripes are 4 pixels each
       "ERROR: /PSiz: gives a pattern width of 4 pixels: it must be at least 6 pixels.\n"},
      {{"/PatT:6", "/PSiz:P19"},
       "ERROR: /PatT:6 needs a pattern width of at least 20 pixels (/PSiz: gives 19 pixels).\n"},
      // The strip takes the width of the 4-pixel pattern image.
      {{"/PatT:tiny.tga", "/Stret:P"},
       "ERROR: /Stret:P gives a pattern width of 4 pixels (the width of the pattern image): it "
       "must be at least 6 pixels.\n"},
      {{"/PSiz:P65496"},
       "ERROR: The output would be 65536 pixels wide: at most 65535 are possible (reduce /PSiz: "
       "or leave out /Double).\n"},
      {{"/CutOff", "/PSiz:P2000000000"},
       "ERROR: /PSiz: gives a pattern width of 2000000000 pixels: with the picture the row would "
       "be 2000000040 pixels wide, even under /CutOff at most 65535 are possible.\n"},
      {{"/PSiz:P32728", "/Double"},
       "ERROR: The output would be 65536 pixels wide: at most 65535 are possible (reduce /PSiz: "
       "or leave out /Double).\n"},
  };
  TempDir dir;
  // The widths of these two images, 40 and 4 pixels, go into the expected messages; another size
  // means working out the table again.
  writeFileBytes(dir.file("in.tga"), heightMap(40, 30));
  writeFileBytes(dir.file("tiny.tga"), patternImage(4, 4));
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back("in.tga");
    args.push_back("out");
    const ProgramResult result = runProgram(args, dir.path());
    EXPECT_EQ(result.exitStatus, 1) << describeArgs(args);
    EXPECT_EQ(result.err, c.err) << describeArgs(args);
    // Nothing but the banner and the reader's progress text, which it wipes again.
    EXPECT_EQ(result.out.rfind(expectedBanner(kProgram), 0), 0u)
        << describeArgs(args) << result.out;
    // /CutOff with the default focus marks prints a warning in a run that goes ahead, so its
    // absence here shows that the width is refused first.
    EXPECT_EQ(result.out.find("WARNING"), std::string::npos) << describeArgs(args) << result.out;
    // The program adds ".TGA" to the bare name "out"; a check for "out" itself would pass even if
    // a picture had been written.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.TGA"))) << describeArgs(args);
  }
}

// The focus band takes about a thirtieth of the height (1 row for the 30-row maps), and 63422 rows
// bring the total exactly one past the limit. Rows of a single pixel keep the file small.
TEST(Cli, RefusesAnOutputTallerThan16Bits) {
  TempDir dir;
  // 63422 rows and the focus band of 2114 rows make 65536.
  writeFileBytes(dir.file("tall.TGA"), greyTga(std::vector<std::vector<uint8_t>>(63422, {0})));
  const ProgramResult result = runProgram({"tall", "out"}, dir.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "ERROR: The output would be 65536 pixels high: at most 65535 are possible (leave out "
            "/Double or use /FocP:0).\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.TGA")));
}

TEST(Cli, TakesAbsolutePathsAndNamesAfterDoubleDash) {
  // A refused width shows that the height image was found and read under that name.
  const std::string refused =
      "ERROR: /PSiz: gives a pattern width of 5 pixels: it must be at least 6 pixels.\n";
  TempDir dir;
  writeFileBytes(dir.file("in.tga"), heightMap(40, 30));
  writeFileBytes(dir.file("-dash.tga"), heightMap(40, 30));
  // Run from "/", where a relative in.tga would not be found: both names must be used as given.
  const ProgramResult absolute =
      runProgram({dir.file("in.tga"), dir.file("out.tga"), "/PSiz:P5"}, "/");
  EXPECT_EQ(absolute.exitStatus, 1);
  EXPECT_EQ(absolute.err, refused);
  // Options before "--" still count, or the width would not be refused. After it, "-dash.tga" and
  // "/x" are names despite their first characters. The refusal also keeps the run from creating /x
  // in the root directory.
  const ProgramResult dashed = runProgram({"/PSiz:P5", "--", "-dash.tga", "/x"}, dir.path());
  EXPECT_EQ(dashed.exitStatus, 1);
  EXPECT_EQ(dashed.err, refused);
}

TEST(Cli, ReportsAMissingInputFile) {
  TempDir dir;
  const ProgramResult result = runProgram({"nothing", "out"}, dir.path());
  EXPECT_EQ(result.exitStatus, 1);
  // The message shows the name with the extension added, not the one typed.
  EXPECT_EQ(result.err, "ERROR: Can't open input file 'nothing.TGA'.\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.TGA")));
}

// The pattern image's name gets ".TGA" only when it does not open as typed, a /PatT: value
// outside 1 to 7 names a file, and a pattern image that cannot be read ends the run before the
// output exists.
TEST(Cli, FindsThePatternImageByItsName) {
  struct Case {
    std::string patT;
    int exitStatus;
    std::string err;
  };
  const Case cases[] = {
      {"/PatT:PAT", 0, ""},    // PAT.TGA
      {"/PatT:plain", 0, ""},  // the file "plain", which has no extension
      {"/PatT:nopat", 1, "ERROR: Can't open input file 'nopat.TGA'.\n"},
      {"/PatT:9", 1, "ERROR: Can't open input file '9.TGA'.\n"},
      {"/PatT:0", 1, "ERROR: Can't open input file '0.TGA'.\n"},
  };
  TempDir dir;
  writeFileBytes(dir.file("in.tga"), heightMap(40, 30));
  writeFileBytes(dir.file("PAT.TGA"), patternImage(20, 20));
  // Were ".TGA" added before the first attempt, this file would be missed and the run would fail
  // on plain.TGA.
  writeFileBytes(dir.file("plain"), patternImage(20, 20));
  for (const Case& c : cases) {
    const std::vector<std::string> args = {c.patT, "/Rand:1", "in.tga", "out"};
    const ProgramResult result = runProgram(args, dir.path());
    EXPECT_EQ(result.exitStatus, c.exitStatus) << describeArgs(args) << result.err;
    EXPECT_EQ(result.err, c.err) << describeArgs(args);
    const std::string written = readFileBytes(dir.file("out.TGA"));
    if (c.exitStatus == 0) {
      const WrittenTga image = parseWrittenTga(written);
      EXPECT_TRUE(image.valid) << describeArgs(args);
      EXPECT_EQ(image.imageType, 2) << describeArgs(args);
      // 40 picture pixels and the default strip of 68. The pattern image is 20 pixels wide, but
      // its width sets the strip's only under /Stret:P.
      EXPECT_EQ(image.width, 108) << describeArgs(args);
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.file("out.TGA"))) << describeArgs(args);
      EXPECT_EQ(result.out.find("finished."), std::string::npos) << describeArgs(args);
    }
    // A picture left by one case would make the next failing case's existence check fail. Removing
    // a file that isn't there is no error.
    std::filesystem::remove(dir.file("out.TGA"));
  }
}

// Runs that get as far as the row loop.

const std::string kFinished = "\rfinished." + std::string(70, ' ') + "\n";

// The default strip of 68 pixels makes 40 + 68 = 108 columns, and the focus band makes 30 + 1
// rows. /Double doubles both, to 216 x 62. /CutOff leaves the picture's own 40 columns, and with
// the marks moved to '/FocP=2', or off under /FocP:0, the height stays 30. Output is grey (type 3)
// unless /TrueOut or a coloured pattern such as /PatT:4 makes it true colour (type 2).
TEST(CliRun, FinishesWithGreyOrTrueColourOutput) {
  struct Case {
    std::vector<std::string> options;
    int imageType;
    int width;
    int height;
    std::string warnings;
  };
  // clang-format off
  const Case cases[] = {
      {{}, 3, 108, 31, ""},
      {{"/TrueOut"}, 2, 108, 31, ""},
      {{"/PatT:2"}, 3, 108, 31, ""},
      {{"/PatT:4"}, 2, 108, 31, ""},
      {{"/PSiz:S4"}, 3, 50, 31, ""},  // 40 pixels in 4 stripes: a strip of 10
      {{"/PSiz:S6"}, 3, 47, 31, ""},  // 40 / 6 = 6.67: rounded to a strip of 7
      {{"/Double"}, 3, 216, 62, ""},
      {{"/CutOff"}, 3, 40, 30,
       "WARNING: 'CutOff' option may not be used with 'FocP=1'. '/FocP=2' assumed.\n"},
      {{"/Hidden", "/FocP:0"}, 3, 108, 30,
       "WARNING: combining '/Hidden' and '/PPos=2' may cause funny results.\n"
       "         You should better use it with the '/PPos=1' option.\n"},
      {{"/Hidden", "/PPos:3"}, 3, 108, 31,
       "WARNING: the '/Hidden' option has no effect with '/PPos=3'.\n"},
      {{"/Hidden", "/PPos:1"}, 3, 108, 31, ""},
      // The letter warnings come on standard output, and the run goes on.
      {{"/Stret:PXRq"}, 3, 108, 31,
       "WARNING: Unknown '/Stret=' option(s) 'Q' ignored.\n"
       "WARNING: The stretching option 'P' and 'X' may not be used together.\n"
       "         Option 'X' ignored.\n"
       "WARNING: The stretching option 'R' has no effect without the 'X' option.\n"
       "         Option 'R' ignored.\n"},
  };
  // clang-format on
  TempDir dir;
  writeFileBytes(dir.file("in.tga"), heightMap(40, 30));
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    // A fixed seed makes a failing case repeatable.
    args.insert(args.end(), {"/Rand:1", "in.tga", "out"});
    const ProgramResult result = runProgram(args, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << describeArgs(args) << result.err;
    EXPECT_EQ(result.err, "") << describeArgs(args);
    EXPECT_EQ(result.out.rfind(expectedBanner(kProgram), 0), 0u) << describeArgs(args);
    if (!c.warnings.empty()) {
      // Searched for as one piece, so the three /Stret: warnings must follow each other directly
      // and in this order; the unknown letter q is reported in upper case.
      EXPECT_NE(result.out.find(c.warnings), std::string::npos) << describeArgs(args) << result.out;
    }
    // Stops here on short output: the unsigned subtraction below would wrap round, and substr
    // would throw.
    ASSERT_GE(result.out.size(), kFinished.size()) << describeArgs(args);
    // The closing text starts with a carriage return and ends in 70 spaces, to overwrite the
    // progress text on the same line. Nothing may follow it.
    EXPECT_EQ(result.out.substr(result.out.size() - kFinished.size()), kFinished)
        << describeArgs(args);
    const WrittenTga written = parseWrittenTga(readFileBytes(dir.file("out.TGA")));
    ASSERT_TRUE(written.valid) << describeArgs(args);
    EXPECT_EQ(written.imageType, c.imageType) << describeArgs(args);
    EXPECT_EQ(written.width, c.width) << describeArgs(args);
    EXPECT_EQ(written.height, c.height) << describeArgs(args);
    // Uncompressed pixels, one byte each in grey and three in true colour: 216 x 62 = 13392 bytes
    // under /Double, 108 x 31 x 3 = 10044 under /TrueOut.
    EXPECT_EQ(written.data.size(), static_cast<size_t>(c.width) * static_cast<size_t>(c.height) *
                                       (c.imageType == 2 ? 3u : 1u))
        << describeArgs(args);
  }
}

// Seed 78 is the counter-check: if /Rand: were ignored in favour of a constant seed, the first two
// files would still be equal.
TEST(CliRun, SameSeedGivesTheSameFile) {
  TempDir dir;
  writeFileBytes(dir.file("in.tga"), heightMap(40, 30));
  ASSERT_EQ(runProgram({"/Rand:77", "in.tga", "a"}, dir.path()).exitStatus, 0);
  ASSERT_EQ(runProgram({"/Rand:77", "in.tga", "b"}, dir.path()).exitStatus, 0);
  ASSERT_EQ(runProgram({"/Rand:78", "in.tga", "c"}, dir.path()).exitStatus, 0);
  EXPECT_EQ(readFileBytes(dir.file("a.TGA")), readFileBytes(dir.file("b.TGA")));
  EXPECT_NE(readFileBytes(dir.file("a.TGA")), readFileBytes(dir.file("c.TGA")));
}

// Keys come from a terminal only: an ESC in piped input is not one (the row-loop tests type
// ESC on a terminal).
TEST(CliRun, EscapeInPipedInputDoesNotStopTheRun) {
  TempDir dir;
  writeFileBytes(dir.file("in.tga"), heightMap(40, 30));
  const ProgramResult result = runProgram({"/Rand:1", "in.tga", "out"}, dir.path(), "\x1b", false);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find(kFinished), std::string::npos);
  const WrittenTga written = parseWrittenTga(readFileBytes(dir.file("out.TGA")));
  ASSERT_TRUE(written.valid);
  // All 31 rows of 108 grey bytes, 3348 in total: the ESC cut none of them off.
  EXPECT_EQ(written.data.size(), 31u * 108u);
}

// Covers both moments at which output can fail: when the file is created, and once it is open and
// data is written. Neither run may claim to have finished.
TEST(CliRun, FailedOutputEndsWithStatusOne) {
  TempDir dir;
  writeFileBytes(dir.file("in.tga"), heightMap(40, 30));
  const ProgramResult missingDir = runProgram({"in.tga", "no/such/dir/out"}, dir.path());
  EXPECT_EQ(missingDir.exitStatus, 1);
  EXPECT_EQ(missingDir.err, "ERROR: Can't write output file 'no/such/dir/out.TGA'.\n");
  EXPECT_EQ(missingDir.out.find("finished."), std::string::npos);

  // A full disk: the output name leads to /dev/full.
  if (std::filesystem::exists("/dev/full")) {
    // The link is called full.TGA because the program adds the extension to "full". The device
    // opens normally but refuses written data for lack of space, so the failure comes after the
    // output was opened.
    std::filesystem::create_symlink("/dev/full", dir.file("full.TGA"));
    const ProgramResult full = runProgram({"in.tga", "full"}, dir.path());
    EXPECT_EQ(full.exitStatus, 1);
    // Just the prefix is checked, since the header, a row or the close may be the step that
    // reports the full disk.
    EXPECT_NE(full.err.find("ERROR: "), std::string::npos) << full.err;
    EXPECT_EQ(full.out.find("finished."), std::string::npos);
  }
}

}  // namespace
