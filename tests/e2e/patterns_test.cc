// Every pattern type as the user meets it: a small height map rendered with each generated
// pattern (and a pattern image), with and without /NoRD, must run cleanly, write a file of the
// right header and size, and repeat byte for byte with the same /Rand: seed. The first strip of
// a seeded run shows the pattern's own first row.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/tga_builder.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 60;  // a focus band of 60 / 30 = 2 rows under the default /FocP:1
constexpr int kStrip = 68;

// A sloping floor with a raised block, so that linking has copies, gaps and fill pixels to make.
std::string heightImage() {
  std::vector<std::vector<uint8_t>> rows(kHeight, std::vector<uint8_t>(kWidth));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool block = x >= 40 && x < 80 && y >= 15 && y < 45;
      rows[y][x] = static_cast<uint8_t>(block ? 220 : x);
    }
  }
  return greyTga(rows);
}

// A true-colour pattern image 40 x 30 with a colour for every pixel.
std::string patternImage() {
  TgaLayout layout;
  layout.imageType = 2;
  layout.pixelDepth = 24;
  layout.width = 40;
  layout.height = 30;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      layout.pixels.push_back(static_cast<uint8_t>(x * 6));
      layout.pixels.push_back(static_cast<uint8_t>(y * 8));
      layout.pixels.push_back(static_cast<uint8_t>(255 - x * 6));
    }
  }
  return buildTga(layout);
}

struct PatternRun {
  ProgramResult result;
  std::string bytes;
  WrittenTga tga;
  bool outputExists = false;
};

PatternRun runWith(const std::vector<std::string>& options) {
  TempDir dir;
  writeFileBytes(dir.file("height.tga"), heightImage());
  writeFileBytes(dir.file("pat.tga"), patternImage());
  std::vector<std::string> args = {"height.tga", "out.tga"};
  args.insert(args.end(), options.begin(), options.end());
  PatternRun run;
  run.result = runProgram(args, dir.path());
  run.bytes = readFileBytes(dir.file("out.tga"));
  run.outputExists = !run.bytes.empty();
  run.tga = parseWrittenTga(run.bytes);
  return run;
}

std::string joined(const std::vector<std::string>& options) {
  std::string text;
  for (const std::string& option : options) text += option + " ";
  return text;
}

