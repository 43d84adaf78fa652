// The allocation counter below replaces the global operator new with malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "engine/row_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "formats/output_image.h"
#include "formats/row_source.h"
#include "testing/run_program.h"
#include "testing/status_text.h"

// Counts the allocations made while `countAllocations` is set, to show that the loop makes none,
// on any of its threads.
namespace {
std::atomic<bool> countAllocations{false};
std::atomic<long> allocationCount{0};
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

// Keeps what the loop tells its progress, as words: "start", "0/100" for advance(0, 100),
// "stopped", "finished". Its memory is taken before the loop, so that the loop's own allocations
// can be counted.
class RecordedProgress : public Progress {
 public:
  RecordedProgress() { events_.reserve(4096); }
  void start() override { events_.push_back({'s', 0, 0}); }
  void advance(int32_t step, int32_t total) override { events_.push_back({'a', step, total}); }
  void stopped() override { events_.push_back({'x', 0, 0}); }
  void finished() override { events_.push_back({'f', 0, 0}); }

  std::string text() const {
    std::string words;
    for (const Event& event : events_) {
      if (!words.empty()) words += ' ';
      switch (event.kind) {
        case 's':
          words += "start";
          break;
        case 'x':
          words += "stopped";
          break;
        case 'f':
          words += "finished";
          break;
        default:
          words += std::to_string(event.step) + "/" + std::to_string(event.total);
      }
    }
    return words;
  }

 private:
  struct Event {
    char kind;
    int32_t step;
    int32_t total;
  };
  std::vector<Event> events_;
};

// The words of the checks after rows 0, 8, 16, ... of a picture of `total` rows, up to `last`.
std::string checks(int32_t last, int32_t total) {
  std::string words;
  for (int32_t row = 0; row <= last; row += 8) {
    words.push_back(' ');
    words.append(std::to_string(row)).append("/").append(std::to_string(total));
  }
  return words;
}

TEST(UpdateProgress, AdvancesThenReportsEscapeOnlyAndReadsOneKeyPerCall) {
  RecordedProgress progress;
  ScriptedKeys keys({'a', 27, 13, 27});
  const int expected[] = {0, 1, 0, 1, 0};
  for (int call = 0; call < 5; ++call) {
    EXPECT_EQ(updateProgress(3, 10, progress, keys), expected[call] == 1) << call;
    EXPECT_EQ(keys.polls, call + 1);
  }
  EXPECT_EQ(progress.text(), "3/10 3/10 3/10 3/10 3/10");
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
  bool mirrorFillRow = false;
};

// The heights of the test pictures: a ramp that wraps, noise (every pixel a fresh height, so that
// nearly every depth step is a jump), and flat terraces with steep edges.
enum class Heights { kRamp, kNoise, kTerraces };

uint8_t heightAt(Heights heights, int32_t x, int32_t y, int32_t width) {
  switch (heights) {
    case Heights::kNoise: {
      uint32_t v = static_cast<uint32_t>(y * width + x) * 2654435761u;
      v ^= v >> 15;
      return static_cast<uint8_t>(v * 2246822519u >> 24);
    }
    case Heights::kTerraces:
      return static_cast<uint8_t>(((x / 7 + y / 5) % 4) * 85);
    case Heights::kRamp:
      break;
  }
  return static_cast<uint8_t>((y * width + x) * 7);
}

// A run of the loop over an 8-bit grey height image of the given size, written to a temporary
// file. Everything the loop takes is sized by the row planner, as the run driver sizes it; the
// rows are shared out as `shape` says (by default all on the calling thread).
class RowLoopTest : public testing::Test {
 protected:
  void prepare(int32_t width, int32_t height, const LoopOptions& loop = {},
               const RowWorkShape& shape = {}, Heights heights = Heights::kRamp) {
    options = loop;
    RowPlanOptions planOptions;
    planOptions.patternPos = loop.patternPos;
    planOptions.virtualIncrease = loop.virtualIncrease;
    planOptions.doubleRes = loop.doubleRes;
    planOptions.cutOff = loop.cutOff;
    planOptions.focusPoints = loop.focusPoints;
    planOptions.fillRow = loop.noRandomDots;
    // Type 0: a pattern image of 40 x 30 colour pixels, stretched to the strip.
    planOptions.imagePattern = loop.patternType == 0;
    planOptions.patternImageWidth = 40;
    plan = planRows(planOptions, width, height);
    patternImage = Image();
    patternImage.width = 40;
    patternImage.height = 30;
    patternImage.rowBytes = 3 * 40;
    for (int32_t i = 0; i < 3 * 40 * 30; ++i) {
      patternImage.pixels.push_back(static_cast<uint8_t>(i * 13 + i / 120));
    }

    heightImage = Image();
    heightImage.layout = PixelLayout::kGrey8;
    heightImage.width = width;
    heightImage.height = height;
    heightImage.rowBytes = width;
    heightImage.pixels.clear();
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x)
        heightImage.pixels.push_back(heightAt(heights, x, y, width));
    }
    heightRows = std::make_unique<ImageRowSource>(heightImage);
    ASSERT_EQ(buildDepthTable(DepthMapping{PixelLayout::kGrey8, false, 15625, 7812}, depthTable),
              0);

