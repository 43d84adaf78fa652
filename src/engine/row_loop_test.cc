// The allocation counter below replaces the global operator new with malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "engine/row_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "support/captured_file.h"
#include "support/run_program.h"
#include "formats/output_image.h"

// Counts the allocations made while `countAllocations` is set, to show that the loop makes none.
namespace {
bool countAllocations = false;
long allocationCount = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (countAllocations) ++allocationCount;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Hands out the keys it was given, one per poll, and counts the polls.
class ScriptedKeys : public KeyInput {
 public:
  explicit ScriptedKeys(std::deque<int> keys = {}) : keys_(std::move(keys)) {}
  int pollKey() override {
    ++polls;
    if (keys_.empty()) return -1;
    const int key = keys_.front();
    keys_.pop_front();
    return key;
  }
  int polls = 0;

 private:
  std::deque<int> keys_;
};

// What a terminal shows of the bar text: backspaces take back the character before them.
std::string shownBar(const std::string& printed) {
  std::string shown;
  for (char c : printed) {
    if (c == '\b') {
      if (!shown.empty()) shown.pop_back();
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

TEST(UpdateProgress, PrintsCellsBackspacesAndHalfCells) {
  // A height image of 100 rows, the checks after rows 0 to 32.
  CapturedFile console;
  ScriptedKeys keys;
  int32_t barCells = 0;
  size_t seen = 0;
  const struct {
    int32_t row;
    std::string printed;
    int32_t barCells;
  } steps[] = {
      {0, "", 0},             // n = 0: nothing
      {8, "#####|", 6},       // n = 11
      {16, "\b#####|", 11},   // n = 21: the half cell is taken back and drawn over
      {24, "\b######", 16},   // n = 32: no half cell
      {32, "\b######|", 22},  // n = 43: the last full cell is taken back too, and redrawn
      {100, "\b" + std::string(46, '#'), 67},  // n = 134: cells 22 to 67
  };
  for (const auto& step : steps) {
    EXPECT_EQ(updateProgress(step.row, 100, barCells, keys, console.file()), 0) << step.row;
    const std::string all = console.text();
    EXPECT_EQ(all.substr(seen), step.printed) << "row " << step.row;
    EXPECT_EQ(barCells, step.barCells) << "row " << step.row;
    seen = all.size();
  }
  EXPECT_EQ(keys.polls, 6);
  EXPECT_EQ(shownBar(console.text()), std::string(67, '#'));
}

TEST(UpdateProgress, BarShowsRoundedHalfCellsThroughAWholeRun) {
  for (const int32_t total : {1, 7, 100, 480, 1001}) {
    CapturedFile console;
    ScriptedKeys keys;
    int32_t barCells = 0;
    for (int32_t row = 0; row <= total; row += row + 8 > total && row != total ? total - row : 8) {
      updateProgress(row, total, barCells, keys, console.file());
      // n = row * 134 / total, to the nearest integer with halves upward.
      const int64_t n = (static_cast<int64_t>(row) * 268 + total) / (2 * total);
      const std::string expected =
          std::string(static_cast<size_t>(n / 2), '#') + (n % 2 == 1 ? "|" : "");
      ASSERT_EQ(shownBar(console.text()), expected) << "row " << row << " of " << total;
      ASSERT_EQ(barCells, (n + 1) / 2) << "row " << row << " of " << total;
      if (row == total) break;
    }
  }
}

TEST(UpdateProgress, ReturnsOneForEscapeOnlyAndReadsOneKeyPerCall) {
  CapturedFile console;
  ScriptedKeys keys({'a', 27, 13, 27});
  int32_t barCells = 0;
  const int expected[] = {0, 1, 0, 1, 0};
  for (int call = 0; call < 5; ++call) {
    EXPECT_EQ(updateProgress(0, 10, barCells, keys, console.file()), expected[call]) << call;
    EXPECT_EQ(keys.polls, call + 1);
  }
}

// A run of the loop over an 8-bit grey height image of the given size, with the default
// settings (pattern width 68, focus band above the picture), written to a temporary file.
class RowLoopTest : public testing::Test {
 protected:
  void prepare(int32_t width, int32_t height, int32_t focusPoints = 1) {
    RunSettings& settings = state.settings;
    settings.focusPoints = focusPoints;
    settings.randomSeed = 1;
    Image& heightImage = state.heightImage;
    heightImage.layout = PixelLayout::kGrey8;
    heightImage.width = width;
    heightImage.height = height;
    heightImage.rowBytes = width;
    heightImage.pixels.assign(static_cast<size_t>(width * height), 0);
    for (size_t i = 0; i < heightImage.pixels.size(); ++i) {
      heightImage.pixels[i] = static_cast<uint8_t>(i * 7);
    }
    state.depthMapping.layout = PixelLayout::kGrey8;
    state.depthMapping.scale = 15625;
    state.depthMapping.offset = 7812;
    const int32_t factor = oversampleFactor(settings);
    state.depthRow.assign(static_cast<size_t>(3 * (width + 1) * factor + 1) / 2, 0);
    // The output geometry and the working rows as the driver makes them.
    state.outWidth =
        (settings.cutOff == 1 ? width : width + settings.patternWidth) * (settings.doubleRes + 1);
    const int32_t linePixels = std::max((settings.patternWidth + width + 1) * factor,
                                        cutOffStart(settings) + state.outWidth);
    state.lineBuffer.assign(static_cast<size_t>(3 * linePixels), 0);
    if (settings.noRandomDots == 1) {
      state.fillWidth = (settings.patternWidth * 5 + 2) / 4;
      state.fillRow.assign(static_cast<size_t>(3 * (state.fillWidth + 1) * factor), 0);
    }
    bandRows = focusPoints == 1 ? height / 30 : 0;
    state.outHeight = (height + bandRows) * (settings.doubleRes + 1);
    OutputImage& output = state.outputImage;
    output.trueColour = settings.trueOut == 1;
    output.width = state.outWidth;
    output.height = state.outHeight;
    outputPath = directory.file("out.tga");
    ASSERT_EQ(createOutputImage(output, outputPath), 0);
  }

  // Picture rows in the output file after the band, once it is closed.
  long pictureRowsWritten() {
    closeOutputImage(state.outputImage);
    const long bytes = static_cast<long>(readFileBytes(outputPath).size()) - 18;
    const long rowBytes = static_cast<long>(state.outWidth) * (state.settings.trueOut == 1 ? 3 : 1);
    return bytes / rowBytes / (state.settings.doubleRes + 1) - bandRows;
  }

  TempDir directory;
  std::string outputPath;
  RunState state;
  int32_t bandRows = 0;
};

std::string startText() {
  return "Calculating, please wait - press ESC to abbort...\n"
         "0% ]................:................:................:................[ 100%\r0% ]";
}

TEST_F(RowLoopTest, FinishedRunPrintsStartFrameAndBarAndWritesEveryRow) {
  prepare(20, 100);
  CapturedFile console;
  ScriptedKeys keys;
  countAllocations = true;
  allocationCount = 0;
  const int32_t result = runRowLoop(state, keys, console.file());
  countAllocations = false;
  EXPECT_EQ(result, kRowLoopFinished);
  EXPECT_EQ(allocationCount, 0);
  EXPECT_EQ(keys.polls, 14);  // after rows 0, 8, ..., 96, and the final call
  const std::string text = console.text();
  ASSERT_EQ(text.substr(0, startText().size()), startText());
  EXPECT_EQ(shownBar(text.substr(startText().size())), std::string(67, '#'));
  EXPECT_EQ(text.find('\n', startText().size()), std::string::npos);
  EXPECT_EQ(pictureRowsWritten(), 100);
  EXPECT_EQ(bandRows, 3);
}

TEST_F(RowLoopTest, AllocatesNothingUnderAnyOptions) {
  // Every stage that the options switch on, and every generated pattern type (true colour for
  // all but 1 and 2, as the driver forces it).
  const struct {
    const char* name;
    int32_t patternType, virtualIncrease, doubleRes, cutOff, focusPoints, noRandomDots, hidden,
        patternPos, narrowPattern;
  } cases[] = {
      {"/VInc /Double", 1, 1, 1, 0, 1, 0, 0, 2, 0},
      {"/VInc /CutOff /FocP:2", 1, 1, 0, 1, 2, 0, 0, 2, 0},
      {"/Double", 1, 0, 1, 0, 1, 0, 0, 2, 0},
      {"/NoRD /Hidden /PPos:1", 1, 0, 0, 0, 1, 1, 1, 1, 0},
      {"/PPos:3 /NoRD, narrow pattern", 1, 0, 0, 0, 1, 1, 0, 3, 1},
      {"/PatT:2", 2, 0, 0, 0, 1, 0, 0, 2, 0},
      {"/PatT:3", 3, 0, 0, 0, 1, 0, 0, 2, 0},
      {"/PatT:4 /VInc", 4, 1, 0, 0, 1, 0, 0, 2, 0},
      {"/PatT:5 /NoRD", 5, 0, 0, 0, 1, 1, 0, 2, 0},
      {"/PatT:6", 6, 0, 0, 0, 1, 0, 0, 2, 0},
      {"/PatT:7 /Double", 7, 0, 1, 0, 1, 0, 0, 2, 0},
  };
  for (const auto& c : cases) {
    state = RunState();
    RunSettings& settings = state.settings;
    settings.patternType = c.patternType;
    settings.trueOut = c.patternType == 1 || c.patternType == 2 ? 0 : 1;
    settings.virtualIncrease = c.virtualIncrease;
    settings.doubleRes = c.doubleRes;
    settings.cutOff = c.cutOff;
    settings.noRandomDots = c.noRandomDots;
    settings.hidden = c.hidden;
    settings.patternPos = c.patternPos;
    settings.narrowPattern = c.narrowPattern;
    prepare(40, 130, c.focusPoints);
    CapturedFile console;
    ScriptedKeys keys;
    countAllocations = true;
    allocationCount = 0;
    const int32_t result = runRowLoop(state, keys, console.file());
    countAllocations = false;
    EXPECT_EQ(result, kRowLoopFinished) << c.name;
    EXPECT_EQ(allocationCount, 0) << c.name;
    EXPECT_EQ(pictureRowsWritten(), 130) << c.name;
  }
}

TEST_F(RowLoopTest, EscapeStopsAtTheCheckThatReadsIt) {
  const struct {
    int32_t height;
    std::deque<int> keys;
    int32_t expected;  // the returned row, or kRowLoopFinished
  } cases[] = {
      {100, {27}, 0},
      {100, {'x', 27}, 8},
      {100, {-1, -1, 27}, 16},  // pressed while row 13 was built: read after row 16
      {100, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 27}, 96},
      {100, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 27}, kRowLoopFinished},
      {1, {27}, 0},
      {1, {'x', 27}, kRowLoopFinished},
      {9, {'x', 27}, 8},
  };
  for (const auto& c : cases) {
    state = RunState();
    prepare(12, c.height);
    CapturedFile console;
    ScriptedKeys keys(c.keys);
    const int32_t result = runRowLoop(state, keys, console.file());
    EXPECT_EQ(result, c.expected) << "height " << c.height << ", ESC at poll " << c.keys.size();
    const std::string text = console.text();
    const long rows = pictureRowsWritten();
    if (c.expected == kRowLoopFinished) {
      EXPECT_EQ(rows, c.height) << "height " << c.height;
      EXPECT_NE(text.back(), '\n');
    } else {
      EXPECT_EQ(rows, c.expected + 1) << "height " << c.height << ", stopped at " << c.expected;
      EXPECT_EQ(text.back(), '\n');
      EXPECT_EQ(keys.polls, static_cast<int>(c.keys.size()));
    }
  }
}

TEST_F(RowLoopTest, StopsAtTheFirstRowThatCannotBeWritten) {
  for (const int32_t focusPoints : {0, 1}) {
    state = RunState();
    prepare(12, 40, focusPoints);
    // A file open for reading only refuses every write.
    state.outputImage.file.reset(std::fopen(outputPath.c_str(), "rb"));
    CapturedFile console;
    ScriptedKeys keys;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runRowLoop(state, keys, console.file()), kRowLoopWriteFailed) << focusPoints;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ERROR: "), std::string::npos);
    EXPECT_EQ(keys.polls, 0) << focusPoints;
    // The band is written before the bar's frame is printed.
    const std::string text = console.text();
    if (focusPoints == 1) {
      EXPECT_EQ(text, "Calculating, please wait - press ESC to abbort...\n");
    } else {
      EXPECT_EQ(text, startText());
    }
  }
}

}  // namespace
