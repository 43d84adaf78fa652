// The built stereogram-reveal as its users meet it: help and version, every refusal, a seeded
// stereogram read back through files and through the standard streams, in each format the
// program reads and writes; each run checked for exit status, both output streams and the bytes
// written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../../tools/sample_images.h"
#include "image/image.h"
#include "reveal/overlay.h"
#include "reveal/reveal_depth.h"
#include "reveal/reveal_files.h"
#include "reveal/reveal_options.h"
#include "reveal/row_match.h"
#include "reveal/strip_width.h"
#include "testing/captured_file.h"
#include "testing/repeat_truth.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"
#include "testing/status_text.h"

namespace {

ProgramResult reveal(const std::vector<std::string>& args, const std::string& dir,
                     const std::string& input = "") {
  return runBinary(STEREOGRAM_REVEAL_BINARY, args, dir, input, input.empty());
}

std::string sampleBytes(const std::string& name) {
  for (const samples::SampleFile& sample : samples::bundledSamples()) {
    if (sample.name == name) return sample.bytes;
  }
  return "";
}

// A seeded stereogram of the bundled dome, made by the built stereogram under `name` (its
// ending chooses the format).
void makeStereogram(const TempDir& dir, const std::string& name,
                    std::vector<std::string> options = {"/Rand:1"}) {
  writeFileBytes(dir.file("sphere.tga"), sampleBytes("sphere.tga"));
  options.push_back("sphere.tga");
  options.push_back(name);
  ASSERT_EQ(runProgram(options, dir.path()).exitStatus, 0);
}

// What the binary should print and write for the stereogram in `file`, worked out in this
// process from the library: the report line, and the depth map's bytes as writePicture writes
// them under `outName`.
struct Expected {
  std::string report;
  std::string depthFile;
};

Expected expectedFor(const TempDir& dir, const std::string& file, const std::string& outName) {
  Expected expected;
  Image picture;
  EXPECT_EQ(statusText(readStereogram(picture, dir.file(file))), "ok");
  RevealSettings settings;
  settings.strip = findStripWidth(picture, 0);
  settings.depthRange = defaultDepthRange(settings.strip);
  const RevealedDepth revealed = revealDepth(picture, settings);
  const int64_t pixels = static_cast<int64_t>(picture.width) * picture.height;
  char line[256];
  std::snprintf(line, sizeof line,
                "Strip width %d pixels (found), depths 0 to %d searched: %" PRId64 " of %" PRId64
                " pixels unknown (%.1f%%).\n",
                settings.strip, settings.depthRange, revealed.unknownCount, pixels,
                100.0 * static_cast<double>(revealed.unknownCount) / static_cast<double>(pixels));
  expected.report = line;
  CapturedFile ignored;
  EXPECT_TRUE(writePicture(depthMapImage(revealed, false, 0), dir.file(outName), ignored.file())
                  .status.ok());
  expected.depthFile = readFileBytes(dir.file(outName));
  return expected;
}

TEST(RevealCli, HelpAndVersion) {
  TempDir dir;
  CapturedFile help;
  printRevealHelp(help.file());
  CapturedFile version;
  printRevealVersion(version.file());
  struct Case {
    std::string arg;
    std::string out;
  } cases[] = {{"--help", help.text()},
               {"-h", help.text()},
               {"--version", version.text()},
               {"-V", version.text()}};
  for (const Case& c : cases) {
    const ProgramResult result = reveal({c.arg}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << c.arg;
    EXPECT_EQ(result.out, c.out) << c.arg;
    EXPECT_EQ(result.err, "") << c.arg;
  }
}

TEST(RevealCli, EveryFailureSaysWhyAndEndsWithStatus1) {
  TempDir dir;
  makeStereogram(dir, "sis.tga");
  writeFileBytes(dir.file("narrow.tga"), samples::grey8Tga(100, 10, std::vector<uint8_t>(1000, 9)));
  writeFileBytes(dir.file("flat.tga"), samples::grey8Tga(300, 10, std::vector<uint8_t>(3000, 9)));
  writeFileBytes(dir.file("text.txt"), "no picture at all\n");
  const std::string tryHelp = kRevealTryHelp;
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{}, "ERROR: missing file names: a stereogram and a depth map to write.\n" + tryHelp},
      {{"sis.tga"}, "ERROR: missing the name of the depth map to write.\n" + tryHelp},
      {{"--colour", "sis.tga", "d.tga"}, "ERROR: unrecognized option '--colour'.\n" + tryHelp},
      {{"-s", "many", "sis.tga", "d.tga"},
       "ERROR: --strip takes a width in pixels from 2 to 16383, not 'many'.\n" + tryHelp},
      {{"-o", "-", "sis.tga", "-"},
       "ERROR: the depth map and the overlay can't both go to standard output.\n" + tryHelp},
      {{"missing.tga", "d.tga"}, "ERROR: Can't open input file 'missing.tga'.\n"},
      {{"text.txt", "d.tga"},
       "ERROR: 'text.txt' is not a picture file that stereogram reads; it reads PNG, JPEG, TGA, "
       "Netpbm, TIFF, WebP and OpenEXR files.\n"},
      {{"--strip=68", "narrow.tga", "d.tga"},
       "ERROR: The picture is 100 pixels wide, narrower than two strips of 68 pixels.\n"},
      {{"flat.tga", "d.tga"},
       "ERROR: No repeating strip found in 'flat.tga'; give its width with --strip.\n"},
      {{"--depth-range=68", "sis.tga", "d.tga"},
       "ERROR: The depth range (68 pixels) must be smaller than the strip width (68 pixels).\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    const ProgramResult result = reveal(c.args, dir.path());
    EXPECT_EQ(result.exitStatus, 1) << line;
    EXPECT_EQ(result.out, "") << line;
    EXPECT_EQ(result.err, c.err) << line;
    EXPECT_FALSE(std::filesystem::exists(dir.file("d.tga"))) << line;
  }
}

// A write that fails after the work (a full device) is told after the report. (A name that can't
// be written is refused before the work: see reveal_files_test.)
TEST(RevealCli, AFailedWriteSaysWhyAndEndsWithStatus1) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  makeStereogram(dir, "sis.tga");
  const Expected expected = expectedFor(dir, "sis.tga", "expected.tga");
  std::filesystem::create_symlink("/dev/full", dir.file("full.tga"));
  // The depth map cannot be written.
  const ProgramResult blocked = reveal({"sis.tga", "full.tga"}, dir.path());
  EXPECT_EQ(blocked.exitStatus, 1);
  EXPECT_EQ(blocked.out, "");
  EXPECT_EQ(blocked.err, expected.report + "ERROR: Can't write output file 'full.tga'.\n");
  // The depth map is written, then the overlay cannot be: status 1 all the same.
  const ProgramResult result = reveal({"-o", "full.tga", "sis.tga", "depth.tga"}, dir.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, expected.report + "ERROR: Can't write output file 'full.tga'.\n");
  EXPECT_EQ(readFileBytes(dir.file("depth.tga")), expected.depthFile);
}

