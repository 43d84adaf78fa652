#include "patterns/dot_patterns.h"

void dotPatternRow(uint8_t*, int32_t, int32_t, RandomState&) {}
void colourDotPatternRow(uint8_t*, int32_t, RandomState&) {}
void rampDotPatternRow(uint8_t*, int32_t, int32_t, const Colour&, const Colour&, RandomState&) {}
