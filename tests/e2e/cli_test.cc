// The command line as users meet it: the banner, the usage screen, the missing-name and refusal
// paths, and how a run ends, each checked for exit status and both output streams.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tga_builder.h"

namespace {

std::string banner(const std::string& name) {
  return name +
         " V2.0 - single image stereogram generator\n"
         "Turns a TGA height map into a stereogram; free software, without warranty.\n";
}

std::string usageScreen(const std::string& name) {
  return "USAGE: " + name +
         " input[.tga] output[.tga] /options [/?]\n"
         "  /PatT:n [ 1]  pattern type (1,2,3,4,5,6,7 or tga filename)\n"
         "  /PSiz:n [P68] pattern width (/PSiz:P# in pixels, /PSiz:S# in stripes)\n"
         "  /PUse:n [24]  usage percentage of pattern\n"
         "  /PPos:n [ 2]  pattern position (1=left, 2=center, 3=right)\n"
         "  /Dens:n [45]  set % of black pixels (p-type 1&5) set # of dots (p-type 6&7)\n"
         "  /Rand:n [ 0]  set random seed (0=random)\n"
         "  /FocP:n [ 1]  focus points (0=none, 1=top of image; 2=in image)\n"
         "  /TopF:n [255248000] top foreground color for p-type 5&6&7 (rrrgggbbb)\n"
         "  /BotF:n [255090140] bottom foreground color for p-type 5&6&7 (rrrgggbbb)\n"
         "  /TopB:n [090060255] top background color for p-type 3&5&6&7 (rrrgggbbb)\n"
         "  /BotB:n [000140095] bottom background color for p-type 3&5&6&7 (rrrgggbbb)\n"
         "  /Stret:n [A]  stretch pattern image: A)utomatic,X,Y,Z,keep R)atio,adj. P)Siz\n"
         "  /NoRD         no Random Dots; insert parts of pattern insted\n"
         "  /TrueOut      force output image to TARGA type 3 (true color)\n"
         "  /VInc         virtually increase Resolution (for more depth planes)\n"
         "  /Inv          reverse elevations (invert the input image)\n"
         "  /CutOff       cut output image to the size of the input image\n"
         "  /Hidden       enable hidden surface checking (don't know if it helps)\n"
         "  /Double       double output image resolution (for better 3D effect)\n";
}

const std::string kProgram = "STEREOGRAM";

std::string describe(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += "[" + a + "] ";
  return text;
}

// A grey height map: a raised square in the middle of a flat field.
std::string heightMap(int width, int height) {
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height),
                                         std::vector<uint8_t>(static_cast<size_t>(width), 0));
  for (int y = height / 4; y < height * 3 / 4; ++y) {
    for (int x = width / 4; x < width * 3 / 4; ++x) {
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = 200;
    }
  }
  return greyTga(rows);
}

TEST(Cli, HelpShowsTheUsageScreenOnly) {
  TempDir dir;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"/?"}, {"-h"}, {"-?", "in.tga", "out.tga"}, {"/PatT:5", "/PSiz:P9", "/?"}}) {
    const ProgramResult result = runProgram(args, dir.path());
    EXPECT_EQ(result.exitStatus, 1) << describe(args);
    EXPECT_EQ(result.out, banner(kProgram) + usageScreen(kProgram)) << describe(args);
    EXPECT_EQ(result.err, "") << describe(args);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Cli, NameComesFromTheProgramPath) {
  TempDir dir;
  const ProgramResult dos = runProgram({"/?"}, dir.path(), "", true, "C:\\TOOLS\\my.stereo.exe");
  EXPECT_EQ(dos.out, banner("MY.STEREO") + usageScreen("MY.STEREO"));
  const ProgramResult relative = runProgram({"/?"}, dir.path(), "", true, "./build/sirds");
  EXPECT_EQ(relative.out, banner("SIRDS") + usageScreen("SIRDS"));
}

