#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/link_row.h"
#include "engine/row_pipeline.h"
#include "engine/row_plan.h"
#include "patterns/pattern_row.h"

// How the rows of a run are shared out: the worker threads (0: every stage on the calling
// thread), the slots that carry batches of rows from the source to the writer, and the rows of a
// batch.
struct RowWorkShape {
  int32_t workers = 0;
  int32_t slots = 1;
  int32_t batchRows = 8;
};

// What the shape depends on besides the plan.
struct RowWorkSizes {
  int32_t heightRowBytes = 0;      // one row of the height image as its source gives it
  int32_t outputRowBytes = 0;      // one written row: outWidth pixels of 1 or 3 bytes
  int32_t processors = 1;          // usable processors
  bool drawsPatternLater = false;  // the workers draw the pattern rows (drawsRowsLater)
};

// Output pixels from which threads pay for themselves: below about 2000 x 1500 pixels the time
// that starting and feeding them takes is more than they save.
constexpr int64_t kThreadedPixels = int64_t{2000} * 1500;

// The shape for a run: no threads for a small picture or a single processor; otherwise one worker
// per processor, with as many of them, and as many slots and rows per batch, as fit a few MiB of
// working rows whatever the picture's width.
RowWorkShape shapeRowWork(const RowPlan& plan, const RowWorkSizes& sizes);

// The rows one worker builds in: the row under construction and its depth values.
struct WorkerRows {
  std::vector<uint8_t> lineBuffer;   // plan.lineBufferBytes
  std::vector<DepthValue> depthRow;  // plan.depthRowBytes
};

// One slot: a batch of rows as the source fills it (heights, pattern, fill rows, link values)
// and as the workers leave it for the writer (the written rows). A pattern that the workers draw
// comes as what its rows are drawn from instead of as strips, and its fill rows are drawn there.
struct SlotRows {
  std::vector<uint8_t> heights;             // batchRows x heightRowBytes
  std::vector<uint8_t> strips;              // batchRows x 3 x patternWidth; empty when drawn later
  std::vector<PatternRowDrawing> drawings;  // batchRows when the workers draw the pattern
  std::vector<uint8_t> fillRows;            // batchRows x fillRowBytes; empty without a fill row
  std::vector<LinkDraws> draws;             // batchRows
  std::vector<uint8_t> written;             // batchRows x outputRowBytes
  int32_t unreadRow = -1;  // the first row of the batch whose heights could not be read
};

// Everything the row loop works in, taken before it starts: the rows of every slot and worker,
// and the pipeline with its threads waiting.
struct RowWork {
  RowWorkShape shape;
  RowWorkSizes sizes;
  size_t stripBytes = 0;            // one pattern strip before widening: 3 x patternWidth
  size_t fillRowBytes = 0;          // one fill row, 0 without
  std::vector<WorkerRows> workers;  // one per worker, at least one
  std::vector<SlotRows> slots;
  std::unique_ptr<RowPipeline> pipeline;

  // Row k of a slot's batch, in each of its rows.
  uint8_t* strip(SlotRows& slot, int32_t k) const {
    return slot.strips.data() + static_cast<size_t>(k) * stripBytes;
  }
  uint8_t* fillRow(SlotRows& slot, int32_t k) const {
    return slot.fillRows.empty() ? nullptr
                                 : slot.fillRows.data() + static_cast<size_t>(k) * fillRowBytes;
  }
  uint8_t* heights(SlotRows& slot, int32_t k) const {
    return slot.heights.data() + static_cast<size_t>(k) * static_cast<size_t>(sizes.heightRowBytes);
  }
  uint8_t* written(SlotRows& slot, int32_t k) const {
    return slot.written.data() + static_cast<size_t>(k) * static_cast<size_t>(sizes.outputRowBytes);
  }
};

// What failed when the row work could not be set up.
constexpr int kRowWorkReady = 0;
constexpr int kNoMemoryForRows = 1;     // the depth, height or written rows
constexpr int kNoMemoryForPattern = 2;  // the rows built from the pattern width

// Takes the memory of the row work for `shape` and starts its threads. Returns kRowWorkReady, or
// what could not be had (nothing is kept then).
int prepareRowWork(RowWork& work, const RowPlan& plan, const RowWorkShape& shape,
                   const RowWorkSizes& sizes);
