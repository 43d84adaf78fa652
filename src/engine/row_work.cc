#include "engine/row_work.h"

#include <algorithm>
#include <new>

namespace {

// The working rows stay within these, whatever the picture's width: a wide picture gets fewer
// workers, slots and rows per batch rather than more memory.
constexpr int64_t kWorkerBudget = int64_t{4} << 20;
constexpr int64_t kSlotBudget = int64_t{3} << 20;
constexpr int32_t kMostWorkers = 64;
constexpr int32_t kBatchRows = 8;  // the rows between two progress checks

template <typename T>
int allocate(std::vector<T>& rows, size_t count) {
  try {
    rows.assign(count, T{});
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return 0;
}

}  // namespace

RowWorkShape shapeRowWork(const RowPlan& plan, const RowWorkSizes& sizes) {
  RowWorkShape shape;
  shape.batchRows = kBatchRows;
  if (sizes.processors < 2 || plan.outWidth * plan.outHeight < kThreadedPixels) return shape;

  const int64_t perWorker = std::max<int64_t>(plan.lineBufferBytes + plan.depthRowBytes, 1);
  shape.workers = static_cast<int32_t>(std::clamp<int64_t>(
      std::min<int64_t>(sizes.processors, kWorkerBudget / perWorker), 1, kMostWorkers));

  // Every worker busy with a batch, one filling at the source and one on its way to the writer.
  const int64_t pattern = sizes.drawsPatternLater ? static_cast<int64_t>(sizeof(PatternRowDrawing))
                                                  : 3 * int64_t{plan.patternWidth};
  const int64_t perRow = int64_t{sizes.heightRowBytes} + pattern + plan.fillRowBytes +
                         sizes.outputRowBytes + static_cast<int64_t>(sizeof(LinkDraws));
  // Twice that leaves room for batches finished out of turn. Within the budget, fewer slots are
  // given up before shorter batches, whose every hand-over costs the same as a long one's.
  const int64_t fewestSlots = int64_t{shape.workers} + 2;
  int64_t batchRows = kBatchRows;
  while (batchRows > 1 && fewestSlots * batchRows * perRow > kSlotBudget) batchRows /= 2;
  const int64_t slots =
      std::clamp<int64_t>(kSlotBudget / (batchRows * perRow), 2, 2 * fewestSlots - 2);
  shape.slots = static_cast<int32_t>(slots);
  shape.batchRows = static_cast<int32_t>(batchRows);
  return shape;
}

int prepareRowWork(RowWork& work, const RowPlan& plan, const RowWorkShape& shape,
                   const RowWorkSizes& sizes) {
  work = RowWork();
  work.shape = shape;
  work.sizes = sizes;
  work.stripBytes = 3 * static_cast<size_t>(plan.patternWidth);
  work.fillRowBytes = static_cast<size_t>(plan.fillRowBytes);
  const auto batch = static_cast<size_t>(shape.batchRows);
  int status = kRowWorkReady;
  try {
    work.workers.resize(static_cast<size_t>(std::max(shape.workers, 1)));
    work.slots.resize(static_cast<size_t>(shape.slots));
  } catch (const std::bad_alloc&) {
    status = kNoMemoryForRows;
  }
  for (WorkerRows& rows : work.workers) {
    if (status != kRowWorkReady) break;
    if (allocate(rows.depthRow, static_cast<size_t>(plan.depthRowBytes) / sizeof(DepthValue)) !=
        0) {
      status = kNoMemoryForRows;
    } else if (allocate(rows.lineBuffer, static_cast<size_t>(plan.lineBufferBytes)) != 0) {
      status = kNoMemoryForPattern;
    }
  }
  for (SlotRows& slot : work.slots) {
    if (status != kRowWorkReady) break;
    if ((sizes.drawsPatternLater ? allocate(slot.drawings, batch)
                                 : allocate(slot.strips, batch * work.stripBytes)) != 0 ||
        allocate(slot.fillRows, batch * work.fillRowBytes) != 0) {
      status = kNoMemoryForPattern;
    } else if (allocate(slot.heights, batch * static_cast<size_t>(sizes.heightRowBytes)) != 0 ||
               allocate(slot.written, batch * static_cast<size_t>(sizes.outputRowBytes)) != 0 ||
               allocate(slot.draws, batch) != 0) {
      status = kNoMemoryForRows;
    }
  }
  if (status == kRowWorkReady) {
    try {
      work.pipeline = std::make_unique<RowPipeline>(shape.workers, shape.slots);
    } catch (const std::bad_alloc&) {
      status = kNoMemoryForRows;
    }
  }
  if (status != kRowWorkReady) work = RowWork();
  return status;
}
