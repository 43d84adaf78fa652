#include "formats/tga/tga_row_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/image_file.h"
#include "formats/tga/tga_reader.h"
#include "testing/row_reading.h"
#include "testing/run_program.h"
#include "testing/status_text.h"
#include "testing/tga_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr ImageRole kHeight = ImageRole::kHeight;
constexpr ImageRole kPattern = ImageRole::kPattern;

// Pixels that differ from row to row and come in stretches of equal ones, so that a row taken
// from the wrong place shows, and so that a run-length coding of them mixes runs and raw packets.
TgaLayout rowsLayout(uint8_t imageType, uint16_t width, uint16_t height, uint8_t pixelDepth,
                     bool bottomUp) {
  TgaLayout layout = filledLayout(imageType, width, height, pixelDepth);
  layout.descriptor = bottomUp ? 0x00 : 0x20;
  const size_t step = pixelDepth / 8;
  for (size_t i = 0; i < layout.pixels.size(); ++i) {
    const size_t pixel = i / step;
    layout.pixels[i] = static_cast<uint8_t>(pixel / width * 37 + pixel % width / 3 * 5 + i % step);
  }
  return layout;
}

struct Opened {
  std::string status;
  std::unique_ptr<RowSource> source;
};

Opened openRows(const std::string& path, ImageRole role, size_t blockBytes) {
  Opened opened;
  auto input = std::make_unique<ImageInput>();
  Status status = openImageFile(*input, path);
  if (status.ok()) status = openTgaRowReader(opened.source, std::move(input), role, blockBytes);
  opened.status = statusText(status);
  return opened;
}

Image readWhole(const std::string& bytes, ImageRole role) {
  Image image;
  const Status status =
      readTgaBytes(image, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), role);
  EXPECT_TRUE(status.ok()) << status.message();
  return image;
}

// Plain and run-length files, stored either way up, read in blocks of one row, of a few rows and
// of the whole file, give the whole-picture reader's rows top row first, and again after a rewind.
TEST(TgaRowReader, GivesTheRowsOfTheWholePictureInBlocksOfAnySize) {
  struct Case {
    const char* what;
    TgaLayout layout;
    ImageRole role;
  };
  TgaLayout mapped = rowsLayout(1, 7, 5, 8, false);
  mapped.colourMapType = 1;
  mapped.colourMapLength = 256;
  mapped.colourMapEntryBits = 24;
  for (int i = 0; i < 256 * 3; ++i) mapped.colourMap.push_back(static_cast<uint8_t>(255 - i));
  TgaLayout bgra = rowsLayout(2, 5, 4, 32, false);
  bgra.descriptor |= 0x08;  // 8 alpha bits
  const std::vector<Case> cases = {
      {"8-bit grey height", rowsLayout(3, 9, 6, 8, false), kHeight},
      {"16-bit grey height", rowsLayout(3, 9, 6, 16, false), kHeight},
      {"grey pattern", rowsLayout(3, 9, 6, 8, false), kPattern},
      {"true colour", rowsLayout(2, 6, 5, 24, false), kPattern},
      {"32-bit true colour with alpha", bgra, kHeight},
      {"colour mapped", mapped, kPattern},
      {"a row wider than one packet", rowsLayout(3, 300, 3, 8, false), kHeight},
  };
  TempDir dir;
  const std::string path = dir.file("in.tga");
  for (const Case& c : cases) {
    for (const bool bottomUp : {false, true}) {
      for (const bool runLength : {false, true}) {
        TgaLayout layout = c.layout;
        layout.descriptor =
            static_cast<uint8_t>((layout.descriptor & ~0x20) | (bottomUp ? 0 : 0x20));
        if (runLength) layout = runLengthCoded(layout);
        const std::string bytes = buildTga(layout);
        writeFileBytes(path, bytes);
        const Image whole = readWhole(bytes, c.role);
        const size_t fileRow = bytes.size() / layout.height;
        for (const size_t blockBytes : {size_t{1}, 2 * fileRow + 1, bytes.size()}) {
          SCOPED_TRACE(std::string(c.what) + (bottomUp ? ", bottom-up" : ", top-down") +
                       (runLength ? ", run-length" : "") + ", blocks of " +
                       std::to_string(blockBytes) + " bytes");
          Opened opened = openRows(path, c.role, blockBytes);
          ASSERT_EQ(opened.status, "ok");
          RowSource& source = *opened.source;
          EXPECT_EQ(source.width(), whole.width);
          EXPECT_EQ(source.layout(), whole.layout);
          EXPECT_EQ(source.rowBytes(), whole.rowBytes);
          EXPECT_EQ(readRows(source, source.height()), whole.pixels);
          ASSERT_EQ(statusText(source.rewind()), "ok");
          EXPECT_EQ(readRows(source, source.height()), whole.pixels);
        }
      }
    }
  }
}