    pattern = PatternSource();
    pattern.patternType = loop.patternType;
    pattern.pictureRows = height;
    pattern.ramps.backTop = {90, 60, 255};
    pattern.patternImage = &patternImage;
    pattern.image.patternWidth = plan.patternWidth;
    pattern.image.stretchX = true;
    link = linkGeometry(plan);
    link.patternPos = loop.patternPos;
    link.hidden = loop.hidden;
    link.fillFromFillRow = loop.noRandomDots;
    link.mirrorFillRow = loop.mirrorFillRow;

    seedRandom(random, 1);

    output = OutputImage();
    // Grey for the black-and-white types 1 and 2, true colour for the rest.
    output.trueColour = loop.patternType != 1 && loop.patternType != 2;
    output.width = static_cast<int32_t>(plan.outWidth);
    output.height = static_cast<int32_t>(plan.outHeight);
    outputPath = directory.file("out.tga");
    ASSERT_TRUE(createOutputImage(output, outputPath).ok());

    RowWorkSizes sizes;
    sizes.heightRowBytes = width;
    sizes.drawsPatternLater = drawsRowsLater(pattern);
    sizes.outputRowBytes = output.width * (output.trueColour ? 3 : 1);
    ASSERT_EQ(prepareRowWork(work, plan, shape, sizes), kRowWorkReady);
  }

  RowLoopResult run(KeyInput& keys, Progress& progress) {
    const RowLoopParts parts{plan, pattern, link, *heightRows, depthTable, work, output, random};
    return runRowLoop(parts, keys, progress);
  }

  // The same, counting the allocations made while the loop runs into `allocations`.
  RowLoopResult runCounting(KeyInput& keys, Progress& progress, long& allocations) {
    allocationCount = 0;
    countAllocations = true;
    RowLoopResult result = run(keys, progress);
    countAllocations = false;
    allocations = allocationCount;
    return result;
  }

  // Picture rows that the loop wrote after the band. Once the output is closed, its file holds
  // every row its header announces all the same: the rows never made are white.
  long pictureRowsWritten() {
    const long written = output.rowsWritten;
    EXPECT_TRUE(closeOutputImage(output).ok());
    const std::string file = readFileBytes(outputPath);
    const long rowBytes = static_cast<long>(plan.outWidth) * (output.trueColour ? 3 : 1);
    EXPECT_EQ(static_cast<long>(file.size()), 18 + static_cast<long>(plan.outHeight) * rowBytes);
    EXPECT_EQ(file.find_first_not_of('\xFF', static_cast<size_t>(18 + written * rowBytes)),
              std::string::npos);
    const long bandRows = plan.bandAbove ? plan.bandRows : 0;
    return written / plan.rowCopies - bandRows;
  }

  TempDir directory;
  std::string outputPath;
  LoopOptions options;
  RowPlan plan;
  Image patternImage;
  Image heightImage;
  std::unique_ptr<RowSource> heightRows;
  DepthTable depthTable;
  PatternSource pattern;
  LinkOptions link;
  RowWork work;
  OutputImage output;
  RandomState random;
};

