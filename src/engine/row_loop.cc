#include "engine/row_loop.h"

#include <cstring>
#include <span>

#include "engine/focus_points.h"
#include "engine/link_row.h"
#include "engine/oversampling.h"
#include "engine/row_pipeline.h"
#include "patterns/pattern_row.h"

namespace {

constexpr int kBackspace = 8;
constexpr int32_t kHalfCells = 134;  // the bar's 67 character cells
constexpr int32_t kRowsPerCheck = 8;

// The row loop's three stages over the parts' slots and workers.
class RowMaker final : public RowStages {
 public:
  RowMaker(const RowLoopParts& parts, KeyInput& keys, std::FILE* console)
      : parts_(parts), plan_(parts.plan), work_(parts.work), keys_(keys), console_(console) {}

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
        result_ = kRowLoopReadFailed;
        return false;
      }
      for (int32_t copy = 0; copy < plan_.rowCopies; ++copy) {
        if (writePackedRow(parts_.outputImage, work_.written(rows, k)) != 0) {
          result_ = kRowLoopWriteFailed;
          return false;
        }
      }
      if (row % kRowsPerCheck == 0 &&
          updateProgress(row, parts_.heights.height(), barCells_, keys_, console_)) {
        std::fputc('\n', console_);
        result_ = row;
        return false;
      }
    }
    return true;
  }

  int32_t result() const { return result_; }
  // Read once the pipeline is done with the rows.
  const Status& heightsFailure() const { return heightsFailure_; }
  int32_t& barCells() { return barCells_; }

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
  std::FILE* console_;
  // The source's alone: the generators set their state up at row 0.
  PatternRowState patternState_;
  Status heightsFailure_;  // of the first height row that could not be read
  // The writer's alone.
  int32_t barCells_ = 0;
  int32_t result_ = kRowLoopFinished;
};

}  // namespace

bool updateProgress(int32_t row, int32_t total, int32_t& barCells, KeyInput& keys,
                    std::FILE* console) {
  // row * 134 / total rounded to the nearest half cell, halves upward.
  const auto halfCells = static_cast<int32_t>(row * static_cast<double>(kHalfCells) / total + 0.5);
  if (barCells > 0) {
    std::fputc(kBackspace, console);
    --barCells;
  }
  for (int32_t cell = barCells; cell < halfCells / 2; ++cell) std::fputc('#', console);
  barCells = (halfCells + 1) / 2;
  if (halfCells % 2 == 1) std::fputc('|', console);
  return keys.pollKey() == kEscapeKey;
}

int32_t runRowLoop(const RowLoopParts& parts, KeyInput& keys, Status& readFailure,
                   std::FILE* console) {
  const RowPlan& plan = parts.plan;
  RowWork& work = parts.work;
  std::fputs("Calculating, please wait - press ESC to abbort...\n", console);
  // The band goes out before any picture row, built in the first worker's row while the workers
  // wait.
  if (plan.bandAbove &&
      drawFocusBand(plan, work.workers.front().lineBuffer, parts.outputImage) != 0) {
    return kRowLoopWriteFailed;
  }
  std::fputs("0% ]................:................:................:................[ 100%\r0% ]",
             console);

  RowMaker maker(parts, keys, console);
  const int32_t heightHeight = parts.heights.height();
  if (!work.pipeline->run(maker, heightHeight, work.shape.batchRows)) {
    if (maker.result() == kRowLoopReadFailed) readFailure = maker.heightsFailure();
    return maker.result();
  }
  // The rows still held go out before the bar says the picture is done.
  if (flushOutputImage(parts.outputImage) != 0) return kRowLoopWriteFailed;
  // Completes the bar. The key it polls is taken and dropped: the picture is done anyway.
  updateProgress(heightHeight, heightHeight, maker.barCells(), keys, console);
  return kRowLoopFinished;
}
