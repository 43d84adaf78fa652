#include "engine/link_row.h"

void linkRow(RunState&, int32_t, int32_t, int32_t) {}
