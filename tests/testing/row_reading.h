#pragma once

// Reading the rows of a RowSource in tests: each row must read. Header-only.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formats/row_source.h"
#include "support/status.h"

// The next `rows` rows of the source, one after the other.
inline std::vector<uint8_t> readRows(RowSource& source, int32_t rows) {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> row(static_cast<size_t>(source.rowBytes()));
  for (int32_t r = 0; r < rows; ++r) {
    const Status status = source.readRow(row.data());
    EXPECT_TRUE(status.ok()) << "row " << r << ": " << status.message();
    pixels.insert(pixels.end(), row.begin(), row.end());
  }
  return pixels;
}

// Every row of the source, from the row it stands at.
inline std::vector<uint8_t> allRows(RowSource& source) { return readRows(source, source.height()); }