// The rows are read from the file as they are asked for, a block at a time: a file cut short
// after it was opened fails at the first row of a block that is no longer there, with the rows
// before it given, and fails there again after a rewind. Rows of a block already read come from
// the block.
TEST(TgaRowReader, AFileCutShortAfterItWasOpenedFailsAtTheFirstMissingBlock) {
  const std::string tooShort = "error: Can't read targa image data: file too short.";
  TempDir dir;
  const std::string path = dir.file("in.tga");
  for (const bool runLength : {false, true}) {
    for (const bool bottomUp : {false, true}) {
      SCOPED_TRACE(std::string(runLength ? "run-length" : "plain") +
                   (bottomUp ? ", bottom-up" : ", top-down"));
      const TgaLayout plain = rowsLayout(3, 8, 6, 8, bottomUp);
      const TgaLayout layout = runLength ? runLengthCoded(plain) : plain;
      const std::string bytes = buildTga(layout);
      const Image whole = readWhole(bytes, kHeight);
      // The file cut after its first three stored rows.
      TgaLayout firstRows = plain;
      firstRows.height = 3;
      firstRows.pixels.resize(3 * 8);
      const size_t cut = buildTga(runLength ? runLengthCoded(firstRows) : firstRows).size();
      // One row a block: the rows come from the file one by one.
      writeFileBytes(path, bytes);
      Opened rowByRow = openRows(path, kHeight, 1);
      ASSERT_EQ(rowByRow.status, "ok");
      // The whole file in one block, read at the first row.
      Opened oneBlock = openRows(path, kHeight, bytes.size());
      ASSERT_EQ(oneBlock.status, "ok");
      Bytes row(8);
      ASSERT_EQ(statusText(oneBlock.source->readRow(row.data())), "ok");
      writeFileBytes(path, bytes.substr(0, cut));

      // A bottom-up file gives its top rows from the end of the file, which is gone.
      const int32_t readable = bottomUp ? 0 : 3;
      const Bytes first = readRows(*rowByRow.source, readable);
      EXPECT_EQ(first, Bytes(whole.pixels.begin(), whole.pixels.begin() + 8 * readable));
      EXPECT_EQ(statusText(rowByRow.source->readRow(row.data())), tooShort);
      ASSERT_EQ(statusText(rowByRow.source->rewind()), "ok");
      readRows(*rowByRow.source, readable);
      EXPECT_EQ(statusText(rowByRow.source->readRow(row.data())), tooShort);

      // The held block gives every row; a rewind reads the file again, and fails.
      const Bytes rest = readRows(*oneBlock.source, 5);
      EXPECT_EQ(rest, Bytes(whole.pixels.begin() + 8, whole.pixels.end()));
      ASSERT_EQ(statusText(oneBlock.source->rewind()), "ok");
      EXPECT_EQ(statusText(oneBlock.source->readRow(row.data())), tooShort);
    }
  }
}

// A file is refused as it is opened exactly as the whole-picture reader refuses it, a run-length
// file that is bad in any row included.
TEST(TgaRowReader, RefusesAFileAsTheWholePictureReaderDoes) {
  const std::string good = buildTga(rowsLayout(2, 3, 2, 24, true));
  TgaLayout badRun = rowsLayout(3, 3, 3, 8, false);
  badRun.imageType = 11;
  badRun.pixels = {0x82, 1, 0x82, 2, 0x83, 3};  // the last row's run is one pixel too long
  const struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"16-bit true colour", buildTga(filledLayout(2, 2, 2, 16))},
      {"no pixels", buildTga(filledLayout(3, 4, 0, 8))},
      {"pixel data one byte short", good.substr(0, good.size() - 1)},
      {"run-length packet past the last row", buildTga(badRun)},
  };
  TempDir dir;
  for (const Case& c : cases) {
    for (const ImageRole role : {kHeight, kPattern}) {
      writeFileBytes(dir.file("bad.tga"), c.bytes);
      Image image;
      const std::string whole = statusText(readTgaBytes(
          image, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), role));
      const Opened opened = openRows(dir.file("bad.tga"), role, 64);
      EXPECT_NE(whole, "ok") << c.what;
      EXPECT_EQ(opened.status, whole) << c.what;
      EXPECT_EQ(opened.source, nullptr) << c.what;
    }
  }
}

}  // namespace
