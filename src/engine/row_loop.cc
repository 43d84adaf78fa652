#include "engine/row_loop.h"

int32_t runRowLoop(RunState&, KeyInput&) { return kRowLoopWriteFailed; }
