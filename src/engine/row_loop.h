#pragma once

#include <cstdint>
#include <cstdio>

#include "app/run_state.h"
#include "engine/keyboard.h"

constexpr int32_t kRowLoopFinished = -1;     // every row was written
constexpr int32_t kRowLoopWriteFailed = -2;  // a row could not be written; the writer said why

// Produces and writes every row of the output. Returns kRowLoopFinished, kRowLoopWriteFailed, or
// the index of the last picture row written when ESC was read at its progress check.
//
// Prints the start message and the progress bar on standard output, writes the focus band first
// under focusPoints 1, then builds each row of the height image from the top (pattern strip,
// widening, depth values, linking, averaging under /VInc, focus discs under focusPoints 2) and
// appends it. After rows 0, 8, 16, ... the bar advances and one key is polled; ESC stops the
// loop there. A finished loop completes the bar (polling once more, its key ignored). The loop
// stops at the first row that cannot be written. Allocates nothing.
// REQUIRES: the working rows sized by the driver, the output created, the depth range scaled.
int32_t runRowLoop(RunState& state, KeyInput& keys);

// The same, with the console text going to `console`.
int32_t runRowLoop(RunState& state, KeyInput& keys, std::FILE* console);

// Advances the progress bar to row / total of its 134 half cells: takes back the last cell
// printed with a backspace (code 8), prints a '#' per full cell still missing and a '|' for a
// trailing half cell; barCells counts the cells printed, the half cell included. Then polls one
// key. Returns 1 when that key was ESC (27), else 0.
// REQUIRES: 0 <= row <= total, total >= 1.
int updateProgress(int32_t row, int32_t total, int32_t& barCells, KeyInput& keys,
                   std::FILE* console = stdout);
