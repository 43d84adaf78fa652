// Pictures large enough for the row threads: confined to one processor the program makes every
// row on the calling thread; on all processors it shares the rows out over worker threads. Both
// runs must write the same file and print the same text.

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/tga_builder.h"

namespace {

// 2000 x 1500: with the strip and the focus band the output is past the size from which rows
// are shared out.
constexpr int kWidth = 2000;
constexpr int kHeight = 1500;

std::string heightMap(bool noise) {
  std::vector<std::vector<uint8_t>> rows(kHeight, std::vector<uint8_t>(kWidth));
  uint32_t state = 11;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      state = state * 1103515245u + 12345u;
      const int smooth = ((x - 1000) * (x - 1000) + (y - 750) * (y - 750)) / 4000;
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] =
          static_cast<uint8_t>(noise ? state >> 24 : 255 - std::min(smooth, 255));
    }
  }
  return greyTga(rows);
}

// Runs the program with this process (and so the program) confined to its first processor.
ProgramResult runOnOneProcessor(const std::vector<std::string>& args, const std::string& dir) {
  cpu_set_t saved;
  CPU_ZERO(&saved);
  EXPECT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  EXPECT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  ProgramResult result = runProgram(args, dir);
  EXPECT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
  return result;
}

TEST(Threads, OneProcessorAndAllProcessorsWriteTheSameFile) {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  ASSERT_EQ(sched_getaffinity(0, sizeof(mask), &mask), 0);
  if (CPU_COUNT(&mask) < 2) GTEST_SKIP() << "one processor: the rows are never shared out";
  TempDir dir;
  writeFileBytes(dir.file("smooth.tga"), heightMap(false));
  writeFileBytes(dir.file("noise.tga"), heightMap(true));
  const struct {
    const char* height;
    std::vector<std::string> options;
  } cases[] = {
      {"smooth.tga", {}},
      {"noise.tga", {}},
      {"noise.tga", {"/PatT:7", "/VInc", "/Hidden", "/PPos:1"}},
      {"smooth.tga", {"/PatT:4", "/NoRD", "/Double", "/FocP:2"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"/Rand:3"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(c.height);
    args.push_back("one.tga");
    const ProgramResult one = runOnOneProcessor(args, dir.path());
    args.back() = "all.tga";
    const ProgramResult all = runProgram(args, dir.path());
    std::string what = c.height;
    for (const std::string& option : c.options) what += " " + option;
    EXPECT_EQ(one.exitStatus, 0) << what;
    EXPECT_EQ(all.exitStatus, 0) << what;
    EXPECT_EQ(all.out, one.out) << what;
    EXPECT_EQ(all.err, one.err) << what;
    EXPECT_TRUE(readFileBytes(dir.file("all.tga")) == readFileBytes(dir.file("one.tga"))) << what;
  }
}

}  // namespace
