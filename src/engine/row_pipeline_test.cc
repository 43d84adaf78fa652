#include "engine/row_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class SlotState { kEmpty, kPrepared, kWorked };

// Stages that check the hand-over rules: each slot goes prepared -> worked -> written and only
// then is filled again, the source and the writer see their batches in row order, and no stage
// runs once run() has returned. The slots' contents are plain data: the pipeline's hand-over is
// all that orders their reads and writes, which ThreadSanitizer checks.
class CheckingStages : public RowStages {
 public:
  CheckingStages(int32_t slots, int32_t stopAfterRow)
      : slots_(static_cast<size_t>(slots)), stopAfterRow_(stopAfterRow) {}

  void prepareRows(int32_t slot, int32_t firstRow, int32_t rowCount) override {
    Slot& s = slots_.at(static_cast<size_t>(slot));
    EXPECT_EQ(s.state, SlotState::kEmpty)
        << "slot " << slot << " filled again before it was written";
    EXPECT_EQ(firstRow, nextPrepared_) << "source out of row order";
    nextPrepared_ = firstRow + rowCount;
    s.state = SlotState::kPrepared;
    s.firstRow = firstRow;
    s.rows.assign(static_cast<size_t>(rowCount), 0);
    for (int32_t i = 0; i < rowCount; ++i) s.rows[static_cast<size_t>(i)] = firstRow + i;
    ++prepareCalls;
  }

  void workRows(int32_t slot, int32_t worker, int32_t firstRow, int32_t rowCount) override {
    Slot& s = slots_.at(static_cast<size_t>(slot));
    EXPECT_EQ(s.state, SlotState::kPrepared) << "slot " << slot;
    EXPECT_EQ(s.firstRow, firstRow);
    EXPECT_EQ(static_cast<int32_t>(s.rows.size()), rowCount);
    EXPECT_GE(worker, 0);
    for (int32_t& row : s.rows) row = row * 3 + 1;
    s.state = SlotState::kWorked;
    ++workCalls;
  }

  bool writeRows(int32_t slot, int32_t firstRow, int32_t rowCount) override {
    Slot& s = slots_.at(static_cast<size_t>(slot));
    EXPECT_EQ(s.state, SlotState::kWorked) << "slot " << slot << " written before it was worked";
    EXPECT_EQ(s.firstRow, firstRow);
    if (s.state != SlotState::kWorked || static_cast<int32_t>(s.rows.size()) != rowCount)
      return false;
    for (int32_t i = 0; i < rowCount; ++i) {
      EXPECT_EQ(s.rows[static_cast<size_t>(i)], (firstRow + i) * 3 + 1);
      written.push_back(firstRow + i);
    }
    s.state = SlotState::kEmpty;
    return stopAfterRow_ < firstRow || stopAfterRow_ >= firstRow + rowCount;
  }

  std::vector<int32_t> written;  // rows in the order the writer took them
  std::atomic<int32_t> prepareCalls{0};
  std::atomic<int32_t> workCalls{0};

 private:
  struct Slot {
    SlotState state = SlotState::kEmpty;
    int32_t firstRow = -1;
    std::vector<int32_t> rows;
  };
  std::vector<Slot> slots_;
  int32_t stopAfterRow_;
  int32_t nextPrepared_ = 0;  // touched by the source alone
};

struct PipelineCase {
  int32_t workers;
  int32_t slots;
  int32_t rows;
  int32_t batchRows;
};

std::string describe(const PipelineCase& c) {
  return std::to_string(c.workers) + " workers, " + std::to_string(c.slots) + " slots, " +
         std::to_string(c.rows) + " rows in batches of " + std::to_string(c.batchRows);
}

// clang-format off
const PipelineCase kCases[] = {
    {0, 1, 10, 3},   // no threads: the stages in turn
    {1, 1, 10, 3},   // one slot: source, worker and writer take turns
    {1, 2, 33, 1},
    {3, 2, 100, 1},  // fewer slots than workers
    {4, 8, 1000, 7},
    {8, 12, 997, 8},
    {15, 17, 5, 8},  // one short batch
    {2, 4, 0, 8},    // no rows at all
};
// clang-format on

