/*
 * Runs the whole command inside the test process and checks its exit status, its two streams and
 * the pictures it leaves. The helper reveal gives runReveal captured files in place of the
 * standard streams and returns their text; input pictures are generated and saved by writeTga in a
 * temporary directory. The tests cover help and version, failures with their exact messages, and
 * successful runs whose depth map is read back and whose overlay is compared with overlayImage's.
 */
#include "reveal/reveal_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reveal/overlay.h"
#include "reveal/reveal_files.h"
#include "reveal/reveal_options.h"
#include "testing/captured_file.h"
#include "testing/run_program.h"
#include "testing/simple_stereogram.h"
#include "testing/status_text.h"
#include "testing/tga_builder.h"

namespace {

// The status starts at -1, which runReveal does not return, so an unset outcome can't pass for a
// result.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// outputClosed is left at its default, false, so standard output counts as open.
Outcome reveal(const std::vector<std::string>& args) {
  CapturedFile out;
  CapturedFile err;
  Outcome run;
  run.status = runReveal(args, out.file(), err.file());
  run.out = out.text();
  run.err = err.text();
  return run;
}

// A failed ASSERT needs a void function and leaves only this one: the calling test carries on
// without the file.
void writeTga(const Image& picture, const std::string& name) {
  CapturedFile ignored;
  ASSERT_TRUE(writePicture(picture, name, ignored.file()).status.ok());
}

// A stereogram of strip 40 with a square raised by 8 pixels in the middle.
Image squareStereogram() {
  return simpleStereogram(240, 60, 40, [](int32_t x, int32_t y) {
    return x >= 100 && x < 180 && y >= 15 && y < 45 ? 8 : 0;
  });
}

TEST(RevealCommand, HelpAndVersionGoToStandardOutput) {
  CapturedFile help;
  printRevealHelp(help.file());
  CapturedFile version;
  printRevealVersion(version.file());
  // The expected texts come from the same print functions, so these cases check the stream and the
  // status, not the wording.
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {{{"--help"}, help.text()}, {{"--version"}, version.text()}};
  for (const Case& c : cases) {
    const Outcome run = reveal(c.args);
    EXPECT_EQ(run.status, 0) << c.args[0];
    EXPECT_EQ(run.out, c.out) << c.args[0];
    EXPECT_EQ(run.err, "") << c.args[0];
  }
  // rfind from position 0 can match only at the start, so this pins the first line and leaves the
  // rest free.
  EXPECT_EQ(version.text().rfind("stereogram-reveal (stereogram) 2.0\n", 0), 0u);
}

TEST(RevealCommand, EveryFailureSaysWhyAndEndsWithStatus1) {
  TempDir dir;
  // The widths pick the check that fails: 60 is less than 2 x 40 and 10 less than 2 x 6, while
  // 1200 is exactly 2 x 600, so that picture passes the width check and reaches the limit of
  // --raw.
  writeTga(patternPicture(60, 10, 1), dir.file("narrow.tga"));
  writeTga(patternPicture(10, 10, 3), dir.file("tiny.tga"));
  writeTga(patternPicture(300, 10, 1), dir.file("flat.tga"));
  writeTga(patternPicture(1200, 4, 1), dir.file("wide.tga"));
  writeTga(squareStereogram(), dir.file("square.tga"));
  writeFileBytes(dir.file("short.tga"), std::string(10, '\0'));
  writeFileBytes(dir.file("no-pixels.tga"), greyTga({}));
  const std::string tryHelp = kRevealTryHelp;
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{}, "ERROR: missing file names: a stereogram and a depth map to write.\n" + tryHelp},
      {{"--strip=x", "a", "b"},
       "ERROR: --strip takes a width in pixels from 2 to 16383, not 'x'.\n" + tryHelp},
      {{"--frobnicate", "a", "b"}, "ERROR: unrecognized option '--frobnicate'.\n" + tryHelp},
      {{dir.file("none.tga"), dir.file("out.tga")},
       "ERROR: Can't open input file '" + dir.file("none.tga") + "'.\n"},
      {{dir.file("short.tga"), dir.file("out.tga")},
       "ERROR: Can't read TGA stereogram '" + dir.file("short.tga") +
           "': the file is too short for its header.\n"},
      // A picture that memory can't hold (one of no pixels counts as such) is told as well.
      {{dir.file("no-pixels.tga"), dir.file("out.tga")},
       "ERROR: not enough memory to read image.\n"},
      {{"--strip=40", dir.file("narrow.tga"), dir.file("out.tga")},
       "ERROR: The picture is 60 pixels wide, narrower than two strips of 40 pixels.\n"},
      {{dir.file("tiny.tga"), dir.file("out.tga")},
       "ERROR: The picture is 10 pixels wide, narrower than two strips of the narrowest width (6 "
       "pixels).\n"},
      {{dir.file("flat.tga"), dir.file("out.tga")},
       "ERROR: No repeating strip found in '" + dir.file("flat.tga") +
           "'; give its width with --strip.\n"},
      {{"-s", "40", "-d", "40", dir.file("square.tga"), dir.file("out.tga")},
       "ERROR: The depth range (40 pixels) must be smaller than the strip width (40 pixels).\n"},
      {{"-s", "600", "-d", "300", "--raw", dir.file("wide.tga"), dir.file("out.tga")},
       "ERROR: With --raw the depth range (300 pixels) can be at most 255.\n"},
  };
  // Standard output must stay empty on failure, since a picture may be sent there. The joined
  // arguments name the case in a failure message.
  for (const Case& c : cases) {
    const Outcome run = reveal(c.args);
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    EXPECT_EQ(run.status, 1) << line;
    EXPECT_EQ(run.err, c.err) << line;
    EXPECT_EQ(run.out, "") << line;
  }
}