TEST(Cli, MissingNamesAndRefusedArguments) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
    bool emptyLine;  // the missing-name error is followed by an empty line on standard output
  };
  const Case cases[] = {
      {{"in.tga"}, "ERROR: missing output filename.\n", true},
      {{}, "ERROR: missing input and output filename.\n", true},
      {{"/Inv"}, "ERROR: missing input and output filename.\n", true},
      {{"/HELP", "in", "out"}, "ERROR: Unknown option: /HELP\n", false},
      {{"in", "/psiz:s5", "out"}, "ERROR: Unknown option: /psiz:s5\n", false},
      {{"in", "out", "/NoRD", "!NoRD"}, "ERROR: Unknown option: !NoRD\n", false},
      {{"in", "out", "more"}, "ERROR: Too many arguments at: more\n", false},
      {{"/HELP"}, "ERROR: Unknown option: /HELP\nERROR: missing input and output filename.\n",
       true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const ProgramResult result = runProgram(c.args, dir.path());
    EXPECT_EQ(result.exitStatus, 1) << describe(c.args);
    EXPECT_EQ(result.err, c.err) << describe(c.args);
    EXPECT_EQ(result.out, banner(kProgram) + (c.emptyLine ? "\n" : "") + usageScreen(kProgram))
        << describe(c.args);
  }
}

TEST(Cli, RefusesValuesBeforeTheOutputExists) {
  struct Case {
    std::vector<std::string> options;
    std::string err;
  };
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
  writeFileBytes(dir.file("in.tga"), heightMap(40, 30));
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back("in.tga");
    args.push_back("out");
    const ProgramResult result = runProgram(args, dir.path());
    EXPECT_EQ(result.exitStatus, 1) << describe(args);
    EXPECT_EQ(result.err, c.err) << describe(args);
    // Nothing but the banner and the reader's progress text, which it wipes again.
    EXPECT_EQ(result.out.rfind(banner(kProgram), 0), 0u) << describe(args) << result.out;
    EXPECT_EQ(result.out.find("WARNING"), std::string::npos) << describe(args) << result.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.TGA"))) << describe(args);
  }
}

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
  const ProgramResult absolute =
      runProgram({dir.file("in.tga"), dir.file("out.tga"), "/PSiz:P5"}, "/");
  EXPECT_EQ(absolute.exitStatus, 1);
  EXPECT_EQ(absolute.err, refused);
  const ProgramResult dashed = runProgram({"/PSiz:P5", "--", "-dash.tga", "/x"}, dir.path());
  EXPECT_EQ(dashed.exitStatus, 1);
  EXPECT_EQ(dashed.err, refused);
}

