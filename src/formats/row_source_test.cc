#include "formats/row_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "formats/image_file.h"
#include "testing/image_fixtures.h"
#include "testing/pipe_stream.h"
#include "testing/png_builder.h"
#include "testing/row_reading.h"
#include "testing/run_program.h"
#include "testing/status_text.h"
#include "testing/tga_builder.h"

namespace {

constexpr ImageRole kHeight = ImageRole::kHeight;
constexpr ImageRole kPattern = ImageRole::kPattern;

// Pixels that count up from `seed`, so that a row taken from the wrong place shows.
TgaLayout countingLayout(uint8_t imageType, uint16_t width, uint16_t height, uint8_t pixelDepth,
                         bool bottomUp, int seed = 1) {
  TgaLayout layout;
  layout.imageType = imageType;
  layout.width = width;
  layout.height = height;
  layout.pixelDepth = pixelDepth;
  layout.descriptor = bottomUp ? 0x00 : 0x20;
  const size_t bytes = static_cast<size_t>(width) * height * (pixelDepth / 8);
  for (size_t i = 0; i < bytes; ++i) layout.pixels.push_back(static_cast<uint8_t>(i * 7 + seed));
  return layout;
}

TgaLayout mapped(TgaLayout layout, uint16_t entries) {
  layout.colourMapType = 1;
  layout.colourMapLength = entries;
  layout.colourMapEntryBits = 24;
  for (int i = 0; i < entries * 3; ++i) layout.colourMap.push_back(static_cast<uint8_t>(250 - i));
  return layout;
}

// A file of pixels in stretches of equal ones, of a length that changes from row to row (single
// pixels up to stretches longer than a packet), so that its run-length coding mixes raw and run
// packets of every size.
TgaLayout stretchedLayout(uint8_t imageType, uint16_t width, uint16_t height, uint8_t pixelDepth,
                          bool bottomUp) {
  TgaLayout layout = countingLayout(imageType, width, height, pixelDepth, bottomUp);
  const size_t step = pixelDepth / 8;
  const size_t lengths[] = {1, 2, 3, 7, 130, 300};
  for (size_t y = 0; y < height; ++y) {
    const size_t length = lengths[y % std::size(lengths)];
    for (size_t x = 0; x < width; ++x) {
      for (size_t b = 0; b < step; ++b) {
        layout.pixels[(y * width + x) * step + b] =
            static_cast<uint8_t>(y * 31 + x / length * 5 + b);
      }
    }
  }
  return layout;
}

struct Opened {
  std::string status;  // as statusText gives it
  std::unique_ptr<RowSource> source;
};

Opened openRows(const std::string& path, ImageRole role, size_t blockBytes) {
  Opened opened;
  auto input = std::make_unique<ImageInput>();
  Status status = openImageFile(*input, path);
  if (status.ok()) status = openRowSource(opened.source, std::move(input), role, blockBytes);
  opened.status = statusText(status);
  return opened;
}

struct Decoded {
  std::string status;  // as statusText gives it
  Image image;
};

Decoded decodeWhole(const std::string& path, ImageRole role) {
  Decoded decoded;
  decoded.status = statusText(readImageFile(decoded.image, path, role));
  return decoded;
}

TEST(RowSource, GivesTheRowsOfTheWholePictureReaderInEveryLayoutAndBlockSize) {
  struct Case {
    const char* what;
    TgaLayout layout;
    ImageRole role;
  };
  TgaLayout withId = countingLayout(3, 5, 7, 16, true);
  withId.idLength = 3;
  const std::vector<Case> cases = {
      {"8-bit grey, top-down", countingLayout(3, 5, 7, 8, false), kHeight},
      {"8-bit grey, bottom-up", countingLayout(3, 5, 7, 8, true), kHeight},
      {"16-bit grey with an ID, bottom-up", withId, kHeight},
      {"24-bit grey, top-down", countingLayout(3, 4, 6, 24, false), kHeight},
      {"true colour, bottom-up", countingLayout(2, 3, 9, 24, true), kHeight},
      {"colour mapped, 8-bit indexes, bottom-up", mapped(countingLayout(1, 6, 5, 8, true), 40),
       kHeight},
      {"colour mapped, 16-bit indexes, top-down", mapped(countingLayout(1, 3, 4, 16, false), 9),
       kPattern},
      {"grey pattern image, expanded", countingLayout(3, 4, 5, 8, true), kPattern},
      {"one row", countingLayout(3, 9, 1, 8, true), kHeight},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.file("in.tga");
    writeFileBytes(path, buildTga(c.layout));
    const Decoded whole = decodeWhole(path, c.role);
    ASSERT_EQ(whole.status, "ok") << c.what;
    const size_t fileRow = c.layout.pixels.size() / c.layout.height;
    // One row per block, two rows and a bit, and everything in one block.
    for (const size_t blockBytes : {size_t{1}, 2 * fileRow + 1, kRowBlockBytes}) {
      SCOPED_TRACE(std::string(c.what) + ", blocks of " + std::to_string(blockBytes) + " bytes");
      Opened opened = openRows(path, c.role, blockBytes);
      ASSERT_EQ(opened.status, "ok");
      RowSource& source = *opened.source;
      EXPECT_EQ(source.width(), whole.image.width);
      EXPECT_EQ(source.height(), whole.image.height);
      EXPECT_EQ(source.layout(), whole.image.layout);
      EXPECT_EQ(source.rowBytes(), whole.image.rowBytes);
      EXPECT_EQ(allRows(source), whole.image.pixels);
      // Read again from the top, as the scan of the height range does before the rows.
      ASSERT_TRUE(source.rewind().ok());
      EXPECT_EQ(allRows(source), whole.image.pixels);
    }
  }
}

TEST(RowSource, RefusesBadFilesWithTheWholePictureReadersMessages) {
  const std::string good = buildTga(countingLayout(2, 3, 2, 24, true));
  TgaLayout claims = countingLayout(3, 1, 1, 8, false);
  claims.width = claims.height = 65535;
  TgaLayout shortMap = mapped(countingLayout(1, 2, 2, 8, false), 4);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty file", ""},
      {"header cut short", good.substr(0, 12)},
      {"16-bit true colour", buildTga(countingLayout(2, 2, 2, 16, false))},
      {"zero width", buildTga(countingLayout(3, 0, 4, 8, false))},
      {"colour map cut short", buildTga(shortMap).substr(0, 18 + 5)},
      {"pixel data one byte short", good.substr(0, good.size() - 1)},
      {"65535 x 65535 pixels claimed by a tiny file", buildTga(claims)},
  };
  TempDir dir;
  for (const auto& [what, bytes] : cases) {
    for (const ImageRole role : {kHeight, kPattern}) {
      SCOPED_TRACE(std::string(what) + (role == kHeight ? ", height" : ", pattern"));
      const std::string path = dir.file("bad.tga");
      writeFileBytes(path, bytes);
      const Decoded whole = decodeWhole(path, role);
      const Opened opened = openRows(path, role, kRowBlockBytes);
      EXPECT_NE(whole.status, "ok");
      EXPECT_EQ(opened.status, whole.status);
      EXPECT_EQ(opened.source, nullptr);
    }
  }
  const Opened missing = openRows(dir.file("missing.tga"), kHeight, kRowBlockBytes);
  EXPECT_EQ(missing.status, "error: Can't open input file '" + dir.file("missing.tga") + "'.");
}

