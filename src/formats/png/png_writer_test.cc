#include "formats/png/png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/png/png_reader.h"
#include "testing/memory_sink.h"
#include "testing/reference_image.h"
#include "testing/run_program.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The file's bytes for `rows`, written through the writer.
std::string writePng(const std::vector<Bytes>& rows, int32_t width, bool trueColour) {
  MemorySink sink;
  PngWriter writer;
  const OutputShape shape{width, static_cast<int32_t>(rows.size()), trueColour};
  Status status = writer.start(shape, sink);
  EXPECT_TRUE(status.ok()) << status.message();
  for (const Bytes& row : rows) {
    status = writer.writeRow(row.data(), sink);
    EXPECT_TRUE(status.ok()) << status.message();
  }
  status = writer.finish(sink);
  EXPECT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(sink.held, "") << "finish flushes";
  return sink.written;
}

// Writes `rows` through the writer and reads the file back through the reader, as a pattern
// image (always blue, green, red).
Image roundTrip(const std::vector<Bytes>& rows, int32_t width, bool trueColour) {
  TempDir dir;
  const std::string name = dir.file("out.png");
  writeFileBytes(name, writePng(rows, width, trueColour));
  OpenFile file(std::fopen(name.c_str(), "rb"));
  Image image;
  const Status status = readPngImage(image, file.get(), ImageRole::kPattern, name);
  EXPECT_TRUE(status.ok()) << status.message();
  return image;
}

TEST(PngWriter, WritesGreyAndBlueGreenRedRowsThatReadBack) {
  const Image grey = roundTrip({{0, 1, 2}, {253, 254, 255}}, 3, false);
  EXPECT_EQ(grey.pixels,
            (Bytes{0, 0, 0, 1, 1, 1, 2, 2, 2, 253, 253, 253, 254, 254, 254, 255, 255, 255}));
  const Image colour = roundTrip({{1, 2, 3, 4, 5, 6}}, 2, true);
  EXPECT_EQ(colour.pixels, (Bytes{1, 2, 3, 4, 5, 6}));  // blue, green, red kept in their places
}

TEST(PngWriter, WritesOnlyTheChunksThatMakeThePicture) {
  const std::string bytes = writePng({{7}}, 1, false);
  std::vector<std::string> chunks;
  for (size_t at = 8; at + 8 <= bytes.size();) {
    const size_t length = (static_cast<size_t>(static_cast<uint8_t>(bytes[at])) << 24) |
                          (static_cast<size_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
                          (static_cast<size_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
                          static_cast<uint8_t>(bytes[at + 3]);
    chunks.push_back(bytes.substr(at + 4, 4));
    at += 12 + length;
  }
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
}

// The compressor's bytes go to the sink as it makes them, and nothing forces them on to the file
// before the end: a file that takes nothing is found out by finish.
TEST(PngWriter, NeedsEveryRowAndSendsItsBytesOnOnlyAtTheEnd) {
  PngWriter writer;
  EXPECT_TRUE(writer.needsEveryRow());
  EXPECT_EQ(writer.storedRowBytes(OutputShape{10, 10, true}), 0u);
  MemorySink full(4096, 0);
  ASSERT_TRUE(writer.start(OutputShape{1, 1, false}, full).ok());
  const uint8_t row = 7;
  ASSERT_TRUE(writer.writeRow(&row, full).ok());
  ASSERT_TRUE(writer.flushRows(full).ok());
  EXPECT_EQ(full.held.substr(1, 3), "PNG");
  EXPECT_EQ(writer.finish(full).errorLine(), "ERROR: the file could not be written\n");
}

}  // namespace