// Shapes of the work that put the threads to every test: one worker with slots of one row, more
// workers than slots, batches that do not divide the picture, and many workers.
const RowWorkShape kThreadedShapes[] = {{1, 2, 1}, {3, 2, 3}, {4, 6, 8}, {9, 20, 5}};

TEST_F(RowLoopTest, FinishedRunTellsItsProgressAndWritesEveryRow) {
  prepare(20, 100);
  RecordedProgress progress;
  ScriptedKeys keys;
  long allocations = -1;
  EXPECT_EQ(runCounting(keys, progress, allocations).end, RowLoopEnd::kFinished);
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(keys.polls, 14);  // after rows 0, 8, ..., 96, and the final call
  // The start, the count from 0, the checks after rows 0 to 96, and the end.
  EXPECT_EQ(progress.text(), "start 0/100" + checks(96, 100) + " finished");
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
       {.patternPos = 3, .noRandomDots = true, .mirrorFillRow = true}},
      {"/PatT:2", {.patternType = 2}},
      {"/PatT:3", {.patternType = 3}},
      {"/PatT:4 /VInc", {.patternType = 4, .virtualIncrease = true}},
      {"/PatT:5 /NoRD", {.patternType = 5, .noRandomDots = true}},
      {"/PatT:6", {.patternType = 6}},
      {"/PatT:7 /Double", {.patternType = 7, .doubleRes = true}},
      {"/PatT:7 /NoRD", {.patternType = 7, .noRandomDots = true}},
      {"a pattern image /NoRD", {.patternType = 0, .noRandomDots = true}},
  };
  // On the calling thread, and with worker threads: setting the work up takes the memory and
  // starts the threads; the rows take none, on any thread.
  for (const RowWorkShape& shape : {RowWorkShape{}, RowWorkShape{3, 4, 8}}) {
    for (const auto& c : cases) {
      prepare(40, 130, c.options, shape);
      RecordedProgress progress;
      ScriptedKeys keys;
      long allocations = -1;
      EXPECT_EQ(runCounting(keys, progress, allocations).end, RowLoopEnd::kFinished)
          << c.name << ", " << shape.workers << " workers";
      EXPECT_EQ(allocations, 0) << c.name << ", " << shape.workers << " workers";
      EXPECT_EQ(pictureRowsWritten(), 130) << c.name << ", " << shape.workers << " workers";
    }
  }
}

