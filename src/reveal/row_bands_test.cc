/*
 * Checks how the thread count is capped and that the bands together visit each row once, without
 * gaps, even with more bands than rows.
 */
#include "reveal/row_bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(RowBands, ThreadCountFollowsTheRequestAndTheRows) {
  EXPECT_EQ(bandThreadCount(4, 100), 4);
  EXPECT_EQ(bandThreadCount(8, 3), 3);  // never more bands than rows
  EXPECT_EQ(bandThreadCount(8, 0), 1);
  const unsigned cores = std::thread::hardware_concurrency();
  EXPECT_EQ(bandThreadCount(0, 100000), cores == 0 ? 1 : static_cast<int32_t>(cores));
}

TEST(RowBands, EveryRowOnceInContiguousBands) {
  struct Case {
    int32_t rows;
    int32_t threads;
  } cases[] = {{1, 1}, {7, 3}, {100, 15}, {15, 15}, {2, 5}};
  // 2 rows in 5 bands start at 0, 0, 0, 1 and 1: bands 0, 1 and 3 are empty but still called.
  for (const Case& c : cases) {
    // Atomic, since bands that overlapped would count the same row from two threads.
    std::vector<std::atomic<int>> visits(static_cast<size_t>(c.rows));
    // Each band writes only its own element; a -1 left by a band never called fails the checks
    // below.
    std::vector<int32_t> firsts(static_cast<size_t>(c.threads), -1);
    std::vector<int32_t> ends(static_cast<size_t>(c.threads), -1);
    forEachRowBand(c.rows, c.threads, [&](int32_t band, int32_t first, int32_t end) {
      firsts[static_cast<size_t>(band)] = first;
      ends[static_cast<size_t>(band)] = end;
      for (int32_t row = first; row < end; ++row) ++visits[static_cast<size_t>(row)];
    });
    for (int32_t row = 0; row < c.rows; ++row) {
      EXPECT_EQ(visits[static_cast<size_t>(row)], 1) << c.rows << " rows, row " << row;
    }
    // Band b starts where band b - 1 ends, and the bands differ in size by one row at most.
    EXPECT_EQ(firsts[0], 0);
    EXPECT_EQ(ends.back(), c.rows);
    for (size_t b = 1; b < firsts.size(); ++b) EXPECT_EQ(firsts[b], ends[b - 1]);
    for (size_t b = 0; b < firsts.size(); ++b) {
      // For 100 rows in 15 bands the quotient is 6, so 7 rows at most.
      EXPECT_LE(ends[b] - firsts[b], c.rows / c.threads + 1) << c.rows << " rows, band " << b;
    }
  }
}

}  // namespace