TEST(RowSource, AFileCutShortAfterItWasCheckedFailsAtTheMissingRow) {
  TempDir dir;
  const std::string path = dir.file("in.tga");
  const TgaLayout layout = countingLayout(3, 4, 6, 8, false);
  const std::string bytes = buildTga(layout);
  writeFileBytes(path, bytes);
  Opened opened = openRows(path, kHeight, 4);  // one row per block
  ASSERT_EQ(opened.status, "ok");
  writeFileBytes(path, bytes.substr(0, 18 + 4 * 3));  // three rows left
  std::vector<uint8_t> row(4);
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(opened.source->readRow(row.data()).ok()) << "row " << r;
  EXPECT_EQ(statusText(opened.source->readRow(row.data())),
            "error: Can't read TGA height (elevation) image '" + path +
                "': the file is too short for its pixels.");
}

// Run-length files of every depth, either row order and either role give the whole-picture
// reader's rows (those of the uncompressed file), before and after a rewind, with packets of every
// kind and rows wider than one packet, in blocks of every size.
TEST(RowSource, GivesTheRowsOfARunLengthFileAsTheWholePictureReaderDoes) {
  struct Case {
    const char* what;
    TgaLayout plain;
    ImageRole role;
  };
  TgaLayout withId = stretchedLayout(3, 300, 13, 16, true);
  withId.idLength = 5;
  const std::vector<Case> cases = {
      {"8-bit grey", stretchedLayout(3, 300, 13, 8, false), kHeight},
      {"16-bit grey with an ID", withId, kHeight},
      {"24-bit grey", stretchedLayout(3, 257, 7, 24, false), kHeight},
      {"grey pattern image", stretchedLayout(3, 300, 7, 8, false), kPattern},
      {"true colour", stretchedLayout(2, 300, 7, 24, false), kPattern},
      {"32-bit true colour", stretchedLayout(2, 129, 7, 32, false), kHeight},
      {"colour mapped, 8-bit indexes", mapped(stretchedLayout(1, 300, 7, 8, false), 200), kHeight},
      {"colour mapped, 16-bit indexes", mapped(stretchedLayout(1, 140, 6, 16, false), 60),
       kPattern},
      {"one row", stretchedLayout(3, 9, 1, 8, false), kHeight},
  };
  TempDir dir;
  for (const Case& c : cases) {
    for (const bool bottomUp : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (bottomUp ? ", bottom-up" : ", top-down"));
      TgaLayout plain = c.plain;
      plain.descriptor = bottomUp ? 0x00 : 0x20;
      const std::string path = dir.file("in.tga");
      writeFileBytes(path, buildTga(plain));
      const Decoded reference = decodeWhole(path, c.role);
      ASSERT_EQ(reference.status, "ok");
      writeFileBytes(path, buildTga(runLengthCoded(plain)));
      const Decoded whole = decodeWhole(path, c.role);
      ASSERT_EQ(whole.status, "ok");
      ASSERT_EQ(whole.image.pixels, reference.image.pixels);
      // One row per block, a few rows, and everything in one block.
      for (const size_t blockBytes : {size_t{1}, size_t{700}, kRowBlockBytes}) {
        SCOPED_TRACE("blocks of " + std::to_string(blockBytes) + " bytes");
        Opened opened = openRows(path, c.role, blockBytes);
        ASSERT_EQ(opened.status, "ok");
        RowSource& source = *opened.source;
        EXPECT_EQ(source.layout(), whole.image.layout);
        EXPECT_EQ(source.rowBytes(), whole.image.rowBytes);
        EXPECT_EQ(allRows(source), whole.image.pixels);
        ASSERT_TRUE(source.rewind().ok());
        EXPECT_EQ(allRows(source), whole.image.pixels);
      }
    }
  }
}

