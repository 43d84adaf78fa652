#pragma once

#include <cstdint>

#include "depth/depth_table.h"
#include "engine/key_input.h"
#include "engine/link_row.h"
#include "engine/progress.h"
#include "engine/row_plan.h"
#include "engine/row_work.h"
#include "formats/output_image.h"
#include "formats/row_source.h"
#include "patterns/pattern_types.h"
#include "support/random.h"
#include "support/status.h"

// How the row loop ended.
enum class RowLoopEnd : uint8_t {
  kFinished,     // every row was written
  kStopped,      // ESC was read at a progress check
  kWriteFailed,  // a row could not be written
  kReadFailed,   // a height row could not be read
};

struct RowLoopResult {
  RowLoopEnd end = RowLoopEnd::kFinished;
  int32_t lastRow =
      -1;          // under kStopped: the last picture row written, at whose check ESC was read
  Status failure;  // under kWriteFailed and kReadFailed: why, for the program to report
};

// What the row loop reads and writes, all set up by the run driver before the loop.
struct RowLoopParts {
  const RowPlan& plan;           // the geometry of every row
  const PatternSource& pattern;  // what the pattern strips are made from
  const LinkOptions& link;       // how each row is linked
  RowSource& heights;            // the height rows, one per output row, read from the top
  const DepthTable& depths;      // how their heights become depth values
  RowWork& work;                 // prepared for the plan: working rows, slots and threads
  OutputImage& outputImage;      // created, its header written
  RandomState& random;           // seeded
};

// Produces and writes every row of the output, and says how it ended.
//
// Tells `progress` that it starts, writes the focus band first when the plan has it above the
// picture, then counts the rows from 0 and makes each row of the height image from the top and
// appends it. Each row takes, in row order on one thread, its heights, its pattern strip and fill
// row and its linking values, the random draws in the order of a run on one thread; then, on
// any of the work's workers, its depth values, widening, linking, averaging under /VInc, focus
// discs in the picture and written bytes; then, in row order on the calling thread, its writing.
// After rows 0, 8, 16, ... the progress advances to the row and one key is polled; ESC stops the
// loop there, with the rows before it written and none after, and the progress told. A finished
// loop writes what the output still holds and tells the progress (polling once more, its key
// ignored). The loop stops at the first failed write, which the output may see up to a block
// after the row, and at the first height row that can't be read, with the rows before it
// written; the progress hears nothing more then. Prints nothing, and allocates nothing but on
// those failures.
RowLoopResult runRowLoop(const RowLoopParts& parts, KeyInput& keys, Progress& progress);

// Advances the progress to row / total, then polls one key. Returns true when that key was ESC
// (27). REQUIRES: 0 <= row <= total, total >= 1.
bool updateProgress(int32_t row, int32_t total, Progress& progress, KeyInput& keys);
