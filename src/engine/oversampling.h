#pragma once

#include <cstdint>

#include "app/run_state.h"

// Widens the strip of patternWidth pixels in place to patternWidth * factor pixels (factor 2, 4).
void replicateStrip(uint8_t* strip, int32_t patternWidth, int32_t factor);

// Widens heightWidth depth values in place to heightWidth * factor values (factor 2, 4).
void replicateDepths(int16_t* depthRow, int32_t heightWidth, int32_t factor);

// Packs lineBuffer to half its width by averaging pixel pairs (/VInc).
void averagePairs(RunState& state);
