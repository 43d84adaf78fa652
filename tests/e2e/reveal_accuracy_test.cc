// stereogram-reveal against the repeats that stereogram really used: the round trip from height
// maps of every kind through the built generator, the bundled samples under the options that
// change the geometry, and one stereogram that another generator made. The truth comes from the
// height map alone (support/repeat_truth.h), so these tests do not depend on how the generator
// is written.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../tools/sample_images.h"
#include "image/image.h"
#include "reveal/reveal_files.h"
#include "testing/repeat_truth.h"
#include "testing/reveal_runs.h"
#include "testing/run_program.h"
#include "testing/status_text.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// 5 x 7 glyphs, '#' raised.
const char* const kGlyphs[][7] = {
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},  // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},  // P
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
};

// The height maps of the round trip, 8-bit grey.
struct HeightMapCase {
  const char* name;
  std::vector<uint8_t> heights;
};

std::vector<HeightMapCase> heightMaps() {
  const size_t pixels = static_cast<size_t>(kWidth) * kHeight;
  std::vector<HeightMapCase> maps;
  auto make = [&](const char* name, auto heightAt) {
    std::vector<uint8_t> heights(pixels);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x)
        heights[static_cast<size_t>(y) * kWidth + x] = heightAt(x, y);
    }
    maps.push_back({name, heights});
  };
  // A staircase across, and one down: steps of a fifth of the range.
  make("steps", [](int x, int y) { return static_cast<uint8_t>((x / 64 + y / 80) % 5 * 255 / 4); });
  // A pyramid: slopes in every direction, gentle enough to see.
  make("slopes", [](int x, int y) {
    const int edge = std::min(std::min(x - 40, 280 - x), std::min(y - 20, 220 - y));
    return static_cast<uint8_t>(std::clamp(edge * 255 / 100, 0, 255));
  });
  make("sphere", [sphere = samples::sphereHeights(kWidth, kHeight)](int x, int y) {
    return sphere[static_cast<size_t>(y) * kWidth + x];
  });
  // The word DEPTH in letters 7 pixels a dot, raised 200 above the ground.
  make("text", [](int x, int y) {
    const int dot = 7;
    const int left = (kWidth - 5 * 6 * dot) / 2;
    const int top = (kHeight - 7 * dot) / 2;
    const int column = (x - left) / dot;
    const int row = (y - top) / dot;
    if (x < left || y < top || row >= 7 || column >= 30 || column % 6 == 5) return uint8_t{0};
    return kGlyphs[column / 6][row][column % 6] == '#' ? uint8_t{200} : uint8_t{0};
  });
  return maps;
}

std::string heightFile(const std::vector<uint8_t>& heights) {
  return samples::grey8Tga(kWidth, kHeight, heights);
}

TEST(RevealRoundTrip, RandomDotsFromEveryKindOfHeightMap) {
  for (const HeightMapCase& map : heightMaps()) {
    for (const char* patternType : {"1", "4", "5"}) {
      for (int32_t seed : {1, 2, 3}) {
        StereogramRun run;
        run.patternType = patternType;
        run.seed = seed;
        const RevealRun result = revealStereogramRun(heightFile(map.heights), run);
        SCOPED_TRACE(std::string(map.name) + ", /PatT:" + patternType +
                     " /Rand:" + std::to_string(seed));
        ASSERT_EQ(result.error, "");
        EXPECT_EQ(result.foundStrip, 68);
        EXPECT_GT(result.accuracy.counted, kWidth * kHeight / 2);
        EXPECT_GE(result.accuracy.share(), 0.98)
            << result.accuracy.within << " of " << result.accuracy.counted;
      }
    }
  }
}

TEST(RevealAccuracy, RandomDotsOfTheSamplesAtLeast98Percent) {
  for (const RunOptions& option : accuracyOptions()) {
    for (const char* patternType : {"1", "4", "5"}) {
      AccuracyCount total;
      for (const samples::SampleFile& sample : samples::bundledSamples()) {
        if (sample.name == "pattern.tga") continue;
        StereogramRun run;
        run.patternType = patternType;
        option.apply(run);
        const RevealRun result = revealStereogramRun(sample.bytes, run);
        SCOPED_TRACE(std::string(option.name) + ", /PatT:" + patternType + ", " + sample.name);
        ASSERT_EQ(result.error, "");
        EXPECT_EQ(result.foundStrip, result.expectedStrip);
        total += result.accuracy;
      }
      EXPECT_GE(total.share(), 0.98) << option.name << ", /PatT:" << patternType << ": "
                                     << total.within << " of " << total.counted;
    }
  }
}

// The truth is only as good as its model of the generator: every pixel it counts must repeat,
// exactly, at the distance it names. (Under /VInc the averaged pixels repeat only on average.)
TEST(RevealAccuracy, TheTruthIsWhatTheGeneratorWrote) {
  for (const RunOptions& option : accuracyOptions()) {
    StereogramRun run;
    option.apply(run);
    if (run.virtualIncrease) continue;
    for (const samples::SampleFile& sample : samples::bundledSamples()) {
      if (sample.name == "pattern.tga") continue;
      SCOPED_TRACE(std::string(option.name) + ", " + sample.name);
      TempDir dir;
      writeFileBytes(dir.file("height.tga"), sample.bytes);
      ASSERT_EQ(
          runProgram(stereogramArguments(run, "height.tga", "out.tga"), dir.path()).exitStatus, 0);
      Image picture;
      ASSERT_EQ(statusText(readStereogram(picture, dir.file("out.tga"))), "ok");
      RepeatTruth truth;
      ASSERT_TRUE(stereogramTruth(sample.bytes, run, truth));
      ASSERT_EQ(truth.width, picture.width);
      ASSERT_EQ(truth.height, picture.height);
      int64_t counted = 0;
      int64_t repeating = 0;
      for (int32_t y = 0; y < picture.height; ++y) {
        const uint8_t* row = imageRow(picture, y);
        for (int32_t x = 0; x < picture.width; ++x) {
          const size_t at =
              static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x);
          for (const int32_t partner : {truth.left[at] >= 0 ? x - truth.left[at] : -1,
                                        truth.right[at] >= 0 ? x + truth.right[at] : -1}) {
            if (partner < 0) continue;
            ++counted;
            if (std::equal(row + 3 * x, row + 3 * x + 3, row + 3 * partner)) ++repeating;
          }
        }
      }
      EXPECT_GT(counted, picture.width * picture.height / 2);
      EXPECT_EQ(repeating, counted);
    }
  }
}

TEST(RevealAccuracy, AStereogramFromPamstereogram) {
  if (!pamstereogramAvailable()) GTEST_SKIP() << "pamstereogram (netpbm) is not installed";
  for (const samples::SampleFile& sample : samples::bundledSamples()) {
    if (sample.name != "sphere.tga") continue;
    const RevealRun result = revealPamstereogramRun(sample.bytes, 52, 68);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.foundStrip, 68);
    // Reported in README, not required: pamstereogram's separations are not linear in the
    // height, so that the linear truth is out by a pixel here and there.
    EXPECT_GE(result.accuracy.share(), 0.95)
        << result.accuracy.within << " of " << result.accuracy.counted;
  }
}

}  // namespace
