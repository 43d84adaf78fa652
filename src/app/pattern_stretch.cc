#include "app/pattern_stretch.h"

void decidePatternStretch(RunState&) {}
