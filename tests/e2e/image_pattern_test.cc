// Runs with a pattern image (/PatT:file): the strip and the fill pixels must come from the
// pattern image's pixels, plain, stretched and under /NoRD.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/tga_builder.h"

namespace {

using Bgr = std::array<int, 3>;

enum class Kind { kTrueColour, kGrey, kColourMapped };

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::kTrueColour:
      return "true colour";
    case Kind::kGrey:
      return "grey";
    case Kind::kColourMapped:
      return "colour-mapped";
  }
  return "";
}

// Pattern pixel (x, y) gets the code 8x + y (x < 31, y < 8), unique per pixel, and a colour
// from it; a grey image can only carry the code itself.
int pixelCode(int x, int y) { return 8 * x + y; }

Bgr colourOfCode(Kind kind, int code) {
  if (kind == Kind::kGrey) return {code, code, code};
  return {code, 255 - code, (code * 3) & 0xff};
}

Bgr patternPixel(Kind kind, int x, int y) { return colourOfCode(kind, pixelCode(x, y)); }

std::string patternTga(Kind kind, int width, int height) {
  TgaLayout layout;
  layout.width = static_cast<uint16_t>(width);
  layout.height = static_cast<uint16_t>(height);
  switch (kind) {
    case Kind::kTrueColour:
      layout.imageType = 2;
      layout.pixelDepth = 24;
      break;
    case Kind::kGrey:
      layout.imageType = 3;
      layout.pixelDepth = 8;
      break;
    case Kind::kColourMapped:
      layout.imageType = 1;
      layout.pixelDepth = 8;
      layout.colourMapType = 1;
      layout.colourMapLength = 256;
      layout.colourMapEntryBits = 24;
      for (int code = 0; code < 256; ++code) {
        const Bgr c = colourOfCode(kind, code);
        for (int v : c) layout.colourMap.push_back(static_cast<uint8_t>(v));
      }
      break;
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (kind == Kind::kTrueColour) {
        for (int v : patternPixel(kind, x, y)) layout.pixels.push_back(static_cast<uint8_t>(v));
      } else {
        layout.pixels.push_back(static_cast<uint8_t>(pixelCode(x, y)));
      }
    }
  }
  return buildTga(layout);
}

// An 8-bit grey height map: `raised` columns of grey 255 on the left, the rest 0.
std::string heightTga(int width, int height, int raised) {
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height),
                                         std::vector<uint8_t>(static_cast<size_t>(width), 0));
  for (auto& row : rows) {
    for (int x = 0; x < raised; ++x) row[static_cast<size_t>(x)] = 255;
  }
  return greyTga(rows);
}

Bgr outputPixel(const WrittenTga& tga, int x, int y) {
  return {tga.byteAt(x, y, 0), tga.byteAt(x, y, 1), tga.byteAt(x, y, 2)};
}

struct PatternRun {
  ProgramResult result;
  WrittenTga output;
};

PatternRun runWith(const TempDir& dir, const std::string& height, const std::string& pattern,
                   const std::vector<std::string>& options) {
  writeFileBytes(dir.file("height.tga"), height);
  writeFileBytes(dir.file("pattern.tga"), pattern);
  std::vector<std::string> args = {"height.tga", "out.tga", "/PatT:pattern.tga"};
  args.insert(args.end(), options.begin(), options.end());
  PatternRun run;
  run.result = runProgram(args, dir.path());
  run.output = parseWrittenTga(readFileBytes(dir.file("out.tga")));
  return run;
}

// A flat map of height 0 links every pixel at the full strip width, so with the strip at the
// left end every output row is the pattern row repeated. The image is a third of the height
// image wide and as wide as the strip asked for, so no stretching applies.
TEST(ImagePatternRun, FlatMapRepeatsPatternRowsUnchanged) {
  for (Kind kind : {Kind::kTrueColour, Kind::kGrey, Kind::kColourMapped}) {
    SCOPED_TRACE(kindName(kind));
    TempDir dir;
    const PatternRun run = runWith(dir, heightTga(60, 12, 0), patternTga(kind, 20, 5),
                                   {"/PSiz:P20", "/PPos:1", "/FocP:0", "/Rand:1"});
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_EQ(run.result.err, "");
    EXPECT_NE(run.result.out.find("finished."), std::string::npos);
    ASSERT_TRUE(run.output.valid);
    EXPECT_EQ(run.output.imageType, 2);
    ASSERT_EQ(run.output.width, 80);
    ASSERT_EQ(run.output.height, 12);
    ASSERT_EQ(run.output.data.size(), 80u * 12u * 3u);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 80; ++x) {
        // Five pattern rows under twelve picture rows: the image repeats downwards.
        ASSERT_EQ(outputPixel(run.output, x, y), patternPixel(kind, x % 20, y % 5))
            << "pixel " << x << ", row " << y;
      }
    }
  }
}