TEST(RevealCli, RevealsASeededStereogramInEveryFormat) {
  TempDir dir;
  makeStereogram(dir, "sis.tga");
  makeStereogram(dir, "sis.png");
  const Expected tga = expectedFor(dir, "sis.tga", "expected.tga");
  const Expected png = expectedFor(dir, "sis.tga", "expected.png");
  struct Case {
    std::string in;
    std::string out;
    const Expected& expected;
  } cases[] = {
      {"sis.tga", "depth.tga", tga},
      {"sis.png", "depth.tga", tga},  // the same picture in another file format
      {"sis.tga", "depth.PNG", png},
  };
  for (const Case& c : cases) {
    const ProgramResult result = reveal({c.in, c.out}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << c.in << " " << c.out;
    EXPECT_EQ(result.out, "") << c.in;
    EXPECT_EQ(result.err, c.expected.report) << c.in;
    EXPECT_EQ(readFileBytes(dir.file(c.out)), c.expected.depthFile) << c.in << " " << c.out;
  }
  // The report of the seeded dome, as README shows it.
  EXPECT_EQ(tga.report.rfind("Strip width 68 pixels (found), depths 0 to 17 searched: ", 0), 0u);
  // A grey TGA of the stereogram's size: 320 + 68 wide, 240 + 8 high.
  const std::string& depth = tga.depthFile;
  ASSERT_EQ(depth.size(), 18 + 388u * 248u);
  EXPECT_EQ(depth[2], 3);
  EXPECT_EQ(static_cast<uint8_t>(depth[12]) + 256 * static_cast<uint8_t>(depth[13]), 388);
  EXPECT_EQ(static_cast<uint8_t>(depth[14]) + 256 * static_cast<uint8_t>(depth[15]), 248);
  // The dome's top is the nearest depth found; the background is black.
  auto grey = [&](int x, int y) {
    return static_cast<uint8_t>(depth[18 + static_cast<size_t>(y) * 388 + x]);
  };
  EXPECT_EQ(grey(160 + 68, 8 + 120), 255);
  EXPECT_EQ(grey(380, 200), 0);
}

TEST(RevealCli, StandardStreamsCarryThePictures) {
  TempDir dir;
  makeStereogram(dir, "sis.tga");
  makeStereogram(dir, "sis.png");
  const Expected expected = expectedFor(dir, "sis.tga", "expected.tga");
  CapturedFile ignored;
  Image picture;
  ASSERT_EQ(statusText(readStereogram(picture, dir.file("sis.tga"))), "ok");
  ASSERT_TRUE(
      writePicture(overlayImage(picture, 68), dir.file("overlay.tga"), ignored.file()).status.ok());
  const std::string overlay = readFileBytes(dir.file("overlay.tga"));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;   // standard input
    std::string out;     // standard output
    std::string file;    // the file written, if any
    std::string wanted;  // its bytes
  } cases[] = {
      {"TGA in, depth out",
       {"-", "-"},
       readFileBytes(dir.file("sis.tga")),
       expected.depthFile,
       "",
       ""},
      {"PNG in, depth out",
       {"-", "-"},
       readFileBytes(dir.file("sis.png")),
       expected.depthFile,
       "",
       ""},
      // Standard output takes TGA, whatever the name would ask for.
      {"overlay out",
       {"--overlay=-", "-", "d.png"},
       readFileBytes(dir.file("sis.tga")),
       overlay,
       "",
       ""},
      // Another name of standard output goes there too, here a pipe, which has no name to be
      // written to.
      {"depth out by /dev/stdout", {"sis.tga", "/dev/stdout"}, "", expected.depthFile, "", ""},
      {"depth out, overlay to a file",
       {"-o", "o.tga", "sis.tga", "-"},
       "",
       expected.depthFile,
       "o.tga",
       overlay},
  };
  for (const Case& c : cases) {
    const ProgramResult result = reveal(c.args, dir.path(), c.input);
    EXPECT_EQ(result.exitStatus, 0) << c.name << ": " << result.err;
    EXPECT_EQ(result.err, expected.report) << c.name;
    EXPECT_TRUE(result.out == c.out) << c.name << ": " << result.out.size() << " bytes";
    if (!c.file.empty()) {
      EXPECT_TRUE(readFileBytes(dir.file(c.file)) == c.wanted) << c.name;
    }
  }
}

