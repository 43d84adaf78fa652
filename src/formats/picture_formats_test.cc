#include "formats/picture_formats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/image_file.h"
#include "testing/image_fixtures.h"
#include "testing/jpeg_builder.h"
#include "testing/png_builder.h"
#include "testing/reference_image.h"
#include "testing/row_reading.h"
#include "testing/run_program.h"
#include "testing/status_text.h"
#include "testing/tga_builder.h"
#include "testing/tiff_builder.h"

namespace {

TEST(PictureFormats, KnowsAFileByItsFirstBytes) {
  const struct Case {
    const char* what;
    std::string bytes;
    const char* format;
  } cases[] = {
      {"PNG signature", pngSignature() + ihdrChunk(1, 1, 8, 0), "PNG"},
      {"PNG signature alone", pngSignature(), "PNG"},
      {"PNG signature cut short", pngSignature().substr(0, 7), "not a picture"},
      {"JPEG start-of-image marker", std::string("\xFF\xD8\xFF\xE0", 4), "JPEG"},
      {"JPEG marker alone", "\xFF\xD8\xFF", "JPEG"},
      // An image ID of 255 bytes and a colour map type of 216: no TGA header.
      {"FF D8 without a marker after it", std::string("\xFF\xD8\x02\x00", 4), "not a picture"},
      {"PGM", "P5\n1 1\n255\n\x01", "Netpbm"},
      {"PAM", "P7\nWIDTH 1\n", "Netpbm"},
      {"PFM", "Pf\n1 1\n-1\n", "PFM"},
      {"TIFF, little-endian", std::string("II*\0\x08\0\0\0", 8), "TIFF"},
      {"BigTIFF, big-endian", std::string("MM\0+\0\x08\0\0", 8), "TIFF"},
      {"WebP", std::string("RIFF\x1a\0\0\0WEBPVP8L", 16), "WebP"},
      {"OpenEXR", std::string("\x76\x2f\x31\x01\x02\0\0\0", 8), "OpenEXR"},
      {"BMP", std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0", 14), "BMP"},
      {"GIF", "GIF89a\x01\0\x01\0", "GIF"},
      {"gzip", "\x1F\x8B\x08\0", "gzip"},
      {"TGA", buildTga(filledLayout(3, 2, 2, 8)), "TGA"},
      {"TGA of an image type not read", buildTga(filledLayout(42, 2, 2, 24)), "TGA"},
      {"TGA header cut short", buildTga(filledLayout(2, 2, 2, 24)).substr(0, 10), "TGA"},
      {"empty file", "", "empty"},
      {"two bytes", std::string(2, '\0'), "not a picture"},
      {"text", "this is not a picture", "not a picture"},
  };
  for (const Case& c : cases) {
    OpenFile file = openBytes(c.bytes);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(pictureFormatOf(file.get()).name, c.format) << c.what;
    EXPECT_EQ(std::ftell(file.get()), 0) << c.what << ": the file is left at its start";
  }
}

TEST(PictureFormats, OnlyTheLastFormatGoesWithoutASignature) {
  const auto formats = pictureFormats();
  ASSERT_FALSE(formats.empty());
  for (size_t i = 0; i + 1 < formats.size(); ++i) {
    EXPECT_NE(formats[i].hasSignature, nullptr) << formats[i].name;
  }
  EXPECT_EQ(formats.back().hasSignature, nullptr) << formats.back().name;
  for (const PictureFormat& format : formats) {
    EXPECT_NE(format.readHeader, nullptr) << format.name;
    EXPECT_NE(format.readPicture, nullptr) << format.name;
    EXPECT_NE(format.openRows, nullptr) << format.name;
  }
}

// What a file gives through the header check, the whole read and the row source.
struct Reads {
  std::string header;
  std::string whole;
  std::string rows;
};

Reads readEveryWay(const std::string& path, ImageRole role) {
  Reads reads;
  ImageInput input;
  Image header;
  reads.header = statusText(openImageFile(input, path));
  if (reads.header == "ok") reads.header = statusText(readImageHeader(input, header, role));
  Image whole;
  reads.whole = statusText(readImageFile(whole, path, role));
  auto rowsInput = std::make_unique<ImageInput>();
  Status opened = openImageFile(*rowsInput, path);
  std::unique_ptr<RowSource> source;
  if (opened.ok()) opened = openRowSource(source, std::move(rowsInput), role);
  reads.rows = statusText(opened);
  return reads;
}

// Broken files of every format: the header check refuses what its header shows with the status
// the whole read gives, and accepts the rest, which the whole read and the row source refuse
// alike.
TEST(PictureFormats, TheHeaderCheckRefusesAFileWithTheStatusOfTheWholeRead) {
  const std::string goodTga = buildTga(filledLayout(2, 3, 2, 24));
  TgaLayout runLength = filledLayout(11, 3, 2, 8);
  runLength.pixels = {0x82, 1, 0x83, 2};  // the second row's run is one too long
  TgaLayout pastPicture = filledLayout(11, 3, 2, 8);
  pastPicture.pixels = {0x06, 1, 2, 3, 4, 5, 6, 7};  // a raw packet of 7 over both rows
  const std::string png = pngSignature() + ihdrChunk(3, 2, 8, 0) +
                          idatChunk(std::string("\0\1\2\3\0\4\5\6", 8)) + iendChunk();
  struct Case {
    const char* what;
    std::string bytes;
    bool headerRefuses;  // the header alone shows what is wrong
  };
  std::vector<Case> cases = {
      {"TGA: empty", "", true},
      {"TGA: header cut short", goodTga.substr(0, 12), true},
      {"TGA: 16-bit true colour", buildTga(filledLayout(2, 2, 2, 16)), true},
      {"TGA: no pixels", buildTga(filledLayout(3, 0, 4, 8)), true},
      {"TGA: pixel data one byte short", goodTga.substr(0, goodTga.size() - 1), true},
      {"TGA: a run-length run past the picture", buildTga(runLength), false},
      {"PNG: signature only", pngSignature(), true},
      {"PNG: wider than 65535", pngSignature() + ihdrChunk(70000, 1, 8, 0) + iendChunk(), true},
      {"PNG: cut inside the pixel data", png.substr(0, png.size() - 16), false},
      {"PNG: no end chunk", png.substr(0, png.size() - 12), false},
      {"JPEG: start-of-image marker only", "\xFF\xD8\xFF", true},
      // What the file claims is above its budget, whether its rows would be held or not.
      {"JPEG: 120 bytes claiming 30000 x 30000, progressive",
       claimingJpeg({kArithmeticProgressive, 30000, 30000, 1, 120}), true},
      {"JPEG: 120 bytes claiming 16000 x 16000, sequential",
       claimingJpeg({kArithmeticSequential, 16000, 16000, 1, 120}), true},
      {"TGA: 15-bit grey", buildTga(filledLayout(3, 2, 2, 15)), true},
      {"TGA: a raw run-length packet past the picture", buildTga(pastPicture), false},
      {"Netpbm: maxval 0", "P5\n2 2\n0\n", true},
      {"Netpbm: raw pixels one byte short", "P5\n2 2\n255\n\x01\x02\x03", true},
      {"Netpbm: a plain sample above the maxval", "P2\n2 1\n255\n1 300\n", false},
      {"PFM: a scale of 0", "Pf\n1 1\n0\n\0\0\0\0", true},
      {"PFM: floats one byte short", "Pf\n1 2\n-1\n" + std::string(7, '\0'), true},
      {"TIFF: no directory entries", std::string("II*\0\x08\0\0\0\0\0", 10), true},
      {"TIFF: deflate data that is not", tinyTiff(2, 1, 8, std::string("\x10\xf0", 2)), false},
      {"TIFF: a strip of 2 bytes claiming 60000 x 30000", tinyTiff(60000, 30000, 8, "xx"), true},
      {"WebP: RIFF header only", std::string("RIFF\x04\0\0\0WEBP", 12), true},
      {"OpenEXR: magic number and version only", std::string("\x76\x2f\x31\x01\x02\0\0\0", 8),
       true},
  };
  const ImageFixtures& fixtures = imageFixtures();
  if (fixtures.available) {
    const std::string jpeg = readFileBytes(fixtures.path("jpeg-colour.jpg"));
    cases.push_back({"JPEG: cut in the scan", jpeg.substr(0, jpeg.size() * 3 / 4), false});
    cases.push_back({"JPEG: no end marker", jpeg.substr(0, jpeg.size() - 2), false});
    const std::string progressive = readFileBytes(fixtures.path("jpeg-colour-progressive.jpg"));
    // A progressive file's scans are decoded with its first row: the header check, which takes no
    // memory for them, sees the header alone.
    cases.push_back(
        {"JPEG: progressive, cut", progressive.substr(0, progressive.size() / 2), false});
  }
  TempDir dir;
  for (const Case& c : cases) {
    for (const ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
      SCOPED_TRACE(std::string(c.what) + (role == ImageRole::kHeight ? ", height" : ", pattern"));
      const std::string path = dir.file("broken");
      writeFileBytes(path, c.bytes);
      const Reads reads = readEveryWay(path, role);
      EXPECT_NE(reads.whole, "ok");
      EXPECT_EQ(reads.header, c.headerRefuses ? reads.whole : "ok");
      EXPECT_EQ(reads.rows, reads.whole);
    }
  }
}

// Every file that once crashed a reader, read as the program reads a height map or a pattern
// image: whole, and row by row. Each is read or refused cleanly, and both ways agree.
TEST(PictureFormats, EveryFileThatOnceBrokeAReaderIsReadOrRefusedCleanly) {
  const std::filesystem::path folder =
      std::filesystem::path(STEREOGRAM_SOURCE_DIR) / "tests/crashers";
  ASSERT_TRUE(std::filesystem::exists(folder / "README.md")) << folder;
  // A reader's crashers may sit in a folder of their own.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
    const std::string path = entry.path().string();
    for (const ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
      SCOPED_TRACE(path + (role == ImageRole::kHeight ? ", height" : ", pattern"));
      Image whole;
      const Status read = readImageFile(whole, path, role);
      EXPECT_TRUE(read.ok() || !read.message().empty());
      EXPECT_EQ(whole.pixels.size(),
                static_cast<size_t>(whole.rowBytes) * static_cast<size_t>(whole.height));
      auto input = std::make_unique<ImageInput>();
      ASSERT_TRUE(openImageFile(*input, path).ok());
      std::unique_ptr<RowSource> source;
      const Status opened = openRowSource(source, std::move(input), role);
      EXPECT_EQ(statusText(opened), statusText(read));
      if (!opened.ok()) continue;
      EXPECT_EQ(allRows(*source), whole.pixels);
    }
  }
}

}  // namespace
