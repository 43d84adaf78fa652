#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// The three stages that a row pipeline runs. Rows travel in batches of consecutive rows, each
// batch in one of a fixed number of slots whose buffers the stages own; a slot is used again only
// after the writer has taken the batch in it.
class RowStages {
 public:
  virtual ~RowStages() = default;
  // Source: fills slot `slot` for rows firstRow .. firstRow + rowCount - 1. Called for the
  // batches in row order, never two at once.
  virtual void prepareRows(int32_t slot, int32_t firstRow, int32_t rowCount) = 0;
  // Worker: the rows' own work. Called once per batch after its prepareRows, for several slots at
  // once on different workers; `worker` (0 .. workers - 1, or 0 without threads) names the
  // caller, so that each worker can keep scratch rows of its own.
  virtual void workRows(int32_t slot, int32_t worker, int32_t firstRow, int32_t rowCount) = 0;
  // Writer: takes the finished rows. Called for the batches in row order, never two at once, on
  // the thread that runs the pipeline. Returns false to stop: no batch is written after it.
  virtual bool writeRows(int32_t slot, int32_t firstRow, int32_t rowCount) = 0;
};

// Runs rows through the stages: one source thread, `workers` worker threads and the calling
// thread as the writer, handing batches on through bounded queues. Threads wait on condition
// variables when they have nothing to do; none spins. With 0 workers the calling thread runs the
// three stages in turn, batch by batch, in slot 0.
//
// The threads start in the constructor and wait for run(); run() itself allocates nothing.
class RowPipeline {
 public:
  // REQUIRES: workers >= 0; slots >= 1 (slots >= 2 for workers to overlap with the source and
  // the writer).
  RowPipeline(int32_t workers, int32_t slots);
  ~RowPipeline();
  RowPipeline(const RowPipeline&) = delete;
  RowPipeline& operator=(const RowPipeline&) = delete;

  // Runs rows 0 .. rowCount - 1 in batches of batchRows (the last may be shorter). Returns true
  // when every batch was written, false when writeRows stopped the run. Call once.
  // REQUIRES: batchRows >= 1.
  bool run(RowStages& stages, int32_t rowCount, int32_t batchRows);

 private:
  void sourceLoop();
  void workerLoop(int32_t worker);
  bool runInTurn(RowStages& stages);
  void stopThreads();
  int32_t slotOf(int64_t batch) const;
  int32_t firstRowOf(int64_t batch) const;
  int32_t rowsOf(int64_t batch) const;

  int32_t workers_;  // 0 when no thread could be started
  const int32_t slots_;

  std::mutex mutex_;
  std::condition_variable started_;   // run() has begun, or the pipeline is being taken down
  std::condition_variable slotFree_;  // the writer released a slot: the source may go on
  std::condition_variable prepared_;  // the source filled a slot: a worker may take it
  std::condition_variable finished_;  // a worker finished a batch: the writer may take it

  // All guarded by mutex_.
  RowStages* stages_ = nullptr;
  bool begun_ = false;
  bool stopping_ = false;  // the writer is done, or stopped the run, or nothing ran
  int64_t batchCount_ = 0;
  int32_t rowCount_ = 0;
  int32_t batchRows_ = 1;
  int64_t preparedCount_ = 0;           // batches the source has filled
  int64_t taken_ = 0;                   // batches workers have taken
  int64_t written_ = 0;                 // batches the writer has taken
  std::vector<int64_t> finishedBatch_;  // per slot: the batch last finished in it, or -1

  std::vector<std::thread> threads_;
};