// The rows shared out over worker threads make the same file, byte for byte, as the rows made
// one after another on the calling thread: for every family of options, on smooth, noisy and
// stepped heights, whatever the workers, slots and batch rows.
TEST_F(RowLoopTest, ThreadedRowsMakeTheSameFileAsRowsOnOneThread) {
  const struct {
    const char* name;
    LoopOptions options;
    // clang-format off
  } cases[] = {
      {"defaults", {}},
      {"/PPos:1 /Hidden", {.patternPos = 1, .hidden = true}},
      {"/PPos:3", {.patternPos = 3}},
      {"/Hidden", {.hidden = true}},
      {"/VInc", {.virtualIncrease = true}},
      {"/Double /FocP:2", {.focusPoints = 2, .doubleRes = true}},
      {"/VInc /Double /CutOff",
       {.focusPoints = 2, .virtualIncrease = true, .doubleRes = true, .cutOff = true}},
      {"/NoRD, narrow pattern", {.noRandomDots = true, .mirrorFillRow = true}},
      {"/PatT:2", {.patternType = 2}},
      {"/PatT:3", {.patternType = 3}},
      {"/PatT:4 /NoRD", {.patternType = 4, .noRandomDots = true}},
      {"/PatT:5", {.patternType = 5}},
      {"/PatT:6 /FocP:0", {.patternType = 6, .focusPoints = 0}},
      {"/PatT:7 /VInc", {.patternType = 7, .virtualIncrease = true}},
      {"/PatT:7 /NoRD", {.patternType = 7, .noRandomDots = true}},
      {"/PatT:6 /NoRD", {.patternType = 6, .noRandomDots = true}},
      {"a pattern image", {.patternType = 0}},
      {"a pattern image, /NoRD /Double", {.patternType = 0, .doubleRes = true, .noRandomDots = true}},
  };
  // clang-format on
  for (const Heights heights : {Heights::kRamp, Heights::kNoise, Heights::kTerraces}) {
    for (const auto& c : cases) {
      const std::string what =
          std::string(c.name) + ", heights " + std::to_string(static_cast<int>(heights));
      prepare(150, 97, c.options, RowWorkShape{}, heights);
      RecordedProgress progress;
      ScriptedKeys keys;
      ASSERT_EQ(run(keys, progress).end, RowLoopEnd::kFinished) << what;
      ASSERT_TRUE(closeOutputImage(output).ok()) << what;
      const std::string oneThread = readFileBytes(outputPath);
      const std::string oneThreadText = progress.text();
      for (const RowWorkShape& shape : kThreadedShapes) {
        prepare(150, 97, c.options, shape, heights);
        RecordedProgress threadedProgress;
        ScriptedKeys threadedKeys;
        ASSERT_EQ(run(threadedKeys, threadedProgress).end, RowLoopEnd::kFinished) << what;
        ASSERT_TRUE(closeOutputImage(output).ok()) << what;
        EXPECT_TRUE(readFileBytes(outputPath) == oneThread)
            << what << ", " << shape.workers << " workers, " << shape.slots << " slots, "
            << shape.batchRows << " rows per batch";
        EXPECT_EQ(threadedProgress.text(), oneThreadText) << what;
        EXPECT_EQ(threadedKeys.polls, keys.polls) << what;
      }
    }
  }
}

TEST_F(RowLoopTest, EscapeStopsAtTheCheckThatReadsIt) {
  constexpr int32_t kFinishes = -1;
  const struct {
    int32_t height;
    std::deque<int> keys;
    int32_t expected;  // the row at which ESC stopped the loop, or kFinishes
  } cases[] = {
      {100, {27}, 0},
      {100, {'x', 27}, 8},
      {100, {-1, -1, 27}, 16},  // pressed while row 13 was built: read after row 16
      {100, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 27}, 96},
      {100, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 27}, kFinishes},
      {1, {27}, 0},
      {1, {'x', 27}, kFinishes},
      {9, {'x', 27}, 8},
  };
  for (const auto& c : cases) {
    for (const RowWorkShape& shape : {RowWorkShape{}, kThreadedShapes[1], kThreadedShapes[3]}) {
      prepare(12, c.height, {}, shape);
      RecordedProgress progress;
      ScriptedKeys keys(c.keys);
      const RowLoopResult result = run(keys, progress);
      EXPECT_EQ(result.end, c.expected == kFinishes ? RowLoopEnd::kFinished : RowLoopEnd::kStopped)
          << "height " << c.height << ", ESC at poll " << c.keys.size();
      EXPECT_EQ(result.lastRow, c.expected)
          << "height " << c.height << ", ESC at poll " << c.keys.size();
      EXPECT_TRUE(result.failure.ok());
      const std::string text = progress.text();
      const long rows = pictureRowsWritten();
      const std::string total = std::to_string(c.height);
      if (c.expected == kFinishes) {
        EXPECT_EQ(rows, c.height) << "height " << c.height;
        EXPECT_EQ(text, "start 0/" + total + checks(c.height - 1, c.height) + " finished");
      } else {
        EXPECT_EQ(rows, c.expected + 1) << "height " << c.height << ", stopped at " << c.expected;
        EXPECT_EQ(text, "start 0/" + total + checks(c.expected, c.height) + " stopped");
        EXPECT_EQ(keys.polls, static_cast<int>(c.keys.size()));
      }
    }
  }
}

