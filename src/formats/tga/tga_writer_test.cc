#include "formats/tga/tga_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_sink.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(TgaWriter, StartsWithTheHeaderOfGreyOrColourFlushedAtOnce) {
  const struct {
    const char* what;
    OutputShape shape;
    Bytes header;
  } cases[] = {
      {"grey 500 x 300",
       {500, 300, false},
       {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF4, 0x01, 0x2C, 0x01, 8, 0x20}},
      {"colour 65535 x 1",
       {65535, 1, true},
       {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x01, 0x00, 24, 0x20}},
      {"colour 1 x 256",
       {1, 256, true},
       {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x01, 24, 0x20}},
  };
  for (const auto& c : cases) {
    MemorySink sink;
    TgaWriter writer;
    ASSERT_TRUE(writer.start(c.shape, sink).ok()) << c.what;
    EXPECT_EQ(sink.written, asString(c.header)) << c.what;
    EXPECT_EQ(sink.held, "") << c.what;
    EXPECT_EQ(sink.flushes, 1) << c.what;
  }
}

// Rows are stored as they are given, each row's block written as soon as it is full; the rest
// goes with flushRows, and finish flushes too.
TEST(TgaWriter, StoresTheRowsAsGivenAndWritesFullBlocksAtOnce) {
  for (const bool trueColour : {false, true}) {
    const OutputShape shape{2, 3, trueColour};
    const size_t rowBytes = trueColour ? 6 : 2;
    // Blocks of two rows; the header is flushed on its own.
    MemorySink sink(2 * rowBytes);
    TgaWriter writer;
    EXPECT_EQ(writer.storedRowBytes(shape), 3 * rowBytes);
    EXPECT_TRUE(writer.needsEveryRow());
    ASSERT_TRUE(writer.start(shape, sink).ok());
    std::string rows;
    for (uint8_t r = 0; r < 3; ++r) {
      Bytes row(rowBytes);
      for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(10 * r + i);
      rows += asString(row);
      ASSERT_TRUE(writer.writeRow(row.data(), sink).ok());
      // The second row fills a block: it is written with the row, not with the next bytes.
      EXPECT_EQ(sink.written.size(), r == 0 ? 18 : 18 + 2 * rowBytes) << trueColour << r;
    }
    EXPECT_EQ(sink.held, rows.substr(2 * rowBytes));
    ASSERT_TRUE(writer.flushRows(sink).ok());
    EXPECT_EQ(sink.written.substr(18), rows);
    ASSERT_TRUE(writer.finish(sink).ok());
    EXPECT_EQ(sink.flushes, 3);
  }
}

TEST(TgaWriter, SaysWhenTheFileRefusesItsBytes) {
  const OutputShape shape{4, 2, false};
  {
    MemorySink full(64, 0);
    TgaWriter writer;
    const Status status = writer.start(shape, full);
    EXPECT_EQ(status.errorLine(), "ERROR: the file could not be written\n");
  }
  MemorySink small(4, 18 + 4);
  TgaWriter writer;
  ASSERT_TRUE(writer.start(shape, small).ok());
  const Bytes row = {1, 2, 3, 4};
  ASSERT_TRUE(writer.writeRow(row.data(), small).ok());
  EXPECT_FALSE(writer.writeRow(row.data(), small).ok());
}

}  // namespace
