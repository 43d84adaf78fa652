#include "engine/row_loop.h"

#include <cstring>
#include <span>
#include <utility>

#include "engine/focus_points.h"
#include "engine/link_row.h"
#include "engine/oversampling.h"
#include "engine/row_pipeline.h"
#include "patterns/pattern_row.h"

namespace {

constexpr int32_t kRowsPerCheck = 8;

RowLoopResult writeFailed(Status failure) {
  RowLoopResult result;
  result.end = RowLoopEnd::kWriteFailed;
  result.failure = std::move(failure);
  return result;
}

// The row loop's three stages over the parts' slots and workers.
class RowMaker final : public RowStages {
 public:
  RowMaker(const RowLoopParts& parts, KeyInput& keys, Progress& progress)
      : parts_(parts), plan_(parts.plan), work_(parts.work), keys_(keys), progress_(progress) {}

  // The heights, the pattern strip and fill row and the linking values of each row, in row
  // order, so that the random draws come as on one thread: strip, fill row, linking passes.
  void prepareRows(int32_t slot, int32_t firstRow, int32_t rowCount) override {
    SlotRows& rows = work_.slots[static_cast<size_t>(slot)];
    rows.unreadRow = -1;
    for (int32_t k = 0; k < rowCount; ++k) {
      const int32_t row = firstRow + k;
      // After a row that could not be read no other is: the writer stops there.
      if (heightsFailure_.ok()) heightsFailure_ = parts_.heights.readRow(work_.heights(rows, k));
      if (!heightsFailure_.ok()) {
        rows.unreadRow = row;
        return;
      }
      if (work_.sizes.drawsPatternLater) {
        // The draws and the state now, in row order; the drawing on the worker.
        const PatternRows pattern{nullptr, plan_.patternWidth, work_.fillRow(rows, k),
                                  plan_.fillWidth};
        advancePatternRow(parts_.pattern, pattern, patternState_, row, parts_.random,
                          rows.drawings[static_cast<size_t>(k)]);
      } else {
        const PatternRows pattern{work_.strip(rows, k), plan_.patternWidth, work_.fillRow(rows, k),
                                  plan_.fillWidth};
        makePatternRow(parts_.pattern, pattern, patternState_, row, parts_.random);
      }
      rows.draws[static_cast<size_t>(k)] = drawLinkRandoms(parts_.link, parts_.random);
    }
  }

  // Everything else a row needs, into the worker's own rows, ending in the bytes to write.
  void workRows(int32_t slot, int32_t worker, int32_t firstRow, int32_t rowCount) override {
    SlotRows& rows = work_.slots[static_cast<size_t>(slot)];
    WorkerRows& own = work_.workers[static_cast<size_t>(worker)];
    const int32_t made = rows.unreadRow >= 0 ? rows.unreadRow - firstRow : rowCount;
    for (int32_t k = 0; k < made; ++k) buildRow(rows, k, own, firstRow + k);
  }

  // The rows in order: written, the bar advanced and a key polled after every eighth.
  bool writeRows(int32_t slot, int32_t firstRow, int32_t rowCount) override {
    SlotRows& rows = work_.slots[static_cast<size_t>(slot)];
    for (int32_t k = 0; k < rowCount; ++k) {
      const int32_t row = firstRow + k;
      if (row == rows.unreadRow) {
        result_.end = RowLoopEnd::kReadFailed;
        return false;
      }
      for (int32_t copy = 0; copy < plan_.rowCopies; ++copy) {
        Status written = writePackedRow(parts_.outputImage, work_.written(rows, k));
        if (!written.ok()) {
          result_.end = RowLoopEnd::kWriteFailed;
          result_.failure = std::move(written);
          return false;
        }
      }
      if (row % kRowsPerCheck == 0 &&
          updateProgress(row, parts_.heights.height(), progress_, keys_)) {
        progress_.stopped();
        result_.end = RowLoopEnd::kStopped;
        result_.lastRow = row;
        return false;
      }
    }
    return true;
  }

  RowLoopResult& result() { return result_; }
  // Read once the pipeline is done with the rows.
  const Status& heightsFailure() const { return heightsFailure_; }

 private:
  void buildRow(SlotRows& rows, int32_t k, WorkerRows& own, int32_t row) {
    const std::span<uint8_t> lineBuffer(own.lineBuffer);
    uint8_t* const strip = lineBuffer.data() + 3 * static_cast<size_t>(plan_.stripStart);
    if (work_.sizes.drawsPatternLater) {
      const PatternRows pattern{strip, plan_.patternWidth, work_.fillRow(rows, k), plan_.fillWidth};
      drawPatternRow(parts_.pattern, pattern, rows.drawings[static_cast<size_t>(k)], row);
    } else {
      std::memcpy(strip, work_.strip(rows, k), work_.stripBytes);
    }
    replicateStrip(strip, plan_.patternWidth, plan_.oversampleFactor);
    const int32_t heightWidth = parts_.heights.width();
    DepthValue* const depthRow = own.depthRow.data();
    convertDepthRow(parts_.depths, work_.heights(rows, k), heightWidth, plan_.oversampleFactor,
                    depthRow);
    linkRow(parts_.link, LinkRows{lineBuffer.data(), depthRow, work_.fillRow(rows, k)},
            rows.draws[static_cast<size_t>(k)]);
    if (plan_.averageBack) averagePairs(plan_, lineBuffer);
    if (plan_.discsInPicture && row <= plan_.bandRows) drawFocusDiscs(plan_, lineBuffer, row);
    const uint8_t* window = lineBuffer.data() + 3 * static_cast<size_t>(plan_.cutOffStart);
    uint8_t* const written = work_.written(rows, k);
    if (parts_.outputImage.trueColour) {
      std::memcpy(written, window, static_cast<size_t>(work_.sizes.outputRowBytes));
    } else {
      packGreyRow(window, static_cast<size_t>(plan_.outWidth), written);
    }
  }

  const RowLoopParts& parts_;
  const RowPlan& plan_;
  RowWork& work_;
  KeyInput& keys_;
  Progress& progress_;
  // The source's alone: the generators set their state up at row 0.
  PatternRowState patternState_;
  Status heightsFailure_;  // of the first height row that could not be read
  // The writer's alone.
  RowLoopResult result_;
};

}  // namespace

bool updateProgress(int32_t row, int32_t total, Progress& progress, KeyInput& keys) {
  progress.advance(row, total);
  return keys.pollKey() == kEscapeKey;
}

RowLoopResult runRowLoop(const RowLoopParts& parts, KeyInput& keys, Progress& progress) {
  const RowPlan& plan = parts.plan;
  RowWork& work = parts.work;
  progress.start();
  // The band goes out before any picture row, built in the first worker's row while the workers
  // wait.
  if (plan.bandAbove) {
    Status band = drawFocusBand(plan, work.workers.front().lineBuffer, parts.outputImage);
    if (!band.ok()) return writeFailed(std::move(band));
  }
  const int32_t heightHeight = parts.heights.height();
  progress.advance(0, heightHeight);

  RowMaker maker(parts, keys, progress);
  if (!work.pipeline->run(maker, heightHeight, work.shape.batchRows)) {
    RowLoopResult& result = maker.result();
    if (result.end == RowLoopEnd::kReadFailed) result.failure = maker.heightsFailure();
    return std::move(result);
  }
  // The rows still held go out before the progress says the picture is done.
  if (Status flushed = flushOutputImage(parts.outputImage); !flushed.ok()) {
    return writeFailed(std::move(flushed));
  }
  progress.finished();
  // One key more is taken and dropped: the picture is done anyway.
  keys.pollKey();
  return RowLoopResult();
}
