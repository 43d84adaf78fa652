/*
 * Encodes small pictures into a memory sink and decodes them again with libwebp to compare the
 * pixels. writeAndDecode drives start, writeRow for each row and finish, checks the stream's
 * features and returns packed blue, green, red bytes. The other test covers the writer's fixed
 * answers and the error text when the sink refuses the file.
 */
#include "formats/webp/webp_writer.h"

#include <gtest/gtest.h>
#include <webp/decode.h>

#include <string>
#include <vector>

#include "testing/memory_sink.h"
#include "testing/status_text.h"

namespace {

// A picture written row by row, decoded again by libwebp as blue, green, red.
std::vector<uint8_t> writeAndDecode(const OutputShape& shape, const std::vector<uint8_t>& rows) {
  MemorySink sink(4096);
  WebpWriter writer;
  EXPECT_TRUE(writer.start(shape, sink).ok());
  EXPECT_EQ(sink.written, "");
  const size_t rowBytes = static_cast<size_t>(packedRowBytes(shape));
  for (int32_t r = 0; r < shape.height; ++r) {
    EXPECT_TRUE(writer.writeRow(rows.data() + static_cast<size_t>(r) * rowBytes, sink).ok());
  }
  EXPECT_TRUE(writer.finish(sink).ok());
  EXPECT_EQ(sink.held, "");
  WebPBitstreamFeatures features;
  const auto* data = reinterpret_cast<const uint8_t*>(sink.written.data());
  EXPECT_EQ(WebPGetFeatures(data, sink.written.size(), &features), VP8_STATUS_OK);
  EXPECT_EQ(features.format, 2) << "lossless";
  EXPECT_EQ(features.has_alpha, 0);
  int width = 0;
  int height = 0;
  uint8_t* decoded = WebPDecodeBGR(data, sink.written.size(), &width, &height);
  EXPECT_NE(decoded, nullptr);
  // EXPECT_NE does not stop the function, so null is caught here before it is read; the empty
  // result then fails the caller's comparison too.
  if (decoded == nullptr) return {};
  EXPECT_EQ(width, shape.width);
  EXPECT_EQ(height, shape.height);
  // WebPDecodeBGR leaves no padding between rows, so one range covers the picture. It is copied
  // before WebPFree releases libwebp's buffer.
  std::vector<uint8_t> pixels(decoded, decoded + static_cast<size_t>(width) * height * 3);
  WebPFree(decoded);
  return pixels;
}

TEST(WebpWriter, WritesLosslessPixelsOfGreyAndColourRows) {
  const OutputShape colour{37, 11, true};
  std::vector<uint8_t> bgr;
  for (int i = 0; i < 37 * 11; ++i) {
    // The three components follow different sequences modulo 256 (pixel 1 is 7, 18, 30), so a
    // swapped channel or a shifted row would show.
    bgr.push_back(static_cast<uint8_t>(i * 7));
    bgr.push_back(static_cast<uint8_t>(i * 13 + 5));
    bgr.push_back(static_cast<uint8_t>(i * 29 + 1));
  }
  EXPECT_EQ(writeAndDecode(colour, bgr), bgr);

  const OutputShape grey{20, 3, false};
  std::vector<uint8_t> values;
  std::vector<uint8_t> expected;
  for (int i = 0; i < 60; ++i) {
    values.push_back(static_cast<uint8_t>(i * 11));
    // A grey value comes back as three equal bytes, so 60 values give 180.
    expected.insert(expected.end(), 3, static_cast<uint8_t>(i * 11));
  }
  EXPECT_EQ(writeAndDecode(grey, values), expected);
}

TEST(WebpWriter, HoldsItsRowsUntilTheEndAndTellsARefusedWrite) {
  WebpWriter writer;
  EXPECT_TRUE(writer.needsEveryRow());
  EXPECT_EQ(writer.storedRowBytes({10, 10, true}), 0u);
  MemorySink full(64, 10);
  ASSERT_TRUE(writer.start({2, 1, false}, full).ok());
  const uint8_t row[2] = {0, 255};
  ASSERT_TRUE(writer.writeRow(row, full).ok());
  EXPECT_TRUE(writer.flushRows(full).ok());
  EXPECT_EQ(full.written, "");
  // The refusal can show only here: start, writeRow and flushRows do not touch the sink, which is
  // why they succeed above.
  EXPECT_EQ(statusText(writer.finish(full)), "error: the file could not be written");
}

}  // namespace