TEST(RevealCommand, WritesTheDepthMapAndTheOverlay) {
  TempDir dir;
  const Image picture = squareStereogram();
  writeTga(picture, dir.file("in.tga"));
  // A raise of 8 pixels is 16 half pixels. As the nearest depth it scales to 255; with --raw it is
  // written as 8. Unknown pixels default to 0 when scaled and to 255 when raw, unless --unknown
  // sets them.
  struct Case {
    std::vector<std::string> options;
    uint8_t raised;  // the grey of the square
    uint8_t unknown;
  } cases[] = {{{}, 255, 0}, {{"--raw"}, 8, 255}, {{"--raw", "--unknown=77"}, 8, 77}};
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    for (const std::string& a :
         {std::string("-o"), dir.file("over.tga"), dir.file("in.tga"), dir.file("depth.tga")}) {
      args.push_back(a);
    }
    const Outcome run = reveal(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // No strip or range is given, so both are worked out: a strip of 40 gives a range of 40 * 24 /
    // 100 + 1 = 10, which covers the square's 8.
    EXPECT_EQ(run.err.rfind("Strip width 40 pixels (found), depths 0 to 10 searched: ", 0), 0u)
        << run.err;

    Image depth;
    ASSERT_EQ(statusText(readStereogram(depth, dir.file("depth.tga"))), "ok");
    ASSERT_EQ(depth.width, picture.width);
    ASSERT_EQ(depth.height, picture.height);
    // The map is read back with three bytes to a pixel, so one channel is enough to tell the grey.
    auto grey = [&](int32_t x, int32_t y) {
      return depth.pixels[static_cast<size_t>(y) * depth.rowBytes + 3 * x];
    };
    EXPECT_EQ(grey(140, 30), c.raised);
    EXPECT_EQ(grey(220, 5), 0);
    // The first pixels of a row are copied by none: they have no partner.
    EXPECT_EQ(grey(0, 30), c.unknown);

    // The expected overlay goes through the same writer, so whole files can be compared, header
    // included.
    writeTga(overlayImage(picture, 40), dir.file("expected.tga"));
    EXPECT_EQ(readFileBytes(dir.file("over.tga")), readFileBytes(dir.file("expected.tga")));
  }
}

}  // namespace
