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
    EXPECT_FALSE(updateProgress(step.row, 100, barCells, keys, console.file())) << step.row;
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

TEST(UpdateProgress, ReportsEscapeOnlyAndReadsOneKeyPerCall) {
  CapturedFile console;
  ScriptedKeys keys({'a', 27, 13, 27});
  int32_t barCells = 0;
  const int expected[] = {0, 1, 0, 1, 0};
  for (int call = 0; call < 5; ++call) {
    EXPECT_EQ(updateProgress(0, 10, barCells, keys, console.file()), expected[call] == 1) << call;
    EXPECT_EQ(keys.polls, call + 1);
  }
}

// The options of one loop run: the defaults (pattern width 68, focus band above the picture)
// unless a case sets them.
struct LoopOptions {
  int32_t patternType = 1;
  int32_t focusPoints = 1;
  int32_t patternPos = 2;
  bool virtualIncrease = false;
  bool doubleRes = false;
  bool cutOff = false;
  bool noRandomDots = false;
  bool hidden = false;
  bool narrowPattern = false;
};

// A run of the loop over an 8-bit grey height image of the given size, written to a temporary
// file. Everything the loop takes is sized by the row planner, as the run driver sizes it.
class RowLoopTest : public testing::Test {
 protected:
  void prepare(int32_t width, int32_t height, const LoopOptions& loop = {}) {
    options = loop;
    RowPlanOptions planOptions;
    planOptions.patternPos = loop.patternPos;
    planOptions.virtualIncrease = loop.virtualIncrease;
    planOptions.doubleRes = loop.doubleRes;
    planOptions.cutOff = loop.cutOff;
    planOptions.focusPoints = loop.focusPoints;
    planOptions.fillRow = loop.noRandomDots;
    plan = planRows(planOptions, width, height);

    heightImage = Image();
    heightImage.layout = PixelLayout::kGrey8;
    heightImage.width = width;
    heightImage.height = height;
    heightImage.rowBytes = width;
    heightImage.pixels.assign(static_cast<size_t>(width * height), 0);
    for (size_t i = 0; i < heightImage.pixels.size(); ++i) {
      heightImage.pixels[i] = static_cast<uint8_t>(i * 7);
    }
    depthMapping = DepthMapping{PixelLayout::kGrey8, false, 15625, 7812};

    pattern = PatternSource();
    pattern.patternType = loop.patternType;
    pattern.pictureRows = height;
    pattern.ramps.backTop = {90, 60, 255};
    link = linkGeometry(plan);
    link.patternPos = loop.patternPos;
    link.hidden = loop.hidden;
    link.fillFromFillRow = loop.noRandomDots;
    link.narrowPattern = loop.narrowPattern;

    depthRow.assign(static_cast<size_t>(plan.depthRowBytes) / sizeof(DepthValue), 0);
    lineBuffer.assign(static_cast<size_t>(plan.lineBufferBytes), 0);
    fillRow.assign(static_cast<size_t>(plan.fillRowBytes), 0);
    seedRandom(random, 1);

    output = OutputImage();
    // Grey for the black-and-white types 1 and 2, true colour for the rest.
    output.trueColour = loop.patternType != 1 && loop.patternType != 2;
    output.width = static_cast<int32_t>(plan.outWidth);
    output.height = static_cast<int32_t>(plan.outHeight);
    outputPath = directory.file("out.tga");
    ASSERT_EQ(createOutputImage(output, outputPath), 0);
  }

  int32_t run(KeyInput& keys, std::FILE* console) {
    const RowLoopParts parts{plan,     pattern,    link,    heightImage, depthMapping,
                             lineBuffer, depthRow, fillRow, output,      random};
    return runRowLoop(parts, keys, console);
  }

  // Picture rows in the output file after the band, once it is closed.
  long pictureRowsWritten() {
    closeOutputImage(output);
    const long bytes = static_cast<long>(readFileBytes(outputPath).size()) - 18;
    const long rowBytes = static_cast<long>(plan.outWidth) * (output.trueColour ? 3 : 1);
    const long bandRows = plan.bandAbove ? plan.bandRows : 0;
    return bytes / rowBytes / plan.rowCopies - bandRows;
  }

  TempDir directory;
  std::string outputPath;
  LoopOptions options;
  RowPlan plan;
  Image heightImage;
  DepthMapping depthMapping;
  PatternSource pattern;
  LinkOptions link;
  std::vector<DepthValue> depthRow;
  std::vector<uint8_t> lineBuffer;
  std::vector<uint8_t> fillRow;
  OutputImage output;
  RandomState random;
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
  const int32_t result = run(keys, console.file());
  countAllocations = false;
  EXPECT_EQ(result, kRowLoopFinished);
  EXPECT_EQ(allocationCount, 0);
  EXPECT_EQ(keys.polls, 14);  // after rows 0, 8, ..., 96, and the final call
  const std::string text = console.text();
  ASSERT_EQ(text.substr(0, startText().size()), startText());
  EXPECT_EQ(shownBar(text.substr(startText().size())), std::string(67, '#'));
  EXPECT_EQ(text.find('\n', startText().size()), std::string::npos);
  EXPECT_EQ(pictureRowsWritten(), 100);
  // 100 / 30 band rows above the picture, as the header says.
  EXPECT_EQ(readFileBytes(outputPath).size(), 18u + 103u * 88u);
}

TEST_F(RowLoopTest, AllocatesNothingUnderAnyOptions) {
  // Every stage that the options switch on, and every generated pattern type (true colour for
  // all but 1 and 2, as the driver forces it).
  const struct {
    const char* name;
    LoopOptions options;
  } cases[] = {
      {"/VInc /Double", {.virtualIncrease = true, .doubleRes = true}},
      {"/VInc /CutOff /FocP:2", {.focusPoints = 2, .virtualIncrease = true, .cutOff = true}},
      {"/Double", {.doubleRes = true}},
      {"/NoRD /Hidden /PPos:1", {.patternPos = 1, .noRandomDots = true, .hidden = true}},
      {"/PPos:3 /NoRD, narrow pattern",
       {.patternPos = 3, .noRandomDots = true, .narrowPattern = true}},
      {"/PatT:2", {.patternType = 2}},
      {"/PatT:3", {.patternType = 3}},
      {"/PatT:4 /VInc", {.patternType = 4, .virtualIncrease = true}},
      {"/PatT:5 /NoRD", {.patternType = 5, .noRandomDots = true}},
      {"/PatT:6", {.patternType = 6}},
      {"/PatT:7 /Double", {.patternType = 7, .doubleRes = true}},
  };
  for (const auto& c : cases) {
    prepare(40, 130, c.options);
    CapturedFile console;
    ScriptedKeys keys;
    countAllocations = true;
    allocationCount = 0;
    const int32_t result = run(keys, console.file());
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
    prepare(12, c.height);
    CapturedFile console;
    ScriptedKeys keys(c.keys);
    const int32_t result = run(keys, console.file());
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
    prepare(12, 40, {.focusPoints = focusPoints});
    // A file open for reading only refuses every write.
    output.file.adopt(std::fopen("/dev/null", "rb"));
    CapturedFile console;
    ScriptedKeys keys;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(keys, console.file()), kRowLoopWriteFailed) << focusPoints;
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
