#pragma once

#include <cstdint>
#include <functional>

// The number of threads to use for `rows` rows: `requested` when it is above 0, otherwise every
// core the machine has; never more than there are rows, never fewer than 1.
int32_t bandThreadCount(int32_t requested, int32_t rows);

// Splits rows 0 .. rows - 1 into `threads` contiguous bands of nearly equal size and calls
// work(band, firstRow, endRow) for each, every band on its own thread (the calling thread takes
// band 0), and returns when all are done. The bands share nothing but what `work` shares, so
// each should write only its own rows and its own scratch (indexed by band). When the system
// refuses a thread, its band runs on the calling thread instead.
// REQUIRES: threads >= 1.
void forEachRowBand(
    int32_t rows, int32_t threads,
    const std::function<void(int32_t band, int32_t firstRow, int32_t endRow)>& work);
