#include "patterns/image_pattern.h"

void imagePatternRow(RunState&, uint8_t*, int32_t) {}
