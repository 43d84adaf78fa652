/*
 * Checks the PFM reader from header to last row, on byte strings built here and on fixture files.
 * readFloats runs the whole sequence of open, rows and finish on a stream and keeps the first
 * failure; readFloatBytes puts a byte string behind it, as a plain file or a pipe, because the
 * reader takes a different path for each. The little and big helpers spell floats out in a fixed
 * byte order. A reader lives for one picture, so between two pictures of a stream only the file
 * position carries over.
 */
#include "formats/netpbm/pfm_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "testing/netpbm_fixtures.h"
#include "testing/pipe_stream.h"
#include "testing/reference_image.h"

namespace {

// 1 GiB, far above what the small pictures here need, so the limit decides nothing unless a test
// passes its own.
constexpr size_t kPlentyOfMemory = size_t{1} << 30;

// What one run gave. After a refused header only status is set; after a failed row, values keeps
// the rows read before it.
struct Floats {
  Status status;
  int32_t width = 0;
  int32_t height = 0;
  bool holdsPicture = false;
  std::vector<float> values;  // top row first
};

// Opens, reads every row and finishes, as the caller of a float reader does.
Floats readFloats(std::FILE* file, size_t maxBytes = kPlentyOfMemory) {
  Floats floats;
  PfmReader reader;
  floats.status = openPfmReader(reader, file, ImageRole::kHeight, maxBytes);
  // A failed open leaves reader.state null, and pfmReaderHoldsPicture dereferences it, so nothing
  // below may run.
  if (!floats.status.ok()) return floats;
  EXPECT_TRUE(reader.floatSamples);
  floats.width = reader.width;
  floats.height = reader.height;
  floats.holdsPicture = pfmReaderHoldsPicture(reader);
  std::vector<float> row(static_cast<size_t>(reader.width));
  for (int32_t r = 0; r < reader.height; ++r) {
    floats.status = readPfmFloatRow(reader, row.data());
    if (!floats.status.ok()) return floats;
    floats.values.insert(floats.values.end(), row.begin(), row.end());
  }
  // On a seekable file the last row given is the first one stored, so the position is then inside
  // the raster whenever there are two rows or more. Finishing moves it to the raster's end, where
  // a second call can start.
  floats.status = finishPfmReader(reader);
  return floats;
}

Floats readFloatBytes(const std::string& bytes, bool pipe = false,
                      size_t maxBytes = kPlentyOfMemory) {
  OpenFile file = pipe ? openPipe(bytes) : openBytes(bytes);
  // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, which a function that
  // returns Floats can't do.
  EXPECT_TRUE(file);
  return readFloats(file.get(), maxBytes);
}

// Shifts give the same bytes on a host of either byte order. 3.0f is 0x40400000 and becomes 00 00
// 40 40; bigEndian gives 40 40 00 00.
std::string littleEndian(uint32_t bits) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(bits >> shift));
  return bytes;
}

std::string bigEndian(uint32_t bits) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(bits >> shift));
  return bytes;
}

std::string little(float value) { return littleEndian(std::bit_cast<uint32_t>(value)); }
std::string big(float value) { return bigEndian(std::bit_cast<uint32_t>(value)); }

// The floats of each PFM file a writer made are the samples of the PNG of the same picture over
// their maximum: a grey PNG's samples, or the mean of a colour PNG's red, green and blue. The
// rows are compared top first, so that a picture read upside down or in the wrong byte order
// fails.
void expectFloatsOfTheirPngs(const std::string& group, size_t atLeast) {
  std::string skip;
  const NetpbmFixtures& fixtures = netpbmFixtures();
  const std::vector<NetpbmFixture> cases = fixtures.of("pfm", group, skip);
  // With no cases the test shows as skipped, with the reason, instead of passing without having
  // compared a pixel.
  if (cases.empty()) GTEST_SKIP() << skip;
  ASSERT_GE(cases.size(), atLeast);
  for (const NetpbmFixture& fixture : cases) {
    OpenFile file(std::fopen(fixtures.path(fixture.file).c_str(), "rb"));
    ASSERT_TRUE(file) << fixture.file;
    const Floats floats = readFloats(file.get());
    ASSERT_TRUE(floats.status.ok()) << fixture.file << ": " << floats.status.message();
    const Image png = readReferenceTga(fixtures.path(fixture.reference), ImageRole::kHeight);
    ASSERT_EQ(floats.width, png.width) << fixture.file;
    ASSERT_EQ(floats.height, png.height) << fixture.file;
    const size_t pixels = static_cast<size_t>(png.width) * static_cast<size_t>(png.height);
    ASSERT_EQ(floats.values.size(), pixels) << fixture.file;
    for (size_t k = 0; k < pixels; ++k) {
      const uint8_t* p = png.pixels.data() + k * static_cast<size_t>(bytesPerPixel(png.layout));
      double expected = 0;
      // Scales the reference to 0 to 1. Grey of 16 bits has its low byte first: 0x34 0x12 is
      // 0x1234, or 4660 / 65535. The default case takes the mean and the scaling in one division,
      // as 765 is 3 * 255; the order of the three channels doesn't matter to a sum.
      switch (png.layout) {
        case PixelLayout::kGrey16:
          expected = (p[0] | p[1] << 8) / 65535.0;
          break;
        case PixelLayout::kGrey8:
          expected = p[0] / 255.0;
          break;
        default:
          expected = (p[0] + p[1] + p[2]) / 765.0;
          break;
      }
      // One step of a 16-bit sample is about 1.5e-5, so this tolerance absorbs float rounding but
      // not a sample that is off by one.
      ASSERT_NEAR(floats.values[k], expected, 1e-6) << fixture.file << " pixel " << k;
    }
  }
}

