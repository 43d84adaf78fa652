/*
 * Checks the PNG reader against reference pictures and against files built chunk by chunk in
 * memory. decodePng opens a byte string as a file and returns the status together with the image,
 * so a test can look at both after a refusal. SmallPng supplies a valid file as separate chunks,
 * which a test can damage or replace before bytes() joins them. The row-by-row test instead drives
 * openPngReader, readPngRow and finishPngReader itself, in that order, and compares the rows with
 * what readPngImage gives.
 */
#include "formats/png/png_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/image_fixtures.h"
#include "testing/png_builder.h"
#include "testing/reference_image.h"

namespace {

constexpr char kName[] = "in.png";

struct Decoded {
  Status status;
  Image image;
};

// Passes kName as the file name, so that refusal() can rebuild the exact message a failed read
// must give.
Decoded decodePng(const std::string& bytes, ImageRole role, const DecodeLimits& limits = {}) {
  Decoded decoded;
  OpenFile file = openBytes(bytes);
  decoded.status = readPngImage(decoded.image, file.get(), role, kName, limits);
  return decoded;
}

// The refusal of the file kName in `role` for the reason `detail`.
std::string refusal(ImageRole role, const std::string& detail) {
  return std::string("Can't read PNG ") + roleName(role) + " '" + kName + "': " + detail + ".";
}

// A small valid file: 3 x 2 RGB, filter 0, with an ancillary chunk before the pixels.
std::string smallRgbRows() {
  // Each row is a filter byte 0 and then 9 samples, sample i of row y being y * 40 + i * 10. Row 0
  // thus runs from 0 to 80 and row 1 from 40 to 120, and the first pixel is red 0, green 10, blue
  // 20.
  std::string rows;
  for (int y = 0; y < 2; ++y) {
    rows.push_back(0);
    for (int i = 0; i < 9; ++i) rows.push_back(static_cast<char>(y * 40 + i * 10));
  }
  return rows;
}

// Each chunk is held whole, with its length, type and CRC. Changing a byte in place therefore
// leaves a CRC that no longer matches, while a replacement made by pngChunk carries a correct one.
struct SmallPng {
  std::string ihdr = ihdrChunk(3, 2, 8, 2);
  std::string gama = pngChunk("gAMA", bigEndian32(45455));
  std::string idat = idatChunk(smallRgbRows());
  std::string iend = iendChunk();
  std::string bytes() const { return pngSignature() + ihdr + gama + idat + iend; }
};

TEST(PngReader, DecodesEveryKindLikeTheTgaOfItsPixels) {
  expectFixturesDecodeLikeTheirReferences(
      ".png", 20,
      [](const std::string& bytes, ImageRole role, Image& image, std::string& message) {
        Decoded decoded = decodePng(bytes, role);
        image = std::move(decoded.image);
        message = decoded.status.message();
        return decoded.status.ok() ? 0 : 1;
      },
      readReferenceTga);
}

TEST(PngReader, GivesTheSameRowsOneByOne) {
  const ImageFixtures& fixtures = imageFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  // The interlaced file matters here: the reader decodes that picture whole before its first row,
  // yet must still hand out its rows from the top like the others.
  for (const char* name : {"png-rgba8.png", "png-grey16.png", "png-rgba16-interlaced.png"}) {
    OpenFile whole(std::fopen(fixtures.path(name).c_str(), "rb"));
    Image image;
    ASSERT_TRUE(readPngImage(image, whole.get(), ImageRole::kHeight, name).ok()) << name;

    // openPngReader expects the file at the start of the PNG data, so this pass opens it again
    // rather than going on from where readPngImage stopped.
    OpenFile file(std::fopen(fixtures.path(name).c_str(), "rb"));
    PngReader reader;
    ASSERT_TRUE(openPngReader(reader, file.get(), ImageRole::kHeight, name).ok()) << name;
    EXPECT_EQ(reader.width, image.width);
    EXPECT_EQ(reader.height, image.height);
    EXPECT_EQ(reader.layout, image.layout);
    std::vector<uint8_t> row(static_cast<size_t>(reader.rowBytes));
    for (int32_t r = 0; r < reader.height; ++r) {
      ASSERT_TRUE(readPngRow(reader, row.data()).ok()) << name << " row " << r;
      EXPECT_TRUE(std::equal(row.begin(), row.end(), imageRow(image, r))) << name << " row " << r;
    }
    // Allowed only now that the loop has taken every row; it reads the chunks after the pixels.
    EXPECT_TRUE(finishPngReader(reader).ok()) << name;
  }
}

TEST(PngReader, KnowsItsSignature) {
  const std::string signature = pngSignature();
  const auto* bytes = reinterpret_cast<const uint8_t*>(signature.data());
  EXPECT_TRUE(hasPngSignature(bytes, 8));
  // All the bytes given are right, but 7 are too few to be the signature.
  EXPECT_FALSE(hasPngSignature(bytes, 7));
  std::string damaged = signature;
  damaged[4] = '\n';  // a text-mode transfer turned \r\n into \n\n
  EXPECT_FALSE(hasPngSignature(reinterpret_cast<const uint8_t*>(damaged.data()), 8));
}

TEST(PngReader, ReadsTheSmallFileAndIgnoresAncillaryChunks) {
  SmallPng png;
  Decoded decoded = decodePng(png.bytes(), ImageRole::kHeight);
  ASSERT_TRUE(decoded.status.ok()) << decoded.status.message();
  // Only grey keeps a layout of its own in a height map; an RGB file comes out as kBgr, so index 0
  // is blue and index 2 is red.
  EXPECT_EQ(decoded.image.layout, PixelLayout::kBgr);
  EXPECT_EQ(decoded.image.pixels[0], 20);  // blue of the first pixel (red 0, green 10, blue 20)
  EXPECT_EQ(decoded.image.pixels[2], 0);

  // A broken CRC in an ancillary chunk that is skipped anyway costs nothing.
  png.gama[png.gama.size() - 1] ^= 1;
  decoded = decodePng(png.bytes(), ImageRole::kHeight);
  EXPECT_TRUE(decoded.status.ok()) << decoded.status.message();
}

TEST(PngReader, RefusesBrokenFilesWithAMessage) {
  const SmallPng good;
  // Starts from a fresh SmallPng for each case, so one case's damage never reaches the next.
  auto with = [&](auto change) {
    SmallPng png;
    change(png);
    return png.bytes();
  };
  // The last byte of a chunk belongs to its CRC, so the chunk's data stays intact and only the
  // check fails.
  auto flipLastByte = [](std::string& chunk) { chunk[chunk.size() - 1] ^= 1; };
  // 2 palette entries, and an index of 5 in the second pixel.
  const std::string badIndex = pngSignature() + ihdrChunk(2, 1, 8, 3) +
                               pngChunk("PLTE", std::string(6, '\x40')) +
                               idatChunk(std::string("\0\x01\x05", 3)) + iendChunk();
  // The compressed data cut short, with a correct CRC.
  const std::string rows = smallRgbRows();
  std::string shortIdat = idatChunk(rows);
  // Leaves out the 4 length and 4 type bytes in front, and at the end the 4 CRC bytes and the last
  // 6 bytes of compressed data. pngChunk later wraps the rest with a matching length and CRC, so
  // the fault shows up in decompression and not as a CRC error.
  const std::string cutData = shortIdat.substr(8, shortIdat.size() - 8 - 4 - 6);
  // message holds only the detail; the loop below adds the role and file name through refusal().
  // The 65535 x 65535 case keeps both sides within the limit, so it gets past the check of width
  // and height. At 16-bit RGBA it needs 8 bytes a pixel, about 34 GB, which the small file can't
  // hold.
  const struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"empty file", "", "file too short"},
      {"signature only", pngSignature(), "file too short"},
      {"damaged signature", "\x89PNG\n\n\x1a\n" + good.ihdr,
       "PNG file corrupted by ASCII conversion"},
      {"cut inside IHDR", pngSignature() + good.ihdr.substr(0, 20), "file too short"},
      {"cut after IHDR", pngSignature() + good.ihdr, "file too short"},
      {"cut inside gAMA", pngSignature() + good.ihdr + good.gama.substr(0, 9), "file too short"},
      {"cut before IDAT", pngSignature() + good.ihdr + good.gama, "file too short"},
      {"cut inside IDAT", pngSignature() + good.ihdr + good.gama + good.idat.substr(0, 20),
       "file too short"},
      {"cut before IEND", pngSignature() + good.ihdr + good.gama + good.idat, "file too short"},
      {"cut inside IEND", good.bytes().substr(0, good.bytes().size() - 2), "file too short"},
      {"IHDR CRC", with([&](SmallPng& p) { flipLastByte(p.ihdr); }), "IHDR: CRC error"},
      {"IDAT CRC", with([&](SmallPng& p) { flipLastByte(p.idat); }), "IDAT: CRC error"},
      {"IEND CRC", with([&](SmallPng& p) { flipLastByte(p.iend); }), "IEND: CRC error"},
      {"compressed data cut short", with([&](SmallPng& p) { p.idat = pngChunk("IDAT", cutData); }),
       "Not enough image data"},
      {"no IDAT", with([&](SmallPng& p) { p.idat.clear(); }), "IEND: out of place"},
      {"unknown critical chunk", with([&](SmallPng& p) { p.gama = pngChunk("CRIT", "x"); }),
       "CRIT: unhandled critical chunk"},
      {"zero width", with([&](SmallPng& p) { p.ihdr = ihdrChunk(0, 2, 8, 2); }),
       "Invalid IHDR data"},
      {"bit depth 3", with([&](SmallPng& p) { p.ihdr = ihdrChunk(3, 2, 3, 0); }),
       "Invalid IHDR data"},
      {"colour type 5", with([&](SmallPng& p) { p.ihdr = ihdrChunk(3, 2, 8, 5); }),
       "Invalid IHDR data"},
      {"wider than 65535", with([&](SmallPng& p) { p.ihdr = ihdrChunk(65536, 2, 8, 2); }),
       "the picture is 65536 x 2 pixels, more than 65535 in width or "
       "height"},
      {"taller than 65535", with([&](SmallPng& p) { p.ihdr = ihdrChunk(1, 100000, 8, 0); }),
       "the picture is 1 x 100000 pixels, more than 65535 in width or "
       "height"},
      {"2^31 wide", with([&](SmallPng& p) { p.ihdr = ihdrChunk(0x80000000u, 1, 8, 0); }),
       "PNG unsigned integer out of range"},
      {"65535 x 65535 in a small file",
       with([&](SmallPng& p) { p.ihdr = ihdrChunk(65535, 65535, 16, 6); }),
       "the file is too short for a picture of 65535 x 65535 pixels"},
      {"palette index beyond the palette", badIndex,
       "a colour index lies beyond the palette's 2 entries"},
      {"palette missing",
       pngSignature() + ihdrChunk(2, 1, 8, 3) + idatChunk(std::string(3, '\0')) + iendChunk(),
       "IDAT: Missing PLTE before IDAT"},
  };
  for (const Case& c : cases) {
    // The role is part of the message, so each case is read in both.
    for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
      const Decoded decoded = decodePng(c.bytes, role);
      EXPECT_EQ(decoded.status.kind(), Status::Kind::kError) << c.what;
      EXPECT_EQ(decoded.status.message(), refusal(role, c.message)) << c.what;
      // A failed read leaves its image as it was, and decodePng passes in a fresh one, so no
      // pixels may appear.
      EXPECT_TRUE(decoded.image.pixels.empty()) << c.what;
    }
  }
}

TEST(PngReader, RefusesAPictureAboveTheMemoryLimitBeforeDecoding) {
  const SmallPng png;
  // 3 x 2 pixels of 3 bytes: 18 bytes for the picture, 9 for libpng's row.
  DecodeLimits limits;
  // One byte less than the 18 + 9 = 27 the picture needs.
  limits.maxBytes = 26;
  Decoded decoded = decodePng(png.bytes(), ImageRole::kHeight, limits);
  // This refusal has a kind of its own and a fixed text without role or file name, so refusal()
  // doesn't apply.
  EXPECT_EQ(decoded.status.kind(), Status::Kind::kNoMemory);
  EXPECT_EQ(decoded.status.message(), "not enough memory to read image.");
  // Exactly what is needed must pass: the limit itself is still allowed.
  limits.maxBytes = 27;
  decoded = decodePng(png.bytes(), ImageRole::kHeight, limits);
  EXPECT_TRUE(decoded.status.ok()) << decoded.status.message();
}

}  // namespace