TEST(RowPipeline, EveryRowIsPreparedWorkedAndWrittenInOrder) {
  for (const PipelineCase& c : kCases) {
    CheckingStages stages(c.slots, -1);
    RowPipeline pipeline(c.workers, c.slots);
    EXPECT_TRUE(pipeline.run(stages, c.rows, c.batchRows)) << describe(c);
    std::vector<int32_t> expected;
    for (int32_t row = 0; row < c.rows; ++row) expected.push_back(row);
    EXPECT_EQ(stages.written, expected) << describe(c);
    const int32_t batches = (c.rows + c.batchRows - 1) / c.batchRows;
    EXPECT_EQ(stages.prepareCalls.load(), batches) << describe(c);
    EXPECT_EQ(stages.workCalls.load(), batches) << describe(c);
  }
}

TEST(RowPipeline, NothingIsWrittenAfterTheWriterStops) {
  for (const PipelineCase& c : kCases) {
    if (c.rows == 0) continue;
    for (const int32_t stopRow : {0, c.rows / 2, c.rows - 1}) {
      CheckingStages stages(c.slots, stopRow);
      {
        RowPipeline pipeline(c.workers, c.slots);
        EXPECT_FALSE(pipeline.run(stages, c.rows, c.batchRows)) << describe(c);
      }
      // The batch holding the stop row is the last one written, whole.
      const int32_t end = std::min(c.rows, (stopRow / c.batchRows + 1) * c.batchRows);
      ASSERT_EQ(static_cast<int32_t>(stages.written.size()), end)
          << describe(c) << ", stop " << stopRow;
      // The source never runs more than the slots ahead of the writer.
      const int32_t batchesWritten = (end + c.batchRows - 1) / c.batchRows;
      EXPECT_LE(stages.prepareCalls.load(), batchesWritten + c.slots) << describe(c);
      EXPECT_LE(stages.workCalls.load(), stages.prepareCalls.load()) << describe(c);
    }
  }
}

// Threads of this process, as the kernel lists them.
std::ptrdiff_t threadCount() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                       std::filesystem::directory_iterator{});
}

// Whether the process is down to `count` threads within `bound`: a joined thread may still be
// listed for a moment after it has ended.
bool threadsDownTo(std::ptrdiff_t count, std::chrono::milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (threadCount() > count) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A pipeline built and dropped without a run ends the threads it started. It lives on a thread
// of its own, left behind should the destructor never return, so that a hang fails the test
// instead of stalling it; that thread counts the threads before, while and after.
TEST(RowPipeline, APipelineThatNeverRunsLetsItsThreadsGo) {
  struct Dropped {
    std::ptrdiff_t started = -1;  // threads the pipeline started
    bool ended = false;           // all of them ended once it was dropped
  };
  for (const int32_t workers : {0, 1, 6}) {
    std::promise<Dropped> dropped;
    std::future<Dropped> done = dropped.get_future();
    std::thread owner([workers, dropped = std::move(dropped)]() mutable {
      const std::ptrdiff_t before = threadCount();
      Dropped result;
      {
        RowPipeline pipeline(workers, 3);
        result.started = threadCount() - before;
      }
      result.ended = threadsDownTo(before, std::chrono::seconds(10));
      dropped.set_value(result);
    });
    // A hung destructor fails the test instead of stalling it; otherwise the owner is joined, so
    // that it is gone before the next round counts the threads.
    const bool returned = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!returned) owner.detach();
    ASSERT_TRUE(returned) << workers << " workers: the destructor did not return";
    owner.join();
    const Dropped result = done.get();
    // The source thread and the workers.
    EXPECT_EQ(result.started, workers > 0 ? workers + 1 : 0) << workers << " workers";
    EXPECT_TRUE(result.ended) << workers << " workers";
  }
}

}  // namespace
