#include "formats/tiff/tiff_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "testing/image_fixtures.h"
#include "testing/reference_image.h"

namespace {

constexpr size_t kPlentyOfMemory = size_t{1} << 30;

struct Decoded {
  Status status;
  Image image;
};

Decoded decodeTiff(const std::string& bytes, ImageRole role, size_t maxBytes = kPlentyOfMemory) {
  Decoded decoded;
  OpenFile file = openBytes(bytes);
  decoded.status = readTiffImage(decoded.image, file.get(), role, maxBytes);
  return decoded;
}

// The pictures of tests/fixtures/tiff_fixtures.py.
const ImageFixtures& tiffFixtures() {
  static const ImageFixtures fixtures = writeFixtures("tiff_fixtures.py");
  return fixtures;
}

// A little-endian TIFF file built byte by byte: the header, the directory at offset 8, the values
// that do not fit in its entries, then the pixel data. Entries are tag -> values, of type SHORT,
// or LONG for offsets, byte counts and values above 65535; the values of StripOffsets and
// TileOffsets count from the start of the pixel data.
struct TiffBuilder {
  std::map<uint16_t, std::vector<uint32_t>> tags;
  std::string pixels;

  // A grey picture of width x height 8-bit samples in one uncompressed strip: 0, 40, 80...
  static TiffBuilder grey(uint32_t width, uint32_t height) {
    TiffBuilder tiff;
    tiff.tags = {{256, {width}}, {257, {height}}, {258, {8}},
                 {259, {1}},     {262, {1}},      {273, {0}},
                 {277, {1}},     {278, {height}}, {279, {width * height}}};
    for (uint32_t i = 0; i < width * height; ++i) {
      tiff.pixels.push_back(static_cast<char>(i * 40));
    }
    return tiff;
  }

  std::string bytes() const {
    std::string entries;
    std::string extra;
    const auto extraAt = static_cast<uint32_t>(8 + 2 + 12 * tags.size() + 4);
    // The sizes of the values outside the entries come first: the pixels follow them.
    uint32_t extraBytes = 0;
    for (const auto& [tag, values] : tags) {
      const uint32_t size = static_cast<uint32_t>(values.size()) * (isLong(tag, values) ? 4 : 2);
      if (size > 4) extraBytes += size;
    }
    const uint32_t pixelsAt = extraAt + extraBytes;
    for (const auto& [tag, values] : tags) {
      const bool wide = isLong(tag, values);
      append16(entries, tag);
      append16(entries, wide ? 4 : 3);
      append32(entries, static_cast<uint32_t>(values.size()));
      std::string data;
      for (uint32_t v : values) {
        if (tag == 273 || tag == 324) v += pixelsAt;
        if (wide) {
          append32(data, v);
        } else {
          append16(data, static_cast<uint16_t>(v));
        }
      }
      if (data.size() <= 4) {
        data.resize(4, '\0');
        entries += data;
      } else {
        append32(entries, extraAt + static_cast<uint32_t>(extra.size()));
        extra += data;
      }
    }
    std::string out("II*\0", 4);
    append32(out, 8);
    append16(out, static_cast<uint16_t>(tags.size()));
    out += entries;
    append32(out, 0);
    return out + extra + pixels;
  }