TEST(RevealCli, ReadsAJpegMostlyRight) {
  if (!imageMagickAvailable()) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir dir;
  makeStereogram(dir, "sis.png", {"/Rand:1", "/PatT:4"});
  std::string ignored;
  ASSERT_EQ(runCommand(std::string(kImageMagickConvert) + " " + dir.file("sis.png") +
                           " -quality 95 " + dir.file("sis.jpg"),
                       ignored),
            0);
  const ProgramResult result = reveal({"--raw", "sis.jpg", "depth.tga"}, dir.path());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err.rfind("Strip width 68 pixels (found), depths 0 to 17 searched: ", 0), 0u);
  // The raw depths of the JPEG against the truth: within a pixel almost everywhere.
  Image depth;
  ASSERT_EQ(statusText(readStereogram(depth, dir.file("depth.tga"))), "ok");
  RevealedDepth revealed = makeRevealedDepth(depth.width, depth.height, 68, 17);
  for (size_t i = 0; i < depth.pixels.size(); i += 3) {
    setDistanceAt(revealed, i / 3,
                  depth.pixels[i] == 255 ? kUnknownDistance : 2 * (68 - depth.pixels[i]));
  }
  StereogramRun run;
  run.patternType = "4";
  RepeatTruth truth;
  ASSERT_TRUE(stereogramTruth(sampleBytes("sphere.tga"), run, truth));
  const AccuracyCount count = compareWithTruth(revealed, truth);
  EXPECT_GE(count.share(), 0.95) << count.within << " of " << count.counted;
}

}  // namespace
