#pragma once

#include <cstdint>

#include "app/run_state.h"

// Blackens the focus-disc pixels of band row `row` in lineBuffer.
void drawFocusDiscs(RunState& state, int32_t discSpacing, int32_t bandRows, int32_t row);

// Writes the bandRows white rows with the focus discs above the picture. Returns 0, or 1 when a
// row could not be written (the writer said why).
int drawFocusBand(RunState& state, int32_t discSpacing, int32_t bandRows);
