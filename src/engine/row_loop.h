#pragma once

#include <cstdint>

#include "app/run_state.h"
#include "engine/keyboard.h"

constexpr int32_t kRowLoopFinished = -1;     // every row was written
constexpr int32_t kRowLoopWriteFailed = -2;  // a row could not be written; the writer said why

// Produces and writes every row of the output. Returns kRowLoopFinished, kRowLoopWriteFailed, or
// the index of the last picture row written when ESC was read at its progress check.
int32_t runRowLoop(RunState& state, KeyInput& keys);
