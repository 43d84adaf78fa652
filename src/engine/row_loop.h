#pragma once

#include <cstdint>
#include <cstdio>

#include "depth/depth_table.h"
#include "engine/key_input.h"
#include "engine/link_row.h"
#include "engine/row_plan.h"
#include "engine/row_work.h"
#include "formats/output_image.h"
#include "formats/row_source.h"
#include "patterns/pattern_types.h"
#include "support/random.h"
#include "support/status.h"

constexpr int32_t kRowLoopFinished = -1;     // every row was written
constexpr int32_t kRowLoopWriteFailed = -2;  // a row could not be written; the writer said why
constexpr int32_t kRowLoopReadFailed = -3;   // a height row could not be read: readFailure says why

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

// Produces and writes every row of the output. Returns kRowLoopFinished, kRowLoopWriteFailed,
// kRowLoopReadFailed (with the failure of the row in `readFailure`, for the caller to tell: the
// bar's line is still open then), or the index of the last picture row written when ESC was read
// at its progress check.
//
// Prints the start message and the progress bar on `console`, writes the focus band first when
// the plan has it above the picture, then makes each row of the height image from the top and
// appends it. Each row takes, in row order on one thread, its heights, its pattern strip and fill
// row and its linking values, the random draws in the order of a run on one thread; then, on
// any of the work's workers, its depth values, widening, linking, averaging under /VInc, focus
// discs in the picture and written bytes; then, in row order on the calling thread, its writing.
// After rows 0, 8, 16, ... the bar advances and one key is polled; ESC stops the loop there, with
// the rows before it written and none after. A finished loop writes what the output still holds
// and completes the bar (polling once more, its key ignored). The loop stops at the first failed
// write, which the output may see up to a block after the row, and at the first height row that
// can't be read, before which every row is written. Allocates nothing.
int32_t runRowLoop(const RowLoopParts& parts, KeyInput& keys, Status& readFailure,
                   std::FILE* console = stdout);

// Advances the progress bar to row / total of its 134 half cells: takes back the last cell
// printed with a backspace (code 8), prints a '#' per full cell still missing and a '|' for a
// trailing half cell; barCells counts the cells printed, the half cell included. Then polls one
// key. Returns true when that key was ESC (27).
// REQUIRES: 0 <= row <= total, total >= 1.
bool updateProgress(int32_t row, int32_t total, int32_t& barCells, KeyInput& keys,
                    std::FILE* console = stdout);