  static bool isLong(uint16_t tag, const std::vector<uint32_t>& values) {
    if (tag == 273 || tag == 279 || tag == 324 || tag == 325) return true;
    for (uint32_t v : values) {
      if (v > 65535) return true;
    }
    return false;
  }
  static void append16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  static void append32(std::string& out, uint32_t v) {
    append16(out, v & 0xFFFF);
    append16(out, v >> 16);
  }
};

// LZW codes of 9 bits, packed high bit first as TIFF's LZW is, or low bit first as the old-style
// codes of very old writers were. 256 clears the table, 257 ends the strip.
std::string lzwCodes(const std::vector<uint32_t>& codes, bool lowBitFirst) {
  std::string out;
  uint64_t bits = 0;
  int count = 0;
  for (uint32_t code : codes) {
    bits = lowBitFirst ? bits | (uint64_t{code} << count) : (bits << 9) | code;
    for (count += 9; count >= 8; count -= 8) {
      out.push_back(static_cast<char>(lowBitFirst ? bits & 0xFF : (bits >> (count - 8)) & 0xFF));
      if (lowBitFirst) bits >>= 8;
    }
  }
  if (count > 0) out.push_back(static_cast<char>(lowBitFirst ? bits : bits << (8 - count)));
  return out;
}

// The small grey picture with its strip replaced by LZW codes.
std::string greyInLzw(const std::vector<uint32_t>& codes, bool lowBitFirst) {
  TiffBuilder tiff = TiffBuilder::grey(3, 2);
  tiff.pixels = lzwCodes(codes, lowBitFirst);
  tiff.tags[259] = {5};
  tiff.tags[279] = {static_cast<uint32_t>(tiff.pixels.size())};
  return tiff.bytes();
}

TEST(TiffReader, DecodesEveryKindLikeTheTgaOfItsPixels) {
  expectFixturesDecodeLikeTheirReferences(
      tiffFixtures(), ".tif", 30,
      [](const std::string& bytes, ImageRole role, Image& image, std::string& message) {
        Decoded decoded = decodeTiff(bytes, role);
        image = std::move(decoded.image);
        message = decoded.status.message();
        return decoded.status.ok() ? 0 : 1;
      },
      readReferenceTga);
}

TEST(TiffReader, GivesTheSameRowsOneByOneAndHoldsOnlyTurnedPictures) {
  const ImageFixtures& fixtures = tiffFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  const struct {
    const char* file;
    bool holds;
  } cases[] = {
      {"tiff-rgb8-tiled.tif", false},   {"tiff-grey16-tiled.tif", false},
      {"tiff-orientation3.tif", false}, {"tiff-orientation2.tif", false},
      {"tiff-orientation5.tif", true},  {"tiff-orientation8.tif", true},
      {"tiff-cmyk8.tif", true},         {"tiff-rgba16-planes-tiled.tif", false},
  };
  for (const auto& c : cases) {
    std::ifstream present(fixtures.path(c.file));
    if (!present) continue;  // written only when tifffile is installed
    const std::string bytes = readFileBytes(fixtures.path(c.file));
    const Decoded whole = decodeTiff(bytes, ImageRole::kHeight);
    ASSERT_TRUE(whole.status.ok()) << c.file << ": " << whole.status.message();

    OpenFile file = openBytes(bytes);
    TiffReader reader;
    const Status opened = openTiffReader(reader, file.get(), ImageRole::kHeight, kPlentyOfMemory);
    ASSERT_TRUE(opened.ok()) << c.file << ": " << opened.message();
    EXPECT_EQ(tiffReaderHoldsPicture(reader), c.holds) << c.file;
    EXPECT_FALSE(reader.floatSamples) << c.file;
    EXPECT_EQ(reader.width, whole.image.width) << c.file;
    EXPECT_EQ(reader.height, whole.image.height) << c.file;
    EXPECT_EQ(reader.layout, whole.image.layout) << c.file;
    EXPECT_EQ(reader.rowBytes, whole.image.rowBytes) << c.file;
    std::vector<uint8_t> row(static_cast<size_t>(reader.rowBytes));
    for (int32_t r = 0; r < reader.height; ++r) {
      ASSERT_TRUE(readTiffRow(reader, row.data()).ok()) << c.file << " row " << r;
      EXPECT_TRUE(std::equal(row.begin(), row.end(), imageRow(whole.image, r)))
          << c.file << " row " << r;
    }
    EXPECT_TRUE(finishTiffReader(reader).ok()) << c.file;
  }
}

// Equal floats, or both NaN.
bool sameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

TEST(TiffReader, GivesFloatSamplesAsStored) {
  const ImageFixtures& fixtures = tiffFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  std::ifstream manifest(fixtures.path("float_manifest.txt"));
  std::string name;
  std::string fileName;
  int32_t width = 0;
  int32_t height = 0;
  int cases = 0;
  while (manifest >> name >> fileName >> width >> height) {
    ++cases;
    const std::string expectedBytes = readFileBytes(fixtures.path(name + ".f32"));
    ASSERT_EQ(expectedBytes.size(), static_cast<size_t>(width) * height * sizeof(float)) << name;
    std::vector<float> expected(static_cast<size_t>(width) * height);
    // The reference is little-endian, as this machine is.
    std::memcpy(expected.data(), expectedBytes.data(), expectedBytes.size());

    OpenFile file(std::fopen(fixtures.path(fileName).c_str(), "rb"));
    TiffReader reader;
    const Status opened = openTiffReader(reader, file.get(), ImageRole::kHeight, kPlentyOfMemory);
    ASSERT_TRUE(opened.ok()) << name << ": " << opened.message();
    EXPECT_TRUE(reader.floatSamples) << name;
    EXPECT_EQ(reader.width, width) << name;
    EXPECT_EQ(reader.height, height) << name;
    EXPECT_EQ(reader.layout, PixelLayout::kGrey16) << name;
    EXPECT_EQ(reader.rowBytes, width * 2) << name;
    std::vector<float> row(static_cast<size_t>(width));
    int wrong = 0;
    for (int32_t r = 0; r < height; ++r) {
      ASSERT_TRUE(readTiffFloatRow(reader, row.data()).ok()) << name << " row " << r;
      for (int32_t x = 0; x < width; ++x) {
        if (!sameFloat(row[static_cast<size_t>(x)], expected[static_cast<size_t>(r * width + x)]))
          ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << name;
    EXPECT_TRUE(finishTiffReader(reader).ok()) << name;

    // Floats are not pixels of a layout: the whole-picture read and every other role refuse them.
    const std::string bytes = readFileBytes(fixtures.path(fileName));
    for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern, ImageRole::kStereogram}) {
      const Decoded decoded = decodeTiff(bytes, role);
      EXPECT_FALSE(decoded.status.ok()) << name;
      EXPECT_EQ(decoded.status.message(), role == ImageRole::kHeight
                                              ? "float samples are read only as floats"
                                              : "float samples are read only in a height map")
          << name;
    }
  }
  EXPECT_GE(cases, 1);
}

TEST(TiffReader, KnowsItsSignature) {
  const struct {
    std::string bytes;
    bool tiff;
  } cases[] = {
      {std::string("II*\0", 4), true},  {std::string("MM\0*", 4), true},
      {std::string("II+\0", 4), true},  {std::string("MM\0+", 4), true},
      {std::string("II*", 3), false},   {std::string("IM*\0", 4), false},
      {std::string("MM*\0", 4), false}, {std::string("II\0*", 4), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hasTiffSignature(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
              c.tiff)
        << c.bytes;
  }
}

TEST(TiffReader, ReadsTheSmallHandMadeFile) {
  const Decoded decoded = decodeTiff(TiffBuilder::grey(3, 2).bytes(), ImageRole::kHeight);
  ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
  EXPECT_EQ(decoded.image.width, 3);
  EXPECT_EQ(decoded.image.height, 2);
  EXPECT_EQ(decoded.image.layout, PixelLayout::kGrey8);
  EXPECT_EQ(decoded.image.pixels, (std::vector<uint8_t>{0, 40, 80, 120, 160, 200}));
}

TEST(TiffReader, ReadsOldStyleLzwCodesDespiteLibtiffsWarning) {
  const Decoded decoded =
      decodeTiff(greyInLzw({256, 0, 40, 80, 120, 160, 200, 257}, true), ImageRole::kHeight);
  ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
  EXPECT_EQ(decoded.image.pixels, (std::vector<uint8_t>{0, 40, 80, 120, 160, 200}));
}

TEST(TiffReader, RefusesBrokenFilesWithAMessageAndPrintsNothing) {
  auto with = [](auto change) {
    TiffBuilder tiff = TiffBuilder::grey(3, 2);
    change(tiff);
    return tiff.bytes();
  };
  const std::string good = TiffBuilder::grey(3, 2).bytes();
  const std::string rgb = with([](TiffBuilder& t) {
    t.tags[262] = {2};
    t.tags[277] = {6};
    t.tags[258] = {8, 8, 8, 8, 8, 8};
  });
  const std::string greyOfThree = with([](TiffBuilder& t) {
    t.tags[277] = {3};
    t.tags[258] = {8, 8, 8};
  });
  const std::string floats = with([](TiffBuilder& t) {
    t.tags[339] = {3};
    t.tags[258] = {32};
  });
  const struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      // What libtiff finds wrong, in its words.
      {"empty file", "", "cannot read TIFF header"},
      {"header cut", good.substr(0, 6), "cannot read TIFF header"},
      {"bad magic", "XX" + good.substr(2),
       "not a TIFF or MDI file, bad magic number 22616 (0x5858)"},
      {"bad BigTIFF header", std::string("II+\0\x0e\0\0\0", 8) + good.substr(8),
       "not a TIFF file, bad BigTIFF offsetsize 14 (0xe)"},
      {"bad version", std::string("II\x2c\0", 4) + good.substr(4),
       "not a TIFF file, bad version number 44 (0x2c)"},
      {"directory past the end", good.substr(0, 4) + std::string("\xff\0\0\0", 4) + good.substr(8),
       "seek error accessing TIFF directory"},
      {"directory cut", good.substr(0, 30), "can not read TIFF directory"},
      {"no height", with([](TiffBuilder& t) { t.tags.erase(257); }),
       "cannot handle zero number of strips"},
      {"zero width", with([](TiffBuilder& t) { t.tags[256] = {0}; }),
       "computed scanline size is zero"},
      {"no strip offsets", with([](TiffBuilder& t) { t.tags.erase(273); }),
       "TIFF directory is missing required \"StripOffsets\" field"},
      {"deflate data that is not", with([](TiffBuilder& t) { t.tags[259] = {8}; }),
       "decoding error at scanline 0"},
      {"LZW data that is not", with([](TiffBuilder& t) { t.tags[259] = {5}; }),
       "using code not yet in table"},
      {"LZW codes for half the pixels", greyInLzw({256, 0, 40, 80}, false),
       "LZWDecode: Strip 0 not terminated with EOI code"},
      {"JPEG data that is not", with([](TiffBuilder& t) { t.tags[259] = {7}; }),
       "not a JPEG file: starts with 0x00 0x28"},
      // A warning while decoding: the decoder would make up pixels.
      {"PackBits runs past the row", with([](TiffBuilder& t) { t.tags[259] = {32773}; }),
       "discarding 76 bytes to avoid buffer overrun"},
      // What this reader refuses.
      {"wider than 65535", with([](TiffBuilder& t) { t.tags[256] = {70000}; }),
       "the picture is 70000 x 2 pixels, more than 65535 in width or height"},
      {"taller than 65535", with([](TiffBuilder& t) { t.tags[257] = {65536}; }),
       "the picture is 3 x 65536 pixels, more than 65535 in width or height"},
      {"12-bit samples", with([](TiffBuilder& t) { t.tags[258] = {12}; }),
       "12-bit samples are not read"},
      {"RGB of 6 samples", rgb, "RGB pixels of 6 samples are not read"},
      {"grey of 3 samples", greyOfThree, "grey pixels of 3 samples are not read"},
      {"signed samples", with([](TiffBuilder& t) { t.tags[339] = {2}; }),
       "signed integer samples are not read"},
      {"64-bit floats", with([](TiffBuilder& t) {
         t.tags[339] = {3};
         t.tags[258] = {64};
       }),
       "64-bit float samples are not read"},
      {"floats in a pattern image", floats, "float samples are read only in a height map"},
      {"no photometric interpretation", with([](TiffBuilder& t) { t.tags.erase(262); }),
       "the photometric interpretation is missing"},
      {"photometric interpretation 99", with([](TiffBuilder& t) { t.tags[262] = {99}; }),
       "photometric interpretation 99 is not read"},
      {"compression 12345", with([](TiffBuilder& t) { t.tags[259] = {12345}; }),
       "compression scheme 12345 is not available"},
      {"strip past the end", with([](TiffBuilder& t) { t.tags[273] = {5000}; }),
       "strip 0 lies past the end of the file"},
      {"file cut inside the strip",
       with([](TiffBuilder& t) { t.tags[259] = {8}; }).substr(0, good.size() - 1),
       "strip 0 lies past the end of the file"},
      {"tile past the end", with([](TiffBuilder& t) {
         t.tags.erase(273);
         t.tags.erase(278);
         t.tags.erase(279);
         t.tags[322] = {16};
         t.tags[323] = {16};
         t.tags[324] = {0};
         t.tags[325] = {256};
       }),
       "tile 0 lies past the end of the file"},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    const Decoded decoded = decodeTiff(c.bytes, ImageRole::kPattern);
    EXPECT_EQ(decoded.status.kind(), Status::Kind::kError) << c.what;
    EXPECT_EQ(decoded.status.message(), c.message) << c.what;
    EXPECT_TRUE(decoded.image.pixels.empty()) << c.what;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(TiffReader, RefusesAPictureAboveTheMemoryLimitBeforeDecoding) {
  // 300 x 200 grey in strips of one row, which libtiff keeps as they are: 60000 bytes for the
  // picture, 300 for a strip and 600 for the samples of a row, widened.
  TiffBuilder tiff = TiffBuilder::grey(300, 200);
  tiff.tags[278] = {1};
  tiff.tags[273].clear();
  tiff.tags[279].assign(200, 300);
  for (uint32_t r = 0; r < 200; ++r) tiff.tags[273].push_back(r * 300);
  const std::string bytes = tiff.bytes();
  Decoded decoded = decodeTiff(bytes, ImageRole::kHeight, 60899);
  EXPECT_EQ(decoded.status.kind(), Status::Kind::kNoMemory);
  EXPECT_EQ(decoded.status.message(), "not enough memory to read image.");
  decoded = decodeTiff(bytes, ImageRole::kHeight, 60900);
  EXPECT_TRUE(decoded.status.ok()) << decoded.status.message();

  // A limit below libtiff's own buffers is a picture that memory can't hold, too.
  decoded = decodeTiff(bytes, ImageRole::kHeight, 100);
  EXPECT_EQ(decoded.status.kind(), Status::Kind::kNoMemory);
}

}  // namespace
