#pragma once

#include <cstdint>

// The processors this process may run on (its affinity mask, as `taskset` sets it), at least 1.
int32_t usableProcessors();
