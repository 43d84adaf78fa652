#include "engine/oversampling.h"

void replicateStrip(uint8_t*, int32_t, int32_t) {}
void replicateDepths(int16_t*, int32_t, int32_t) {}
void averagePairs(RunState&) {}
