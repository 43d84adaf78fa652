#pragma once

#include <cstdint>

#include "app/run_state.h"

// Links one row: every pixel of lineBuffer outside the strip becomes a copy of its partner or a
// fill pixel. stripStart O, stripWidth S, depthCount N; the row has N + S pixels.
void linkRow(RunState& state, int32_t stripStart, int32_t stripWidth, int32_t depthCount);
