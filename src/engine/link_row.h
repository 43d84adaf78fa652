#pragma once

#include <cstdint>

#include "app/run_state.h"

// Linking turns the pattern strip and one row of depth values into the finished stereogram row:
// depth value d at index i links pixel i + d with pixel i + S, and every pixel outside the strip
// becomes a copy of its partner, or a fill pixel where it has none.
//
// REQUIRES: lineBuffer holds the N + S pixels of the row (N = depthCount, S = stripWidth),
// depthRow holds N values, 0 <= stripStart <= N, S >= 6; under /NoRD fillRow holds fillWidth >= 1
// pixels. Depth values are meant to lie in 0..S - 1 (-1 is the hidden mark); others are brought
// into that range so that nothing outside the row is ever read or written.

// Links one row: every pixel of lineBuffer outside the strip becomes a copy of its partner or a
// fill pixel. stripStart O, stripWidth S, depthCount N; the row has N + S pixels.
void linkRow(RunState& state, int32_t stripStart, int32_t stripWidth, int32_t depthCount);

// /Hidden: a rise of the depth by r between neighbouring entries from stripStart on marks the
// higher entry and the r - 1 entries before it (not below stripStart) with -1. Rises are measured
// between the values as they were before marking.
void markHidden(int16_t* depthRow, int32_t stripStart, int32_t depthCount);

// Writes pixels O + S to N + S - 1 from the strip rightwards. Draws one random value first.
void linkLeftToRight(RunState& state, int32_t stripWidth, int32_t stripStart, int32_t depthCount);

// Writes the pixels below O + S, down to pixel 0, from the strip leftwards, ending with the edge
// copy. Draws one random value first. depthCount only bounds the reads to the row.
void linkRightToLeft(RunState& state, int32_t stripWidth, int32_t stripStart, int32_t depthCount);

// The pixel whose colour the random fill rule gives pixel q: k pixels away (1 <= k <= S / 6 + 2)
// to the left (direction -1) or right (+1), computed on wrapping unsigned 32-bit arithmetic from
// the byte offset 3q and passRandom. The result is kept within 0..lastPixel.
int32_t fillNeighbour(int32_t q, int32_t passRandom, int32_t stripWidth, int32_t direction,
                      int32_t lastPixel);

// Writes fill pixel q: under /NoRD from fillRow (by output column, mirrored under narrowPattern),
// otherwise a copy of pixel fillNeighbour(q, ...). lastPixel is N + S - 1.
void fillPixel(RunState& state, int32_t q, int32_t passRandom, int32_t stripWidth,
               int32_t direction, int32_t lastPixel);
