#include "patterns/disc_patterns.h"

void discPatternRow(uint8_t*, int32_t, int32_t, PatternState&, int32_t, int32_t, const Colour&,
                    const Colour&, RandomState&) {}
