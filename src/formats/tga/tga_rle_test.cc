/*
 * Checks the run-length unpacking on small hand-written packet lists. The helper unpack() feeds
 * the same packets to the stream and memory versions and expects them to agree, then hands back
 * the stream's status, row and position. The tests use it for good rows, for packets of the full
 * 128 pixels and for refused input, and a last test checks the minimum size arithmetic by itself.
 */
#include "formats/tga/tga_rle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/reference_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Unpacked {
  Status status;
  Bytes row;
  long consumed = 0;  // bytes of the stream the row took
};

Unpacked unpack(const Bytes& packets, int32_t width, int32_t pixelBytes) {
  const std::string bytes(packets.begin(), packets.end());
  OpenFile file = openBytes(bytes);
  Unpacked result;
  // The 0xEE filler makes a pixel that was never written show up against the expected rows.
  result.row.assign(static_cast<size_t>(width * pixelBytes), 0xEE);
  result.status = unpackRunLengthRow(file.get(), result.row.data(), width, pixelBytes);
  result.consumed = std::ftell(file.get());
  // Packets held in memory unpack as the stream's do.
  Bytes held(result.row.size(), 0xEE);
  // For an empty list the size is 0, so the end is reported before the data pointer is read.
  const Status heldStatus =
      unpackRunLengthBytes(packets.data(), packets.size(), held.data(), width, pixelBytes);
  EXPECT_EQ(heldStatus.kind(), result.status.kind());
  EXPECT_EQ(heldStatus.message(), result.status.message());
  // Rows are compared only on success: when a packet is cut short, fread may have stored part of
  // its values, while the memory source copies none.
  if (result.status.ok()) {
    EXPECT_EQ(held, result.row);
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
    EXPECT_TRUE(result.status.ok()) << c.what << ": " << result.status.message();
    EXPECT_EQ(result.row, c.row) << c.what;
  }
  // The first run fills both pixels, so the second packet must stay unread for the next row: 2
  // bytes taken, not 4.
  EXPECT_EQ(unpack({0x81, 7, 0x81, 8}, 2, 1).consumed, 2);
}

TEST(TgaRle, FillsLongRowsWith128PixelPackets) {
  // 0xFF is a run of 128 and 0x7F a raw packet of 128, the largest of each kind. The closing 0x80
  // adds one pixel, giving 128 + 128 + 1 = 257.
  Bytes packets = {0xFF, 1, 0x7F};
  for (int i = 0; i < 128; ++i) packets.push_back(static_cast<uint8_t>(i));
  packets.push_back(0x80);
  packets.push_back(3);
  const Unpacked result = unpack(packets, 257, 1);
  ASSERT_TRUE(result.status.ok()) << result.status.message();
  EXPECT_EQ(result.row[0], 1);
  EXPECT_EQ(result.row[127], 1);
  EXPECT_EQ(result.row[128], 0);
  EXPECT_EQ(result.row[255], 127);
  EXPECT_EQ(result.row[256], 3);
}

TEST(TgaRle, RefusesPacketsPastTheRowAndStreamsThatEnd) {
  const std::string pastRow =
      "Can't read targa image data: a run-length packet runs past the end of a row.";
  const std::string tooShort = "Can't read targa image data: file too short.";
  const struct Case {
    const char* what;
    Bytes packets;
    int32_t width;
    std::string problem;
  } cases[] = {
      {"run past the row", {0x82, 1}, 2, pastRow},
      {"raw packet past the row", {0x02, 1, 2, 3}, 2, pastRow},
      {"second packet past the row", {0x80, 1, 0x81, 2}, 2, pastRow},
      {"empty stream", {}, 2, tooShort},
      {"run without its value", {0x81}, 2, tooShort},
      {"raw packet cut short", {0x01, 1}, 2, tooShort},
  };
  // In the third case one pixel is filled and 0x81 asks for two more, so the check must use the
  // room left, not the whole width.
  for (const Case& c : cases) {
    const Unpacked result = unpack(c.packets, c.width, 1);
    EXPECT_EQ(result.status.kind(), Status::Kind::kError) << c.what;
    EXPECT_EQ(result.status.message(), c.problem) << c.what;
  }
}

TEST(TgaRle, CountsTheFewestBytesAPictureCanTake) {
  EXPECT_EQ(minimumRunLengthBytes(128, 1, 1), 2u);
  EXPECT_EQ(minimumRunLengthBytes(129, 1, 1), 4u);
  EXPECT_EQ(minimumRunLengthBytes(1, 10, 3), 40u);
  // (65535 + 127) / 128 is 512 packets a row, each 1 + 4 bytes.
  EXPECT_EQ(minimumRunLengthBytes(65535, 65535, 4), 65535u * 512u * 5u);
}

}  // namespace