// The output goes to the file in blocks, so a write that fails is seen when its block is written:
// the loop stops there, with the output's failure, and the bar is not completed.
TEST_F(RowLoopTest, StopsAtTheFirstBlockThatCannotBeWritten) {
  for (const RowWorkShape& shape : {RowWorkShape{}, kThreadedShapes[2]}) {
    for (const int32_t focusPoints : {0, 1}) {
      // Grey rows of 1068 bytes: the first block holds 981 of them, far from the last.
      prepare(1000, 3000, {.focusPoints = focusPoints}, shape);
      // A file open for reading only refuses every write.
      std::FILE* refusing = std::fopen("/dev/null", "rb");
      std::setvbuf(refusing, nullptr, _IONBF, 0);
      output.file.adopt(refusing);
      RecordedProgress progress;
      ScriptedKeys keys;
      const RowLoopResult result = run(keys, progress);
      EXPECT_EQ(result.end, RowLoopEnd::kWriteFailed) << focusPoints;
      EXPECT_EQ(result.failure.errorLine(),
                "ERROR: Can't write to output file '" + outputPath + "'.\n");
      // The checks up to the rows of the first block, and none after.
      const int32_t band = focusPoints == 1 ? plan.bandRows : 0;
      const int32_t rowsInFirstBlock = static_cast<int32_t>((kOutputBlockBytes - 18) / 1068) - band;
      EXPECT_EQ(keys.polls, (rowsInFirstBlock - 1) / 8 + 1) << focusPoints;
      EXPECT_EQ(progress.text(), "start 0/3000" + checks(8 * (keys.polls - 1), 3000));
    }
  }
}

// The rows of a picture in memory up to row `failAt`, which can't be read: a file that changed
// after it was checked.
class RowsFailingAt : public RowSource {
 public:
  RowsFailingAt(const Image& image, int32_t failAt)
      : RowSource(image.width, image.height, image.layout), rows_(image), failAt_(failAt) {}
  Status readRow(uint8_t* row) override {
    if (next_++ == failAt_) return Status::error("Can't read targa image data: file too short.");
    return rows_.readRow(row);
  }
  Status rewind() override {
    next_ = 0;
    return rows_.rewind();
  }

 private:
  ImageRowSource rows_;
  int32_t failAt_;
  int32_t next_ = 0;
};

// A height row that can't be read stops the loop at that row, in row order whatever thread read
// it: the rows before it are written, and the source's failure is handed back to be told.
TEST_F(RowLoopTest, AHeightRowThatCannotBeReadStopsTheLoopThere) {
  for (const RowWorkShape& shape : {RowWorkShape{}, kThreadedShapes[1], kThreadedShapes[2]}) {
    prepare(12, 100, {.focusPoints = 0}, shape);
    heightRows = std::make_unique<RowsFailingAt>(heightImage, 37);
    RecordedProgress progress;
    ScriptedKeys keys;
    const RowLoopResult result = run(keys, progress);
    EXPECT_EQ(result.end, RowLoopEnd::kReadFailed) << shape.workers << " workers";
    EXPECT_EQ(statusText(result.failure), "error: Can't read targa image data: file too short.");
    EXPECT_EQ(keys.polls, 5) << "the checks after rows 0, 8, ..., 32";
    EXPECT_EQ(progress.text(), "start 0/100" + checks(32, 100));
    EXPECT_EQ(pictureRowsWritten(), 37) << shape.workers << " workers";
  }
}

}  // namespace