// A run-length file that the whole-picture reader refuses anywhere is refused as it is opened,
// with the same text, whichever row the fault is in and whichever way the rows are stored.
TEST(RowSource, RefusesBadRunLengthFilesAsTheyAreOpened) {
  // 3 x 3 grey; each case gives the packet bytes after the header.
  const auto grey = [](std::vector<uint8_t> packets, uint8_t descriptor) {
    TgaLayout layout;
    layout.imageType = 11;
    layout.width = 3;
    layout.height = 3;
    layout.descriptor = descriptor;
    layout.pixels = std::move(packets);
    return buildTga(layout);
  };
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"a run from the first row past the picture", {0x82, 1, 0x86, 2}},
      {"the last row's raw packet past the picture", {0x82, 1, 0x82, 2, 0x03, 1, 2, 3, 4}},
      {"file ends in the last row", {0x82, 1, 0x82, 2, 0x81, 3}},
      {"file ends inside a raw packet", {0x82, 1, 0x82, 2, 0x02, 3, 4}},
  };
  TempDir dir;
  for (const auto& [what, packets] : cases) {
    for (const uint8_t descriptor : {uint8_t{0x20}, uint8_t{0x00}}) {
      for (const ImageRole role : {kHeight, kPattern}) {
        SCOPED_TRACE(std::string(what) + (descriptor == 0 ? ", bottom-up" : ", top-down") +
                     (role == kHeight ? ", height" : ", pattern"));
        const std::string path = dir.file("bad.tga");
        writeFileBytes(path, grey(packets, descriptor));
        const Decoded whole = decodeWhole(path, role);
        const Opened opened = openRows(path, role, kRowBlockBytes);
        EXPECT_EQ(whole.status.rfind("error: Can't read TGA ", 0), 0u) << whole.status;
        EXPECT_EQ(opened.status, whole.status);
        EXPECT_EQ(opened.source, nullptr);
      }
    }
  }
}

