#include "engine/row_pipeline.h"

#include <exception>

RowPipeline::RowPipeline(int32_t workers, int32_t slots)
    : workers_(workers > 0 ? workers : 0), slots_(slots > 0 ? slots : 1) {
  finishedBatch_.assign(static_cast<size_t>(slots_), -1);
  if (workers_ == 0) return;
  try {
    threads_.reserve(static_cast<size_t>(workers_) + 1);
    threads_.emplace_back([this] { sourceLoop(); });
    for (int32_t worker = 0; worker < workers_; ++worker) {
      threads_.emplace_back([this, worker] { workerLoop(worker); });
    }
  } catch (const std::exception&) {
    // Threads are a speed-up only: when the system gives none (or too few), the rows are made
    // on the calling thread instead.
    stopThreads();
    workers_ = 0;
  }
}

RowPipeline::~RowPipeline() { stopThreads(); }

void RowPipeline::stopThreads() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  slotFree_.notify_all();
  prepared_.notify_all();
  finished_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

int32_t RowPipeline::slotOf(int64_t batch) const { return static_cast<int32_t>(batch % slots_); }

int32_t RowPipeline::firstRowOf(int64_t batch) const {
  return static_cast<int32_t>(batch * batchRows_);
}

int32_t RowPipeline::rowsOf(int64_t batch) const {
  const int64_t left = rowCount_ - batch * batchRows_;
  return static_cast<int32_t>(left < batchRows_ ? left : batchRows_);
}

void RowPipeline::sourceLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  started_.wait(lock, [this] { return begun_ || stopping_; });
  for (;;) {
    // A slot is free once the writer has taken the batch that used it last.
    slotFree_.wait(lock, [this] {
      return stopping_ || preparedCount_ == batchCount_ || preparedCount_ - written_ < slots_;
    });
    if (stopping_ || preparedCount_ == batchCount_) return;
    const int64_t batch = preparedCount_;
    RowStages* const stages = stages_;
    lock.unlock();
    stages->prepareRows(slotOf(batch), firstRowOf(batch), rowsOf(batch));
    lock.lock();
    ++preparedCount_;
    lock.unlock();
    prepared_.notify_one();
    lock.lock();
  }
}

void RowPipeline::workerLoop(int32_t worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    prepared_.wait(lock, [this] { return stopping_ || taken_ < preparedCount_; });
    if (stopping_) return;
    const int64_t batch = taken_++;
    RowStages* const stages = stages_;
    lock.unlock();
    stages->workRows(slotOf(batch), worker, firstRowOf(batch), rowsOf(batch));
    lock.lock();
    finishedBatch_[static_cast<size_t>(slotOf(batch))] = batch;
    // The writer waits for one batch only, the next in row order; later ones it finds finished.
    if (batch == written_) {
      lock.unlock();
      finished_.notify_one();
      lock.lock();
    }
  }
}

bool RowPipeline::runInTurn(RowStages& stages) {
  for (int64_t batch = 0; batch < batchCount_; ++batch) {
    stages.prepareRows(0, firstRowOf(batch), rowsOf(batch));
    stages.workRows(0, 0, firstRowOf(batch), rowsOf(batch));
    if (!stages.writeRows(0, firstRowOf(batch), rowsOf(batch))) return false;
  }
  return true;
}

bool RowPipeline::run(RowStages& stages, int32_t rowCount, int32_t batchRows) {
  std::unique_lock<std::mutex> lock(mutex_);
  stages_ = &stages;
  rowCount_ = rowCount > 0 ? rowCount : 0;
  batchRows_ = batchRows > 0 ? batchRows : 1;
  batchCount_ = (int64_t{rowCount_} + batchRows_ - 1) / batchRows_;
  if (workers_ == 0) {
    lock.unlock();
    return runInTurn(stages);
  }
  begun_ = true;
  lock.unlock();
  started_.notify_all();
  lock.lock();

  bool complete = true;
  for (int64_t batch = 0; batch < batchCount_; ++batch) {
    const auto slot = static_cast<size_t>(slotOf(batch));
    finished_.wait(lock, [&] { return finishedBatch_[slot] == batch; });
    lock.unlock();
    const bool goOn = stages.writeRows(slotOf(batch), firstRowOf(batch), rowsOf(batch));
    lock.lock();
    written_ = batch + 1;
    lock.unlock();
    slotFree_.notify_one();
    lock.lock();
    if (!goOn) {
      complete = false;
      break;
    }
  }
  lock.unlock();
  // Workers may still be busy with batches after a stop; they finish them, and none of the
  // stages is called once run() has returned.
  stopThreads();
  return complete;
}