TEST(PfmReader, ReadsNetpbmToolsFilesAsTheirPngs) { expectFloatsOfTheirPngs("netpbm", 3); }

TEST(PfmReader, ReadsImageMagicksFilesAsTheirPngs) { expectFloatsOfTheirPngs("imagemagick", 2); }

TEST(PfmReader, GivesTheRowsTopFirstInEitherByteOrderSeekingOrNot) {
  const float inf = std::numeric_limits<float>::infinity();
  // In the first case the file holds 3 4, then 1 2, and the second pair is the top row. The plus
  // sign of +25e-1 must be skipped by the reader, since from_chars takes none. Three times 3e38 is
  // 9e38, beyond a float's largest value of about 3.4e38, so that mean comes out right only when
  // summed in double.
  const struct Case {
    const char* what;
    std::string bytes;
    int32_t width;
    std::vector<float> values;
  } cases[] = {
      {"grey, little-endian: the bottom row comes first in the file",
       "Pf\n2 2\n-1.0\n" + little(3) + little(4) + little(1) + little(2),
       2,
       {1, 2, 3, 4}},
      {"grey, big-endian, a scale whose size means nothing",
       "Pf\n1 2\n+25e-1\n" + big(-7.5f) + big(0.25f),
       1,
       {0.25f, -7.5f}},
      {"colour: the mean of red, green and blue, in double",
       "PF\n1 2\n-0.5\n" + little(1) + little(2) + little(6) + little(3e38f) + little(3e38f) +
           little(3e38f),
       1,
       {3e38f, 3}},
      {"colour with an infinity", "PF\n1 1\n1\n" + big(inf) + big(0) + big(1), 1, {inf}},
      {"whitespace of any kind between the fields",
       "Pf \t2\r\n\n1 -1\t" + little(5) + little(6),
       2,
       {5, 6}},
  };
  for (const Case& c : cases) {
    for (const bool pipe : {false, true}) {
      const Floats floats = readFloatBytes(c.bytes, pipe);
      ASSERT_TRUE(floats.status.ok()) << c.what << ": " << floats.status.message();
      // Shows that both paths ran: row by row for the file, the whole raster held for the pipe.
      EXPECT_EQ(floats.holdsPicture, pipe) << c.what;
      EXPECT_EQ(floats.width, c.width) << c.what;
      // Compares with float ==, under which a NaN never equals itself; NaNs therefore have a test
      // of their own.
      EXPECT_EQ(floats.values, c.values) << c.what;
    }
  }
}

TEST(PfmReader, PassesNanAndInfinitiesThroughBitForBit) {
  // Three NaNs with different payloads and signs, both infinities, minus zero and the smallest
  // subnormal. They are compared as integers because == would fail on the NaNs and would take
  // minus zero for zero. The file is grey, as a colour file's mean would not keep the bits.
  const uint32_t bits[] = {0x7fc00001u, 0xffc12345u, 0x7f800001u, 0x7f800000u,
                           0xff800000u, 0x80000000u, 0x00000001u};
  std::string file = "Pf\n7 1\n-1\n";
  for (const uint32_t b : bits) file += littleEndian(b);
  const Floats floats = readFloatBytes(file);
  ASSERT_TRUE(floats.status.ok()) << floats.status.message();
  ASSERT_EQ(floats.values.size(), 7u);
  for (size_t k = 0; k < 7; ++k) EXPECT_EQ(std::bit_cast<uint32_t>(floats.values[k]), bits[k]);
}

TEST(PfmReader, ReadsOnlyTheFirstPictureAndStopsWhereItEnds) {
  const std::string first = "Pf\n1 2\n-1\n" + little(1) + little(2);
  // Differs from the first picture in height and byte order, so that anything kept from the first
  // would show.
  const std::string second = "Pf\n1 1\n1\n" + big(9);
  const std::string stream = first + second;
  for (const bool pipe : {false, true}) {
    OpenFile file = pipe ? openPipe(stream) : openBytes(stream);
    Floats floats = readFloats(file.get());
    ASSERT_TRUE(floats.status.ok()) << floats.status.message();
    EXPECT_EQ(floats.values, (std::vector<float>{2, 1}));
    // Works only if the first run stopped exactly 8 bytes into its raster, neither short of it nor
    // having consumed part of the next header.
    floats = readFloats(file.get());
    ASSERT_TRUE(floats.status.ok()) << floats.status.message();
    EXPECT_EQ(floats.values, std::vector<float>{9});
  }
}