TEST(Cli, ReportsAMissingInputFile) {
  TempDir dir;
  const ProgramResult result = runProgram({"nothing", "out"}, dir.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("ERROR: "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("nothing.TGA"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.TGA")));
}

// Runs that get as far as the row loop.

const std::string kFinished = "\rfinished." + std::string(70, ' ') + "\n";

TEST(CliRun, FinishesWithGreyOrTrueColourOutput) {
  struct Case {
    std::vector<std::string> options;
    int imageType;
    int width;
    int height;
    std::string warnings;
  };
  const Case cases[] = {
      {{}, 3, 108, 31, ""},
      {{"/TrueOut"}, 2, 108, 31, ""},
      {{"/PatT:2"}, 3, 108, 31, ""},
      {{"/PatT:4"}, 2, 108, 31, ""},
      {{"/PSiz:S4"}, 3, 50, 31, ""},  // 40 pixels in 4 stripes: a strip of 10
      {{"/Double"}, 3, 216, 62, ""},
      {{"/CutOff"}, 3, 40, 30,
       "WARNING: 'CutOff' option may not be used with 'FocP=1'. '/FocP=2' assumed.\n"},
      {{"/Hidden", "/FocP:0"}, 3, 108, 30,
       "WARNING: combining '/Hidden' and '/PPos=2' may cause funny results.\n"
       "         You should better use it with the '/PPos=1' option.\n"},
      {{"/Hidden", "/PPos:3"}, 3, 108, 31,
       "WARNING: the '/Hidden' option has no effect with '/PPos=3'.\n"},
      {{"/Hidden", "/PPos:1"}, 3, 108, 31, ""},
  };
  TempDir dir;
  writeFileBytes(dir.file("in.tga"), heightMap(40, 30));
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"/Rand:1", "in.tga", "out"});
    const ProgramResult result = runProgram(args, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << describe(args) << result.err;
    EXPECT_EQ(result.err, "") << describe(args);
    EXPECT_EQ(result.out.rfind(banner(kProgram), 0), 0u) << describe(args);
    if (!c.warnings.empty()) {
      EXPECT_NE(result.out.find(c.warnings), std::string::npos) << describe(args) << result.out;
    }
    ASSERT_GE(result.out.size(), kFinished.size()) << describe(args);
    EXPECT_EQ(result.out.substr(result.out.size() - kFinished.size()), kFinished)
        << describe(args);
    const WrittenTga written = parseWrittenTga(readFileBytes(dir.file("out.TGA")));
    ASSERT_TRUE(written.valid) << describe(args);
    EXPECT_EQ(written.imageType, c.imageType) << describe(args);
    EXPECT_EQ(written.width, c.width) << describe(args);
    EXPECT_EQ(written.height, c.height) << describe(args);
    EXPECT_EQ(written.data.size(), static_cast<size_t>(c.width) * static_cast<size_t>(c.height) *
                                       (c.imageType == 2 ? 3u : 1u))
        << describe(args);
  }
}

TEST(CliRun, SameSeedGivesTheSameFile) {
  TempDir dir;
  writeFileBytes(dir.file("in.tga"), heightMap(40, 30));
  ASSERT_EQ(runProgram({"/Rand:77", "in.tga", "a"}, dir.path()).exitStatus, 0);
  ASSERT_EQ(runProgram({"/Rand:77", "in.tga", "b"}, dir.path()).exitStatus, 0);
  ASSERT_EQ(runProgram({"/Rand:78", "in.tga", "c"}, dir.path()).exitStatus, 0);
  EXPECT_EQ(readFileBytes(dir.file("a.TGA")), readFileBytes(dir.file("b.TGA")));
  EXPECT_NE(readFileBytes(dir.file("a.TGA")), readFileBytes(dir.file("c.TGA")));
}

TEST(CliRun, EscapeStopsTheRunWithStatusZero) {
  TempDir dir;
  writeFileBytes(dir.file("in.tga"), heightMap(40, 30));
  const ProgramResult result = runProgram({"/Rand:1", "in.tga", "out"}, dir.path(), "\x1b", false);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "abborted in line 0 of 30.\n");
  EXPECT_EQ(result.out.find("finished."), std::string::npos);
  // The band row and picture row 0 are in the file, under a header for the whole picture.
  const std::string bytes = readFileBytes(dir.file("out.TGA"));
  const WrittenTga written = parseWrittenTga(bytes);
  ASSERT_TRUE(written.valid);
  EXPECT_EQ(written.height, 31);
  EXPECT_EQ(written.data.size(), 2u * 108u);
}

TEST(CliRun, FailedOutputEndsWithStatusOne) {
  TempDir dir;
  writeFileBytes(dir.file("in.tga"), heightMap(40, 30));
  const ProgramResult missingDir = runProgram({"in.tga", "no/such/dir/out"}, dir.path());
  EXPECT_EQ(missingDir.exitStatus, 1);
  EXPECT_NE(missingDir.err.find("ERROR: "), std::string::npos) << missingDir.err;
  EXPECT_EQ(missingDir.out.find("finished."), std::string::npos);

  // A full disk: the output name leads to /dev/full.
  if (std::filesystem::exists("/dev/full")) {
    std::filesystem::create_symlink("/dev/full", dir.file("full.TGA"));
    const ProgramResult full = runProgram({"in.tga", "full"}, dir.path());
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_NE(full.err.find("ERROR: "), std::string::npos) << full.err;
    EXPECT_EQ(full.out.find("finished."), std::string::npos);
  }
}

}  // namespace