// With automatic stretching off (/Stret: with an empty value), an image narrower than the strip
// is stretched anyway, and the user is told so on standard error.
TEST(ImagePatternRun, NarrowImageWithoutAutomaticStretchingWarnsAndStretches) {
  TempDir dir;
  const PatternRun run = runWith(dir, heightTga(60, 12, 0), patternTga(Kind::kTrueColour, 20, 5),
                                 {"/PSiz:P40", "/PPos:1", "/FocP:0", "/Rand:1", "/Stret:"});
  EXPECT_EQ(run.result.exitStatus, 0);
  EXPECT_EQ(run.result.err,
            "WARNING: Pattern input image too small in width. Stretching option 'X' assumed.\n");
  EXPECT_EQ(run.result.out.find("WARNING"), std::string::npos);
  ASSERT_TRUE(run.output.valid);
  ASSERT_EQ(run.output.width, 100);
  ASSERT_EQ(run.output.height, 12);
  // Strip pixel i shows image pixel i x 19 / 39: both ends kept, pixels repeated in between.
  static const struct {
    int stripPixel, imagePixel;
  } columns[] = {{0, 0}, {2, 0}, {3, 1}, {20, 9}, {38, 18}, {39, 19}};
  for (int y = 0; y < 12; ++y) {
    for (const auto& c : columns) {
      // No ratio without automatic stretching: the rows repeat at the image's own scale.
      EXPECT_EQ(outputPixel(run.output, c.stripPixel, y),
                patternPixel(Kind::kTrueColour, c.imagePixel, y % 5))
          << "strip pixel " << c.stripPixel << ", row " << y;
      EXPECT_EQ(outputPixel(run.output, c.stripPixel + 40, y),
                patternPixel(Kind::kTrueColour, c.imagePixel, y % 5))
          << "repeat of strip pixel " << c.stripPixel << ", row " << y;
    }
  }
}

// Under /NoRD a pixel that gets no partner takes pixel (column modulo image width) of the whole
// pattern-image row, mirrored when the image is narrower than a third of the height image.
// The map's raised left part (depth 4 with a strip of 20) ends in a fall of 4, which leaves the
// three targets 20 + raised .. 22 + raised without a partner.
TEST(ImagePatternRun, NoRandomDotsFillsFromWholePatternRow) {
  static const struct {
    const char* name;
    int heightWidth;
    int raised;
    int imageWidth;
    bool narrow;  // image narrower than a third of the height image
  } cases[] = {
      // 30 wide, strip 20: fill pixels 50..52 take image pixels 20..22, which the strip never
      // shows, so only the full pattern row can have supplied them.
      {"wide image, plain strip", 60, 30, 30, false},
      // 25 wide against 90 (a third is 30) with /PSiz:P given: stretched with the ratio kept;
      // fill pixels 65..67 take mirrored pixels 24 - 15 .. 24 - 17.
      {"narrow image, stretched", 90, 45, 25, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const PatternRun run = runWith(dir, heightTga(c.heightWidth, 6, c.raised),
                                   patternTga(Kind::kTrueColour, c.imageWidth, 3),
                                   {"/PSiz:P20", "/PPos:1", "/FocP:0", "/Rand:1", "/NoRD"});
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_EQ(run.result.err, "");
    ASSERT_TRUE(run.output.valid);
    ASSERT_EQ(run.output.width, c.heightWidth + 20);
    ASSERT_EQ(run.output.height, 6);
    for (int y = 0; y < 6; ++y) {
      // The stretched case keeps the ratio: rows advance by 25 / 20.
      const int patternRow = c.narrow ? (y * c.imageWidth / 20) % 3 : y % 3;
      for (int i = 0; i < 20; ++i) {
        const int imagePixel = c.narrow ? i * (c.imageWidth - 1) / 19 : i;
        EXPECT_EQ(outputPixel(run.output, i, y),
                  patternPixel(Kind::kTrueColour, imagePixel, patternRow))
            << "strip pixel " << i << ", row " << y;
      }
      for (int q = 20 + c.raised; q < 23 + c.raised; ++q) {
        int fillPixel = q % c.imageWidth;
        if (c.narrow) fillPixel = c.imageWidth - 1 - fillPixel;
        EXPECT_EQ(outputPixel(run.output, q, y),
                  patternPixel(Kind::kTrueColour, fillPixel, patternRow))
            << "fill pixel " << q << ", row " << y;
      }
    }
  }
}

}  // namespace
