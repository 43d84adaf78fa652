/*
 * Cuts a row count into ranges by integer division and runs the first on the calling thread while
 * helper threads, joined before the return, take the others.
 */
#include "reveal/row_bands.h"

#include <system_error>
#include <thread>
#include <vector>

int32_t bandThreadCount(int32_t requested, int32_t rows) {
  int32_t threads = requested;
  if (threads <= 0) {
    const unsigned cores = std::thread::hardware_concurrency();
    threads = cores == 0 ? 1 : static_cast<int32_t>(cores);
  }
  if (threads > rows) threads = rows;
  // 0 rows give 0 threads here; 1 keeps the later division by `threads` defined.
  return threads < 1 ? 1 : threads;
}

void forEachRowBand(int32_t rows, int32_t threads,
                    const std::function<void(int32_t, int32_t, int32_t)>& work) {
  // Band b covers rows b * rows / threads up to (b + 1) * rows / threads, formed in 64 bits.
  auto bandStart = [rows, threads](int32_t band) {
    // 7 rows in 3 bands start at 0, 2 and 4, and end at 7.
    return static_cast<int32_t>(static_cast<int64_t>(band) * rows / threads);
  };
  std::vector<std::thread> helpers;
  std::vector<int32_t> refused;
  for (int32_t band = 1; band < threads; ++band) {
    try {
      helpers.emplace_back(work, band, bandStart(band), bandStart(band + 1));
    } catch (const std::system_error&) {
      // Put off until band 0 is done, so that the remaining helpers start first.
      refused.push_back(band);
    }
  }
  work(0, 0, bandStart(1));
  for (int32_t band : refused) work(band, bandStart(band), bandStart(band + 1));
  for (std::thread& helper : helpers) helper.join();
}
