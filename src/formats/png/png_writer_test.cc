#include "formats/png/png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/png/png_reader.h"
#include "testing/reference_image.h"
#include "testing/run_program.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes `rows` through the writer and reads the file back through the reader, as a pattern
// image (always blue, green, red).
Image roundTrip(const std::vector<Bytes>& rows, int32_t width, bool trueColour) {
  TempDir dir;
  const std::string name = dir.file("out.png");
  {
    OpenFile file(std::fopen(name.c_str(), "wb"));
    PngWriter writer;
    std::string error;
    EXPECT_EQ(startPngFile(writer, file.get(), width, static_cast<int32_t>(rows.size()), trueColour,
                           error),
              0)
        << error;
    for (const Bytes& row : rows) EXPECT_EQ(writePngRow(writer, row.data(), error), 0) << error;
    EXPECT_EQ(finishPngFile(writer, error), 0) << error;
  }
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
  TempDir dir;
  const std::string name = dir.file("out.png");
  {
    OpenFile file(std::fopen(name.c_str(), "wb"));
    PngWriter writer;
    std::string error;
    ASSERT_EQ(startPngFile(writer, file.get(), 1, 1, false, error), 0);
    const uint8_t row = 7;
    ASSERT_EQ(writePngRow(writer, &row, error), 0);
    ASSERT_EQ(finishPngFile(writer, error), 0);
  }
  const std::string bytes = readFileBytes(name);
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

}  // namespace
