#include "patterns/pattern_row.h"

void makePatternRow(RunState&, uint8_t*, PatternState&, PatternState&, int32_t) {}
