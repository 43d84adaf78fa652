// stereogram-reveal's memory: beyond the stereogram itself (3 bytes a pixel) it holds the depth
// found for each pixel (1 byte, 2 for depth ranges of 128 pixels and more), the search's scratch
// within its budget, and the program's own few MiB, whatever the depth range searched. The
// sanitizers' own memory would hide it, so they are left out.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reveal/reveal_depth.h"
#include "testing/run_program.h"
#include "testing/tga_builder.h"

namespace {

// A grey height map of `width` x `height` pixels: terraces that change along and across the rows.
std::string terraces(int width, int height) {
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height),
                                         std::vector<uint8_t>(static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] =
          static_cast<uint8_t>((x / 300 + y / 200) % 4 * 60);
    }
  }
  return greyTga(rows);
}

TEST(RevealMemory, TheSearchTakesNoMoreThanItsBudgetWhateverTheDepthRange) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' own memory hides the program's";
#endif
  TempDir dir;
  // Stereograms of 4000 x 1032 pixels and of 4000 x 60, strip 68.
  writeFileBytes(dir.file("tall.tga"), terraces(3932, 1000));
  writeFileBytes(dir.file("flat.tga"), terraces(3932, 60));
  ASSERT_EQ(runProgram({"/Rand:1", "/FocP:0", "tall.tga", "tall-sis.tga"}, dir.path()).exitStatus,
            0);
  ASSERT_EQ(runProgram({"/Rand:1", "/FocP:0", "flat.tga", "flat-sis.tga"}, dir.path()).exitStatus,
            0);
  const long programKb = runBinary(STEREOGRAM_REVEAL_BINARY, {"--version"}, dir.path()).maxRssKb;
  const struct {
    std::vector<std::string> args;
    int64_t pixels;
    int64_t depthBytes;  // a pixel's
  } cases[] = {
      {{"tall-sis.tga", "d.tga"}, 4000 * 1000, 1},
      {{"--depth-range=67", "tall-sis.tga", "d.tga"}, 4000 * 1000, 1},
      {{"-o", "o.png", "--depth-range=67", "tall-sis.tga", "d.png"}, 4000 * 1000, 1},
      // Each thread's scratch used to grow with the column's rows and the distances: 124 MB here.
      {{"--strip=600", "--depth-range=500", "flat-sis.tga", "d.tga"}, 4000 * 60, 2},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    const ProgramResult result = runBinary(STEREOGRAM_REVEAL_BINARY, c.args, dir.path());
    ASSERT_EQ(result.exitStatus, 0) << line << ": " << result.err;
    // The picture, the depth, the budget, the output's block and 2 MiB for the rest (the PNG
    // coder's, the allocator's).
    const int64_t boundKb = programKb + (c.pixels * (3 + c.depthBytes)) / 1024 +
                            static_cast<int64_t>(kSearchScratchBudget >> 10) + 1024 + 2048;
    EXPECT_LE(result.maxRssKb, boundKb) << line;
  }
}

}  // namespace