// A run-length file changed after it was checked fails at the first row that can't be unpacked.
TEST(RowSource, ARunLengthFileCutShortAfterItWasCheckedFailsAtTheMissingRow) {
  for (const bool bottomUp : {false, true}) {
    SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
    TempDir dir;
    const std::string path = dir.file("in.tga");
    // Four rows of two packets each: a run of 3 and a raw pixel, 4 bytes a row.
    TgaLayout layout;
    layout.imageType = 11;
    layout.width = 4;
    layout.height = 4;
    layout.descriptor = bottomUp ? 0x00 : 0x20;
    for (uint8_t r = 0; r < 4; ++r) {
      for (const uint8_t b : {uint8_t{0x82}, r, uint8_t{0x00}, static_cast<uint8_t>(r + 9)}) {
        layout.pixels.push_back(b);
      }
    }
    const std::string bytes = buildTga(layout);
    writeFileBytes(path, bytes);
    Opened opened = openRows(path, kHeight, 1);  // one row per block
    ASSERT_EQ(opened.status, "ok");
    // The first stored row whole and the second one's run; the row loop reads the stored rows
    // from the top of the picture, so a bottom-up file fails first, a top-down one at its second.
    writeFileBytes(path, bytes.substr(0, 18 + 4 + 2));
    std::vector<uint8_t> row(4);
    if (!bottomUp) {
      ASSERT_EQ(statusText(opened.source->readRow(row.data())), "ok");
      EXPECT_EQ(row, (std::vector<uint8_t>{0, 0, 0, 9}));
    }
    EXPECT_EQ(statusText(opened.source->readRow(row.data())),
              "error: Can't read TGA height (elevation) image '" + path +
                  "': the file is too short for its pixels.");
  }
}

// Every fixture file (PNG of every kind, baseline and progressive JPEG, TGA of every depth, plain
// and run-length), read row by row in either role, gives the rows of the whole-picture reader, the
// same text, and the same rows again after a rewind. Cut in half, each is refused with the
// whole-picture reader's message, or read as it reads it.
TEST(RowSource, GivesTheWholePictureReadersRowsForEveryFixture) {
  const ImageFixtures& fixtures = imageFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  TempDir dir;
  for (const ImageFixture& fixture : fixtures.cases) {
    const std::string bytes = readFileBytes(fixtures.path(fixture.file));
    for (const bool cut : {false, true}) {
      const std::string path = dir.file(cut ? "cut-" + fixture.file : fixture.file);
      writeFileBytes(path, cut ? bytes.substr(0, bytes.size() / 2) : bytes);
      for (const ImageRole role : {kHeight, kPattern}) {
        SCOPED_TRACE(fixture.file + (cut ? ", cut in half" : "") +
                     (role == kHeight ? ", height" : ", pattern"));
        const Decoded whole = decodeWhole(path, role);
        Opened opened = openRows(path, role, 4096);
        ASSERT_EQ(opened.status, whole.status);
        if (whole.status != "ok") continue;
        EXPECT_EQ(opened.source->layout(), whole.image.layout);
        EXPECT_EQ(allRows(*opened.source), whole.image.pixels);
        ASSERT_TRUE(opened.source->rewind().ok());
        EXPECT_EQ(allRows(*opened.source), whole.image.pixels);
      }
    }
  }
}