TEST(PatternsEndToEnd, EveryPatternTypeRendersCleanlyAndRepeats) {
  struct Case {
    std::vector<std::string> options;
    int imageType;  // 3 grey, 2 true colour
  };
  const Case cases[] = {
      {{"/PatT:pat.tga"}, 2},
      {{"/PatT:pat.tga", "/NoRD"}, 2},
      {{"/PatT:1"}, 3},
      {{"/PatT:1", "/NoRD"}, 3},
      {{"/PatT:2"}, 3},
      {{"/PatT:2", "/NoRD"}, 3},
      {{"/PatT:2", "/TrueOut", "/Dens:200"}, 2},
      {{"/PatT:3"}, 2},
      {{"/PatT:3", "/NoRD"}, 2},
      {{"/PatT:4"}, 2},
      {{"/PatT:4", "/NoRD"}, 2},
      {{"/PatT:5"}, 2},
      {{"/PatT:5", "/NoRD"}, 2},
      {{"/PatT:6"}, 2},
      {{"/PatT:6", "/NoRD"}, 2},
      {{"/PatT:6", "/NoRD", "/PSiz:P20", "/Dens:209"}, 2},
      {{"/PatT:7"}, 2},
      {{"/PatT:7", "/NoRD"}, 2},
      {{"/PatT:7", "/NoRD", "/PSiz:P6"}, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    options.push_back("/Rand:4711");
    const std::string what = joined(options);
    const PatternRun first = runWith(options);
    ASSERT_EQ(first.result.exitStatus, 0) << what << "\n" << first.result.out << first.result.err;
    EXPECT_NE(first.result.out.find("finished."), std::string::npos) << what;
    EXPECT_EQ(first.result.err, "") << what;
    ASSERT_TRUE(first.tga.valid) << what;
    EXPECT_EQ(first.tga.imageType, c.imageType) << what;
    EXPECT_EQ(first.tga.pixelDepth, c.imageType == 3 ? 8 : 24) << what;
    // /PSiz:P changes the strip; every other case has the default 68 pixels.
    int strip = kStrip;
    for (const std::string& option : options) {
      if (option.rfind("/PSiz:P", 0) == 0) strip = std::stoi(option.substr(7));
    }
    EXPECT_EQ(first.tga.width, kWidth + strip) << what;
    EXPECT_EQ(first.tga.height, kHeight + kHeight / 30) << what;
    EXPECT_EQ(first.tga.data.size(),
              static_cast<size_t>(first.tga.width) * first.tga.height * (c.imageType == 3 ? 1 : 3))
        << what;

    const PatternRun again = runWith(options);
    ASSERT_EQ(again.result.exitStatus, 0) << what;
    EXPECT_TRUE(again.bytes == first.bytes) << what << ": a second run with the same seed differs";
  }
}

TEST(PatternsEndToEnd, OtherSeedsGiveOtherPictures) {
  for (const char* type : {"/PatT:2", "/PatT:3", "/PatT:6", "/PatT:7"}) {
    const PatternRun one = runWith({type, "/Rand:1"});
    const PatternRun two = runWith({type, "/Rand:2"});
    ASSERT_EQ(one.result.exitStatus, 0) << type << one.result.err;
    ASSERT_EQ(two.result.exitStatus, 0) << type << two.result.err;
    EXPECT_FALSE(one.bytes == two.bytes) << type;
  }
}

// With the strip at the left end and no focus band, nothing is drawn before the first strip and
// the linking never writes into it, so file row 0 begins with the pattern's seeded first row.
TEST(PatternsEndToEnd, SeededFirstStripReachesTheFile) {
  using Bgr = std::array<int, 3>;
  const Bgr white{255, 255, 255};
  const Bgr black{0, 0, 0};
  const Bgr fore{0, 248, 255};     // (255, 248, 0) as blue, green, red
  const Bgr back{255, 60, 90};     // (90, 60, 255)
  const Bgr dark{127, 30, 45};     // (45, 30, 127)
  const Bgr light{255, 157, 172};  // (172, 157, 255)
  struct Case {
    std::string type;
    std::vector<Bgr> pixels;  // pixels 0, 1, ... of file row 0
  };
  std::vector<Bgr> bars(kStrip, white);
  for (const auto& [from, to] : std::vector<std::array<int, 2>>{{0, 3},
                                                                {11, 13},
                                                                {21, 22},
                                                                {28, 32},
                                                                {37, 40},
                                                                {49, 50},
                                                                {56, 57},
                                                                {60, 61},
                                                                {63, 67}}) {
    for (int x = from; x <= to; ++x) bars[static_cast<size_t>(x)] = black;
  }
  // clang-format off
  const Case cases[] = {
      {"/PatT:2", bars},
      {"/PatT:3", {back, white, white, white, back, black, black, back, back, light, back, light,
                   dark, white, light, white}},
      {"/PatT:6", {fore, fore, fore, fore, fore, black, black, black, fore, fore}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const PatternRun run = runWith({c.type, "/Rand:1", "/PPos:1", "/FocP:0"});
    ASSERT_EQ(run.result.exitStatus, 0) << c.type << run.result.err;
    ASSERT_TRUE(run.tga.valid) << c.type;
    ASSERT_EQ(run.tga.height, kHeight) << c.type;
    for (size_t x = 0; x < c.pixels.size(); ++x) {
      const Bgr got{run.tga.byteAt(static_cast<int>(x), 0, 0),
                    run.tga.byteAt(static_cast<int>(x), 0, 1),
                    run.tga.byteAt(static_cast<int>(x), 0, 2)};
      EXPECT_EQ(got, c.pixels[x]) << c.type << " pixel " << x;
    }
  }
}

// The picture holds only the colours the pattern can make: linking and fill copy pattern pixels.
TEST(PatternsEndToEnd, PicturesKeepToThePatternsColours) {
  using Bgr = std::array<int, 3>;
  struct Case {
    std::vector<std::string> options;
    std::vector<Bgr> palette;
  };
  // Equal top and bottom colours keep the ramps flat, so the palette is the same on every row.
  const std::vector<std::string> flat = {"/TopF:255248000", "/BotF:255248000", "/TopB:090060255",
                                         "/BotB:090060255"};
  auto with = [&](std::vector<std::string> options) {
    options.insert(options.end(), flat.begin(), flat.end());
    options.push_back("/Rand:99");
    return options;
  };
  const Case cases[] = {
      {with({"/PatT:2"}), {{0, 0, 0}, {255, 255, 255}}},
      {with({"/PatT:2", "/NoRD"}), {{0, 0, 0}, {255, 255, 255}}},
      {with({"/PatT:2", "/Dens:0"}), {{255, 255, 255}}},
      {with({"/PatT:3", "/NoRD"}),
       {{0, 0, 0}, {255, 255, 255}, {255, 60, 90}, {127, 30, 45}, {255, 157, 172}}},
      {with({"/PatT:6", "/NoRD"}), {{0, 0, 0}, {255, 255, 255}, {0, 248, 255}, {255, 60, 90}}},
      {with({"/PatT:6", "/Dens:4"}), {{255, 60, 90}}},
      {with({"/PatT:7", "/Dens:4", "/NoRD"}), {{255, 60, 90}}},
  };
  for (const Case& c : cases) {
    const std::string what = joined(c.options);
    const PatternRun run = runWith(c.options);
    ASSERT_EQ(run.result.exitStatus, 0) << what << run.result.err;
    ASSERT_TRUE(run.tga.valid) << what;
    int strays = 0;
    std::string first;
    // Rows 0 and 1 are the focus band.
    for (int y = 2; y < run.tga.height; ++y) {
      for (int x = 0; x < run.tga.width; ++x) {
        const Bgr got{run.tga.byteAt(x, y, 0), run.tga.byteAt(x, y, 1), run.tga.byteAt(x, y, 2)};
        bool known = false;
        for (const Bgr& colour : c.palette) known = known || colour == got;
        if (!known && strays++ == 0) {
          first = std::to_string(x);
          first += ", ";
          first += std::to_string(y);
        }
      }
    }
    EXPECT_EQ(strays, 0) << what << ": first stray pixel at " << first;
  }
}

TEST(PatternsEndToEnd, HardDiscsNeedAStripOf20Pixels) {
  const PatternRun run = runWith({"/PatT:6", "/PSiz:P19"});
  EXPECT_EQ(run.result.exitStatus, 1);
  EXPECT_EQ(run.result.err.rfind("ERROR: ", 0), 0u) << run.result.err;
  EXPECT_NE(run.result.err.find("20"), std::string::npos) << run.result.err;
  EXPECT_FALSE(run.outputExists);
}

}  // namespace
