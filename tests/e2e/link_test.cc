// End-to-end checks of the linked rows: the stereogram property on real output, reproducible
// seeded runs, narrow height images, and small regression files checked byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/height_run.h"
#include "testing/run_program.h"
#include "testing/tga_builder.h"

namespace {

using HeightRows = std::vector<std::vector<uint8_t>>;

// A height map with a slope, a raised plateau with a sheer fall and a repeating comb, so that
// the depth rises and falls by 1, by 2 and by more.
HeightRows shapedHeightMap(int width, int height) {
  HeightRows rows(static_cast<size_t>(height), std::vector<uint8_t>(static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int v = (x * 255) / width;                                      // slope
      if (x > width / 3 && x < width / 2 && y > height / 4) v = 255;  // plateau
      if (x >= 2 * width / 3 && (x + y) % 7 < 2) v = 200;             // comb
      if (y == height - 1) v = (x % 2) * 255;                         // alternating row
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = static_cast<uint8_t>(v);
    }
  }
  return rows;
}

// The depth value of an 8-bit grey height without Z stretching and without oversampling.
int32_t greyDepth(uint8_t grey, int32_t patternWidth, int32_t patternUse) {
  const int32_t scale = 25500000 / (patternWidth * patternUse);
  const int32_t offset = scale / 2;
  return (grey * 1000 - offset) / scale;
}

HeightRun runOn(const HeightRows& rows, const std::vector<std::string>& options) {
  return runOnHeightImage(greyTga(rows), options);
}

std::string describe(const std::vector<std::string>& options) {
  std::string text;
  for (const auto& option : options) text += option + " ";
  return text;
}

// With the strip on the left, the pixels are linked from left to right: the pixel at i + S takes
// the colour of the pixel at i + d unless that source lies behind one already used (then the
// pixel is a fill pixel). Every linked pair must carry the same colour in the written file.
TEST(LinkEndToEnd, LinkedPixelsCarryTheSameColour) {
  const int width = 120;
  const int height = 24;
  const HeightRows rows = shapedHeightMap(width, height);
  const std::vector<std::vector<std::string>> runs = {
      {"/PPos:1", "/FocP:0", "/Rand:11"},                         // grey dots
      {"/PPos:1", "/FocP:0", "/Rand:12", "/TrueOut"},             // the same in true colour
      {"/PPos:1", "/FocP:0", "/Rand:13", "/PatT:4", "/PUse:60"},  // colour dots, taller depths
      {"/PPos:1", "/FocP:0", "/Rand:14", "/NoRD", "/PSiz:P40"},   // fill from the fill row
  };
  for (const auto& options : runs) {
    int32_t patternWidth = 68;
    int32_t patternUse = 24;
    for (const auto& option : options) {
      if (option.rfind("/PSiz:P", 0) == 0) patternWidth = std::stoi(option.substr(7));
      if (option.rfind("/PUse:", 0) == 0) patternUse = std::stoi(option.substr(6));
    }
    const HeightRun out = runOn(rows, options);
    const std::string what = describe(options);
    ASSERT_EQ(out.result.exitStatus, 0) << what << out.result.err;
    ASSERT_TRUE(out.image.valid) << what;
    ASSERT_EQ(out.image.width, width + patternWidth) << what;
    ASSERT_EQ(out.image.height, height) << what;
    ASSERT_EQ(out.image.data.size(),
              static_cast<size_t>(out.image.width * height * out.image.pixelDepth / 8))
        << what;

    int64_t pairs = 0;
    int64_t mismatches = 0;
    for (int y = 0; y < height; ++y) {
      int32_t latestSource = -1;
      for (int i = 0; i < width; ++i) {
        const int32_t d = greyDepth(rows[static_cast<size_t>(y)][static_cast<size_t>(i)],
                                    patternWidth, patternUse);
        ASSERT_GE(d, 0) << what;
        ASSERT_LT(d, patternWidth) << what;
        const int32_t source = i + d;
        if (source < latestSource) continue;  // a fill pixel
        latestSource = source;
        ++pairs;
        for (int c = 0; c < 3; ++c) {
          if (out.image.byteAt(i + patternWidth, y, c) != out.image.byteAt(source, y, c)) {
            ++mismatches;
            ADD_FAILURE() << what << "row " << y << " pixel " << i + patternWidth
                          << " differs from its partner " << source;
            break;
          }
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << what;
    // Most pixels are linked; only the falls leave fill pixels.
    EXPECT_GT(pairs, int64_t{width} * height * 3 / 4) << what;
  }
}

TEST(LinkEndToEnd, SeededRunsAreByteIdentical) {
  const HeightRows rows = shapedHeightMap(90, 40);
  const std::vector<std::vector<std::string>> runs = {
      {"/Rand:123"},
      {"/Rand:123", "/PPos:3", "/Hidden"},
      {"/Rand:123", "/PatT:5", "/NoRD", "/VInc"},
  };
  for (const auto& options : runs) {
    const HeightRun first = runOn(rows, options);
    const HeightRun second = runOn(rows, options);
    ASSERT_EQ(first.result.exitStatus, 0) << describe(options) << first.result.err;
    ASSERT_TRUE(first.image.valid) << describe(options);
    EXPECT_EQ(first.image.data, second.image.data) << describe(options);

    // A different seed gives a different picture.
    std::vector<std::string> other = options;
    other[0] = "/Rand:124";
    EXPECT_NE(runOn(rows, other).image.data, first.image.data) << describe(options);
  }
}

// Height images narrower than the tallest depth: the edge copy and the fill neighbours have to
// stay inside the row (the sanitizer build would stop the program otherwise), and the written
// rows are complete.
TEST(LinkEndToEnd, NarrowHeightImagesWithTallDepths) {
  for (int width = 1; width <= 16; ++width) {
    HeightRows rows(6, std::vector<uint8_t>(static_cast<size_t>(width)));
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < width; ++x) {
        rows[static_cast<size_t>(y)][static_cast<size_t>(x)] =
            static_cast<uint8_t>((x + y) % 3 == 0 ? 255 : (x * 37 + y * 11) % 256);
      }
    }
    for (const char* pos : {"/PPos:2", "/PPos:3"}) {
      for (const char* use : {"/PUse:95", "/PUse:60"}) {
        const std::vector<std::string> options = {pos, use, "/FocP:0", "/Rand:5", "/PatT:4"};
        const HeightRun out = runOn(rows, options);
        const std::string what = describe(options) + "width " + std::to_string(width);
        ASSERT_EQ(out.result.exitStatus, 0) << what << out.result.err;
        ASSERT_TRUE(out.image.valid) << what;
        EXPECT_EQ(out.image.width, width + 68) << what;
        EXPECT_EQ(out.image.data.size(), static_cast<size_t>((width + 68) * 6 * 3)) << what;
      }
    }
  }
}

std::string hexBytes(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Tiny fixed runs, checked byte for byte: a strip of 12 pixels, tall depths (/PUse:80 gives
// depth values up to 9), no focus marks. The expected files were worked out independently of the
// program, row by row from the seeded draws, and agree with the linking rules above.
TEST(LinkEndToEnd, RegressionGoldens) {
  const HeightRows rows = {
      {0, 0, 255, 255, 255, 0, 0, 128, 128, 0},
      {255, 200, 150, 100, 50, 0, 50, 100, 150, 200},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {255, 0, 255, 0, 255, 0, 255, 0, 255, 0},
  };
  struct {
    std::vector<std::string> options;
    const char* expected;  // the whole output file, in hex
  } cases[] = {
      {{"/PSiz:P12", "/PUse:80", "/FocP:0", "/Rand:7"},
       "00000300000000000000000016000400082000ffffff00ffff0000ff000000ff0000ffff0000ffffffffffff"
       "00ffffffffffffffffffffff00ffffffff00ffff000000ff00ff0000ffffffff000000ff00ff0000ffff00ff"
       "ff00ffff00ff0000ffff00ffff00ffff0000"},
      {{"/PSiz:P12", "/PUse:80", "/FocP:0", "/Rand:7", "/PPos:1", "/Hidden", "/NoRD", "/PatT:4"},
       "000002000000000000000000160004001820ffffff00ffffffff00ffffff00ffff000000ffffff0000000000"
       "00ffff00ffff00ffff0000ffffffffffffffff00ffffffffffffffffff00ff00000000ffff000000ffffff00"
       "0000ffff00000000ffff00000000ffff00ff00ff000000ff00ffffffffffff00ff00ffffffffffff00000000"
       "ffff00ffff0000000000ffff00ffff00ffff00ffff000000000000ffff00ff00ffffffff00ffffffffffffff"
       "ffff00ff00ffff00ffff00ffff000000000000ffff00ff00ffffffff00ffffffffffffffffff00ff00ffffff"
       "ffffff00ff00ffffff00ffffffffffffff00ffffffff0000ffffffffffff00ffffff00000000ff00ffffff00"
       "ff00ffffffff00ffffffff0000ffff00ffff"},
      {{"/PSiz:P12", "/PUse:80", "/FocP:0", "/Rand:7", "/PPos:3"},
       "000003000000000000000000160004000820ff0000000000000000000000ff0000ff00ffff0000ffffffffff"
       "ffffffffffffffffffffffffffffffffffffff00ff0000ffffffff0000ffff00ff0000ffffffff00ffff0000"
       "ffff00ffffff0000ffff0000ffff00ffffff"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    writeFileBytes(dir.file("tiny.tga"), greyTga(rows));
    std::vector<std::string> args = {"tiny.tga", "out.tga"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramResult result = runProgram(args, dir.path());
    ASSERT_EQ(result.exitStatus, 0) << describe(c.options) << result.err;
    EXPECT_EQ(result.err, "") << describe(c.options);
    EXPECT_NE(result.out.find("finished."), std::string::npos) << describe(c.options);
    EXPECT_EQ(hexBytes(readFileBytes(dir.file("out.tga"))), c.expected) << describe(c.options);
  }
}

}  // namespace
