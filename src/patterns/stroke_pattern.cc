#include "patterns/stroke_pattern.h"

void strokePatternRow(uint8_t*, int32_t, int32_t, PatternState&, const Colour&, RandomState&) {}
