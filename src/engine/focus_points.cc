#include "engine/focus_points.h"

void drawFocusDiscs(RunState&, int32_t, int32_t, int32_t) {}
int drawFocusBand(RunState&, int32_t, int32_t) { return 0; }