// The decoders work within the limits given: a whole read counts the picture and the decoder's
// buffers, a file read row by row only what its reader holds.
TEST(RowSource, DecodesWithinTheLimitsGiven) {
  // 3 x 2 grey: 6 bytes for the picture, 3 for libpng's row.
  const std::string png = pngSignature() + ihdrChunk(3, 2, 8, 0) +
                          idatChunk(std::string("\0\1\2\3\0\4\5\6", 8)) + iendChunk();
  TempDir dir;
  writeFileBytes(dir.file("in.png"), png);
  constexpr char kNoMemory[] = "no memory: not enough memory to read image.";
  const struct Case {
    size_t maxBytes;
    const char* rows;
    const char* whole;
  } cases[] = {{2, kNoMemory, kNoMemory}, {3, "ok", kNoMemory}, {8, "ok", kNoMemory},
               {9, "ok", "ok"},           {26, "ok", "ok"},     {27, "ok", "ok"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxBytes);
    DecodeLimits limits;
    limits.maxBytes = c.maxBytes;
    auto input = std::make_unique<ImageInput>();
    ASSERT_TRUE(openImageFile(*input, dir.file("in.png")).ok());
    std::unique_ptr<RowSource> source;
    EXPECT_EQ(statusText(openRowSource(source, std::move(input), kHeight, kRowBlockBytes, limits)),
              c.rows);
    Image image;
    EXPECT_EQ(statusText(readImageFile(image, dir.file("in.png"), kHeight, limits)), c.whole);
    // The pattern image is read whole: its header check counts the picture.
    ImageInput patternInput;
    ASSERT_TRUE(openImageFile(patternInput, dir.file("in.png")).ok());
    Image header;
    EXPECT_EQ(statusText(readImageHeader(patternInput, header, ImageRole::kPattern, limits)),
              c.maxBytes >= 3 * 6 + 9 ? "ok" : kNoMemory);
  }
}

TEST(RowSource, APictureInMemoryGivesItsRows) {
  Image image;
  image.width = 2;
  image.height = 3;
  image.layout = PixelLayout::kGrey16;
  image.rowBytes = 4;
  for (uint8_t i = 0; i < 12; ++i) image.pixels.push_back(i);
  ImageRowSource borrowed(image);
  EXPECT_EQ(allRows(borrowed), image.pixels);
  const std::vector<uint8_t> pixels = image.pixels;
  ImageRowSource owned(std::move(image));
  EXPECT_EQ(allRows(owned), pixels);
  ASSERT_TRUE(owned.rewind().ok());
  EXPECT_EQ(allRows(owned), pixels);
}

// A float map (PFM: bottom row first, little-endian here) is read as the 16-bit grey heights of
// its range, from a file that is read twice and from a pipe held in memory alike, as heights or as
// distances, with a far value; as a pattern image it is refused.
TEST(RowSource, GivesAFloatMapAsSixteenBitHeights) {
  const auto little = [](float value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Top row 2, 4, NaN; bottom row 6, 8, 10.
  const std::string pfm =
      "Pf\n3 2\n-1\n" + little(6) + little(8) + little(10) + little(2) + little(4) + little(nan);
  TempDir dir;
  writeFileBytes(dir.file("in.pfm"), pfm);
  const auto words = [](const std::vector<int>& values) {
    std::vector<uint8_t> bytes;
    for (const int v : values) {
      bytes.push_back(static_cast<uint8_t>(v & 0xFF));
      bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return bytes;
  };
  FloatDepthOptions distance;
  distance.distance = true;
  FloatDepthOptions farDistance = distance;
  farDistance.hasFar = true;
  farDistance.far = 8.0;
  const struct Case {
    const char* what;
    FloatDepthOptions options;
    std::vector<uint8_t> rows;
  } cases[] = {
      {"heights", {}, words({1, 16385, 0, 32768, 49152, 65535})},
      {"distances", distance, words({65535, 49152, 0, 32768, 16385, 1})},
      {"distances up to 8", farDistance, words({65535, 43690, 0, 21846, 1, 0})},
  };
  for (const Case& c : cases) {
    for (const bool pipe : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (pipe ? ", from a pipe" : ", from a file"));
      OpenFile piped;
      std::string path = dir.file("in.pfm");
      if (pipe) {
        piped = openPipe(pfm);
        ASSERT_NE(piped, nullptr);
        path = "/dev/fd/" + std::to_string(fileno(piped.get()));
      }
      auto input = std::make_unique<ImageInput>();
      ASSERT_TRUE(openImageFile(*input, path).ok());
      std::unique_ptr<RowSource> source;
      ASSERT_EQ(statusText(openRowSource(source, std::move(input), kHeight, kRowBlockBytes, {},
                                         c.options)),
                "ok");
      EXPECT_EQ(source->layout(), PixelLayout::kGrey16);
      EXPECT_EQ(allRows(*source), c.rows);
      ASSERT_TRUE(source->rewind().ok());
      EXPECT_EQ(allRows(*source), c.rows);
    }
  }
  Image image;
  EXPECT_EQ(statusText(readImageFile(image, dir.file("in.pfm"), kPattern)),
            "error: Can't read PFM pattern image '" + dir.file("in.pfm") +
                "': float samples are read only in a height map.");
}

}  // namespace
