#include "patterns/bar_pattern.h"

void barPatternRow(uint8_t*, int32_t, int32_t, PatternState&, int32_t, RandomState&) {}
