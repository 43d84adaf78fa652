#pragma once

#include <cstdint>

#include "depth/depth_row.h"
#include "engine/row_plan.h"
#include "support/random.h"

// Linking turns the pattern strip and one row of depth values into the finished stereogram row:
// depth value d at index i links pixel i + d with pixel i + S, and every pixel outside the strip
// becomes a copy of its partner, or a fill pixel where it has none.

// What the linking of every row of a run goes by.
struct LinkOptions {
  int32_t stripStart = 0;        // O: first pixel of the strip in lineBuffer, 0 <= O <= N
  int32_t stripWidth = 6;        // S: pixels of the widened strip, at least 6
  int32_t depthCount = 0;        // N: depth values of the row; the row has N + S pixels
  int32_t patternPos = 2;        // 1: left to right only, 3: right to left only, 2: both
  bool hidden = false;           // /Hidden: mark the entries that a rise hides
  bool fillFromFillRow = false;  // /NoRD: fill pixels come from fillRow, not from the row
  bool mirrorFillRow = false;    // fillRow is read mirrored, right end first (narrow pattern image)
  int32_t oversampleFactor = 1;  // fillRow columns count output pixels: q / factor
  int32_t fillWidth = 0;         // pixels of fillRow, at least 1 under /NoRD
};

// The options that the row geometry fixes: strip, depth count, oversampling and fill width. The
// others keep their defaults.
LinkOptions linkGeometry(const RowPlan& plan);

// The rows that linking works on.
// REQUIRES: lineBuffer holds the N + S pixels of the row (3 bytes each), depthRow N values; under
// /NoRD fillRow holds fillWidth pixels. Depth values are meant to lie in 0..S - 1 (-1 is the
// hidden mark); others are brought into that range so that nothing outside the row is ever read
// or written.
struct LinkRows {
  uint8_t* lineBuffer = nullptr;
  DepthValue* depthRow = nullptr;
  const uint8_t* fillRow = nullptr;
};

// The random values of one row's linking passes, one per pass that the pattern position runs;
// each pass uses its value for every fill pixel, and takes it whatever the row holds, so the
// values can be drawn before the row's depths are known.
struct LinkDraws {
  int32_t leftToRight = 0;  // drawn when patternPos < 3
  int32_t rightToLeft = 0;  // drawn next, when patternPos > 1
};

// Draws a row's linking values in the order the passes take them: left to right, then right to
// left.
LinkDraws drawLinkRandoms(const LinkOptions& options, RandomState& random);

// Links one row: every pixel of lineBuffer outside the strip becomes a copy of its partner or a
// fill pixel. Each linking pass draws one random value.
void linkRow(const LinkOptions& options, const LinkRows& rows, RandomState& random);

// The same with the values drawn beforehand.
void linkRow(const LinkOptions& options, const LinkRows& rows, const LinkDraws& draws);

// /Hidden: a rise of the depth by r between neighbouring entries from stripStart on marks the
// higher entry and the r - 1 entries before it (not below stripStart) with -1. Rises are measured
// between the values as they were before marking.
void markHidden(DepthValue* depthRow, int32_t stripStart, int32_t depthCount);

// Writes pixels O + S to N + S - 1 from the strip rightwards, with the pass's random value.
void linkLeftToRight(const LinkOptions& options, const LinkRows& rows, int32_t passRandom);

// Writes the pixels below O + S, down to pixel 0, from the strip leftwards, ending with the edge
// copy, with the pass's random value. depthCount only bounds the reads to the row.
void linkRightToLeft(const LinkOptions& options, const LinkRows& rows, int32_t passRandom);

// The pixel whose colour the random fill rule gives pixel q: k pixels away (1 <= k <= S / 6 + 2)
// to the left (direction -1) or right (+1), computed on wrapping unsigned 32-bit arithmetic from
// the byte offset 3q and passRandom. The result is kept within 0..lastPixel.
int32_t fillNeighbour(int32_t q, int32_t passRandom, int32_t stripWidth, int32_t direction,
                      int32_t lastPixel);

// Writes fill pixel q: under /NoRD from fillRow (by output column, mirrored under mirrorFillRow),
// otherwise a copy of pixel fillNeighbour(q, ...) with lastPixel N + S - 1.
void fillPixel(const LinkOptions& options, const LinkRows& rows, int32_t q, int32_t passRandom,
               int32_t direction);
