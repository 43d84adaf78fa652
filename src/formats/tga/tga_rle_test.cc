#include "formats/tga/tga_rle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/reference_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Unpacked {
  bool read = false;
  Bytes row;
  long consumed = 0;  // bytes of the stream the row took
  RunLengthState state;
};

Unpacked unpack(const Bytes& packets, int32_t width, int32_t pixelBytes,
                const RunLengthState& start = {}) {
  const std::string bytes(packets.begin(), packets.end());
  OpenFile file = openBytes(bytes);
  Unpacked result;
  result.row.assign(static_cast<size_t>(width * pixelBytes), 0xEE);
  result.state = start;
  result.read = unpackRunLengthRow(file.get(), result.row.data(), width, pixelBytes, result.state);
  result.consumed = std::ftell(file.get());
  // Packets held in memory unpack as the stream's do.
  Bytes held(result.row.size(), 0xEE);
  RunLengthState heldState = start;
  EXPECT_EQ(unpackRunLengthBytes(packets.data(), packets.size(), held.data(), width, pixelBytes,
                                 heldState),
            result.read);
  if (result.read) {
    EXPECT_EQ(held, result.row);
    EXPECT_EQ(heldState.pending, result.state.pending);
  }
  return result;
}

TEST(TgaRle, UnpacksRunsAndRawPacketsOfEveryPixelSize) {
  const struct Case {
    const char* what;
    Bytes packets;
    int32_t width;
    int32_t pixelBytes;
    Bytes row;
  } cases[] = {
      {"one run fills the row", {0x83, 5}, 4, 1, {5, 5, 5, 5}},
      {"raw then run", {0x01, 1, 2, 0x81, 9}, 4, 1, {1, 2, 9, 9}},
      {"a run of one", {0x80, 4, 0x00, 6}, 2, 1, {4, 6}},
      {"16-bit pixels", {0x81, 0x34, 0x12, 0x00, 0x01, 0x02}, 3, 2, {0x34, 0x12, 0x34, 0x12, 1, 2}},
      {"24-bit pixels", {0x00, 1, 2, 3, 0x80, 4, 5, 6}, 2, 3, {1, 2, 3, 4, 5, 6}},
      {"32-bit pixels", {0x81, 1, 2, 3, 4}, 2, 4, {1, 2, 3, 4, 1, 2, 3, 4}},
      {"stops at the row's end", {0x81, 7, 0x81, 8}, 2, 1, {7, 7}},
  };
  for (const Case& c : cases) {
    const Unpacked result = unpack(c.packets, c.width, c.pixelBytes);
    EXPECT_TRUE(result.read) << c.what;
    EXPECT_EQ(result.row, c.row) << c.what;
    EXPECT_EQ(result.state.pending, 0) << c.what;
  }
  EXPECT_EQ(unpack({0x81, 7, 0x81, 8}, 2, 1).consumed, 2);
}

TEST(TgaRle, FillsLongRowsWith128PixelPackets) {
  Bytes packets = {0xFF, 1, 0x7F};
  for (int i = 0; i < 128; ++i) packets.push_back(static_cast<uint8_t>(i));
  packets.push_back(0x80);
  packets.push_back(3);
  const Unpacked result = unpack(packets, 257, 1);
  ASSERT_TRUE(result.read);
  EXPECT_EQ(result.row[0], 1);
  EXPECT_EQ(result.row[127], 1);
  EXPECT_EQ(result.row[128], 0);
  EXPECT_EQ(result.row[255], 127);
  EXPECT_EQ(result.row[256], 3);
}

// A packet may run on past the end of a row: the row takes what it needs, and the state keeps the
// rest for the next row, a run's value with it; the next row goes on from there.
TEST(TgaRle, APacketPastTheEndOfARowRunsOnIntoTheNext) {
  const struct Case {
    const char* what;
    Bytes packets;
    int32_t pixelBytes;
    Bytes first, second;  // rows of 2 pixels
    long firstConsumed;   // bytes the first row took
    int pending;          // pixels of the packet left for the second row
  } cases[] = {
      {"run of 3", {0x82, 5, 0x80, 6}, 1, {5, 5}, {5, 6}, 2, 1},
      {"run of 4 over both rows", {0x83, 5}, 1, {5, 5}, {5, 5}, 2, 2},
      {"raw packet of 3", {0x02, 1, 2, 3, 0x80, 4}, 1, {1, 2}, {3, 4}, 3, 1},
      {"16-bit run of 3", {0x82, 1, 2, 0x80, 3, 4}, 2, {1, 2, 1, 2}, {1, 2, 3, 4}, 3, 1},
      {"24-bit raw packet of 3",
       {0x02, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0x80, 4, 4, 4},
       3,
       {1, 1, 1, 2, 2, 2},
       {3, 3, 3, 4, 4, 4},
       7,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Unpacked first = unpack(c.packets, 2, c.pixelBytes);
    ASSERT_TRUE(first.read);
    EXPECT_EQ(first.row, c.first);
    EXPECT_EQ(first.consumed, c.firstConsumed);
    EXPECT_EQ(first.state.pending, c.pending);
    const Bytes rest(c.packets.begin() + first.consumed, c.packets.end());
    const Unpacked second = unpack(rest, 2, c.pixelBytes, first.state);
    ASSERT_TRUE(second.read);
    EXPECT_EQ(second.row, c.second);
  }
}

TEST(TgaRle, ReportsAStreamThatEndsBeforeTheRowIsFull) {
  const struct Case {
    const char* what;
    Bytes packets;
  } cases[] = {
      {"empty stream", {}},
      {"run without its value", {0x81}},
      {"raw packet cut short", {0x01, 1}},
      {"a second packet missing", {0x80, 1}},
  };
  for (const Case& c : cases) EXPECT_FALSE(unpack(c.packets, 2, 1).read) << c.what;
  // A raw packet left from the row before reads its values from here.
  RunLengthState raw;
  raw.pending = 3;
  EXPECT_FALSE(unpack({1}, 2, 1, raw).read);
}

TEST(TgaRle, CountsTheFewestBytesAPictureCanTake) {
  EXPECT_EQ(minimumRunLengthBytes(128, 1, 1), 2u);
  EXPECT_EQ(minimumRunLengthBytes(129, 1, 1), 4u);
  // Packets may run from row to row: 10 rows of 1 pixel fit one packet.
  EXPECT_EQ(minimumRunLengthBytes(1, 10, 3), 4u);
  EXPECT_EQ(minimumRunLengthBytes(64, 4, 1), 4u);
  EXPECT_EQ(minimumRunLengthBytes(65535, 65535, 4), ((65535u * 65535u + 127) / 128) * 5u);
}

}  // namespace