TEST(PfmReader, FinishesOnlyAfterTheLastRow) {
  const std::string bytes = "Pf\n1 2\n-1\n" + little(1) + little(2);
  OpenFile file = openBytes(bytes);
  PfmReader reader;
  ASSERT_TRUE(openPfmReader(reader, file.get(), ImageRole::kHeight, kPlentyOfMemory).ok());
  // The picture is one pixel wide, so a single float is room enough for a row.
  float value = 0;
  ASSERT_TRUE(readPfmFloatRow(reader, &value).ok());
  EXPECT_EQ(finishPfmReader(reader).message(), "only 1 of 2 rows were read");
}

TEST(PfmReader, RefusesBrokenFilesWithAMessage) {
  // A token that runs into the end of the file counts as too short even when its text is valid, as
  // with "PF" and "-1". The raster cases fall just below the need: 7 of 8 bytes for 2 x 1 grey, 8
  // of 12 for one colour pixel. In a file the length reveals this at opening, and the message
  // names the size; in a pipe it shows only when the first row is read, hence the other message.
  const struct Case {
    const char* what;
    std::string bytes;
    std::string message;
    bool pipe = false;
  } cases[] = {
      {"empty file", "", "file too short"},
      {"magic number only", "PF", "file too short"},
      {"another magic number", "PX\n1 1\n-1\n", "not a PFM file"},
      {"a comment, which PFM does not have", "Pf #c\n1 1\n-1\n", "width '#c' is not a number"},
      {"zero width", "Pf\n0 1\n-1\n", "width 0 is not 1 to 65535"},
      {"65536 high", "Pf\n1 65536\n-1\n", "height 65536 is not 1 to 65535"},
      {"no scale", "Pf\n1 1\n", "file too short"},
      {"no byte to delimit the raster", "Pf\n1 1\n-1", "file too short"},
      {"a scale that is a word", "Pf\n1 1\nabc\n", "scale 'abc' is not a number"},
      {"an infinite scale", "Pf\n1 1\n-inf\n", "scale '-inf' is not a number"},
      {"a scale that is not a number", "Pf\n1 1\nnan\n", "scale 'nan' is not a number"},
      {"a scale run into a letter", "Pf\n1 1\n-1.0x\n", "scale '-1.0x' is not a number"},
      {"scale zero", "Pf\n1 1\n0.0\n", "scale 0.0 is zero: its sign gives the byte order"},
      {"scale minus zero", "Pf\n1 1\n-0\n", "scale -0 is zero: its sign gives the byte order"},
      {"a scale of 25 bytes", "Pf\n1 1\n-1." + std::string(22, '0') + "\n",
       "scale '-1.00000000000000000...' is too long"},
      {"raster a byte short", "Pf\n2 1\n-1\n" + std::string(7, '\0'),
       "the file is too short for a picture of 2 x 1 pixels"},
      {"colour raster a float short", "PF\n1 1\n-1\n" + std::string(8, '\0'),
       "the file is too short for a picture of 1 x 1 pixels"},
      {"65535 x 65535 in a small file", "PF\n65535 65535\n-1\n" + std::string(12, '\0'),
       "the file is too short for a picture of 65535 x 65535 pixels"},
      {"raster cut short in a pipe", "Pf\n2 1\n-1\n" + std::string(7, '\0'), "file too short",
       true},
  };
  for (const Case& c : cases) {
    const Floats floats = readFloatBytes(c.bytes, c.pipe);
    EXPECT_EQ(floats.status.kind(), Status::Kind::kError) << c.what;
    EXPECT_EQ(floats.status.message(), c.message) << c.what;
  }
}

TEST(PfmReader, RefusesAPictureAboveTheMemoryLimitBeforeReadingIt) {
  // 2 x 1 grey: 8 bytes of floats for the caller and a file row of 8 bytes; read from a pipe, the
  // whole raster is held in place of the row.
  const std::string file = "Pf\n2 1\n-1\n" + little(1) + little(2);
  Floats floats = readFloatBytes(file, false, 15);
  EXPECT_EQ(floats.status.kind(), Status::Kind::kNoMemory);
  EXPECT_EQ(floats.status.message(), "not enough memory to read image.");
  EXPECT_TRUE(readFloatBytes(file, false, 16).status.ok());
  EXPECT_TRUE(readFloatBytes(file, true, 16).status.ok());
  // The raster would take 65535 * 65535 * 12 bytes, about 51.5 GB, and a pipe needs all of it
  // held. The 64 MiB limit refuses that before the buffer is allocated.
  floats = readFloatBytes("PF\n65535 65535\n-1\n" + little(1), true, size_t{64} << 20);
  EXPECT_EQ(floats.status.kind(), Status::Kind::kNoMemory);
}

TEST(PfmReader, KnowsItsSignature) {
  // The third byte decides as much as the letters: "PF" alone is too short to tell, and '#' is not
  // whitespace.
  const struct Case {
    std::string bytes;
    bool pfm;
  } cases[] = {
      {"Pf\n", true}, {"PF ", true},   {"PF", false},
      {"Pf#", false}, {"PG\n", false}, {"P5\n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hasPfmSignature(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
              c.pfm)
        << c.bytes;
  }
}

}  // namespace
