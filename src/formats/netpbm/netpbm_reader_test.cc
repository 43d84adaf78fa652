/*
 * Runs the Netpbm reader on bytes held in strings, on pipes and on fixture files, and compares
 * pixels, status messages and stream positions. Small helpers turn bytes into a stream and return
 * the status and image of one readNetpbmImage call. Fixture files are judged against a reference
 * picture, hand-made ones against bytes worked out from the format. Other tests drive the reader
 * row by row, set a tight memory limit, read a second picture from the same stream, or check the
 * signature alone.
 */
#include "formats/netpbm/netpbm_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/netpbm_fixtures.h"
#include "testing/pipe_stream.h"
#include "testing/reference_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr ImageRole kHeight = ImageRole::kHeight;
constexpr ImageRole kPattern = ImageRole::kPattern;
// 1 GiB, the limit for tests that are not about memory. It is still below what the largest picture
// claimed here would need, and the refusal test relies on that to show which check comes first.
constexpr size_t kPlentyOfMemory = size_t{1} << 30;

// The outcome of one read. The image starts empty, so pixels found in it after a failure would
// mean that the reader had touched its output.
struct Read {
  Status status;
  Image image;
};

// Reads from wherever `file` stands and neither rewinds nor closes it, so a second call on the
// same stream goes on behind the first picture.
Read readFrom(std::FILE* file, ImageRole role, size_t maxBytes = kPlentyOfMemory) {
  Read read;
  read.status = readNetpbmImage(read.image, file, role, maxBytes);
  return read;
}

Read readBytes(const std::string& bytes, ImageRole role, size_t maxBytes = kPlentyOfMemory) {
  OpenFile file = openBytes(bytes);
  return readFrom(file.get(), role, maxBytes);
}

// Wraps header lines as a PAM header. Each line in `lines` must bring its own line feed; a raster
// is appended directly to the result, because its first byte follows the line feed of ENDHDR.
std::string pam(const std::string& lines) { return "P7\n" + lines + "ENDHDR\n"; }

// Every file a writer made reads as the PNG of the same picture that the same writer made, read
// by the PNG reader: as height map and as pattern image, so that grey depth, scaling and alpha
// over both backgrounds are each compared.
void expectFilesReadAsTheirPngs(const std::string& group, size_t atLeast) {
  // Holds the reason that the test shows as skipped when there are no fixtures to read.
  std::string skip;
  const NetpbmFixtures& fixtures = netpbmFixtures();
  const std::vector<NetpbmFixture> cases = fixtures.of("netpbm", group, skip);
  // The skip and the ASSERT lines below return from this helper only, so a test that calls it
  // should have nothing left to do afterwards.
  if (cases.empty()) GTEST_SKIP() << skip;
  // A floor, not an exact count: new fixtures may be added freely, but a set that has lost some of
  // its files fails instead of passing with less coverage.
  ASSERT_GE(cases.size(), atLeast);
  for (const NetpbmFixture& fixture : cases) {
    for (ImageRole role : {kHeight, kPattern}) {
      const std::string what = fixture.file + (role == kHeight ? " as height" : " as pattern");
      // Opened afresh for each role, since the read before has used up the stream.
      OpenFile file(std::fopen(fixtures.path(fixture.file).c_str(), "rb"));
      ASSERT_TRUE(file) << what;
      const Read read = readFrom(file.get(), role);
      ASSERT_TRUE(read.status.ok()) << what << ": " << read.status.message();
      const Image expected = readReferenceTga(fixtures.path(fixture.reference), role);
      // A width of 0 marks a reference that could not be read. Without this check the comparisons
      // below would blame the Netpbm reader for it.
      ASSERT_GT(expected.width, 0) << what << ": " << fixture.reference << " could not be read";
      EXPECT_EQ(read.image.width, expected.width) << what;
      EXPECT_EQ(read.image.height, expected.height) << what;
      EXPECT_EQ(read.image.layout, expected.layout) << what;
      EXPECT_EQ(read.image.rowBytes, expected.rowBytes) << what;
      // Compared as a plain truth value, so that a mismatch names the file and role without
      // printing the pixels of two whole pictures.
      EXPECT_TRUE(read.image.pixels == expected.pixels) << what;
    }
  }
}

TEST(NetpbmReader, ReadsNetpbmToolsFilesAsTheirPngs) { expectFilesReadAsTheirPngs("netpbm", 30); }

TEST(NetpbmReader, ReadsImageMagicksFilesAsTheirPngs) {
  expectFilesReadAsTheirPngs("imagemagick", 13);
}

TEST(NetpbmReader, ReadsPillowsFilesAsTheirPngs) { expectFilesReadAsTheirPngs("pillow", 4); }

TEST(NetpbmReader, ReadsHandMadeFilesAsTheFormatSays) {
  struct Case {
    const char* what;
    std::string bytes;
    ImageRole role;
    int32_t width;
    int32_t height;
    PixelLayout layout;
    Bytes pixels;
  };
  // Three pixels of grey and alpha: (500, 1000), (1000, 500) and (300, 0). Over black in 16 bits
  // the first two both give 65535 / 2, rounded to 32768 (00 80 low byte first), and the last gives
  // 0. Over white in 8 bits they give 128, 255 and 255. The length 12 is spelled out because the
  // literal holds zero bytes, at which a plain C string would end.
  const std::string alpha1000 =
      pam("WIDTH 3\nHEIGHT 1\nDEPTH 2\nMAXVAL 1000\nTUPLTYPE GRAYSCALE_ALPHA\n") +
      std::string("\x01\xf4\x03\xe8\x03\xe8\x01\xf4\x01\x2c\x00\x00", 12);
  // Expected values worked by hand. Maxval 15: 7 * 255 / 15 = 119. Maxval 256: 128 * 65535 / 256 =
  // 32767.5, rounded up to 0x8000. The 16-bit pattern straddles a rounding edge: 0x64e4 is 25828
  // and 0x64e5 is 25829, while 100.5 * 257 = 25828.5, so one becomes 100 and the other 101. The
  // raw bit rows take two bytes for 10 pixels: 0x40 in the second byte blackens pixel 9, and the
  // low six bits of 0x3f are padding.
  const Case cases[] = {
      {"comments between fields, ending fields, and just before the raster",
       "P5 #one\n#two\n3#three\n1 # four\n255#five\n\x01\x02\x03",
       kHeight,
       3,
       1,
       PixelLayout::kGrey8,
       {1, 2, 3}},
      {"plain samples among comments, maxval 15 scaled to 8 bits",
       "P2\n3 1\n15\n0 # dark\n15\n#\n7",
       kHeight,
       3,
       1,
       PixelLayout::kGrey8,
       {0, 255, 119}},
      {"plain grey of maxval 1: 0 is black, unlike a bit",
       "P2\n3 1\n1\n0 1 0",
       kHeight,
       3,
       1,
       PixelLayout::kGrey8,
       {0, 255, 0}},
      {"plain bits need no whitespace; 1 is black",
       "P1\n3 2\n010\n1 1 0",
       kHeight,
       3,
       2,
       PixelLayout::kGrey8,
       {255, 0, 255, 0, 0, 255}},
      {"plain bits as a pattern",
       "P1\n2 1\n10",
       kPattern,
       2,
       1,
       PixelLayout::kBgr,
       {0, 0, 0, 255, 255, 255}},
      {"raw bit rows end on a byte; the padding bits mean nothing",
       std::string("P4\n10 2\n\x80\x40\x00\x3f", 12),
       kHeight,
       10,
       2,
       PixelLayout::kGrey8,
       {0,   255, 255, 255, 255, 255, 255, 255, 255, 0,
        255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
      {"16-bit samples come high byte first and are kept low byte first",
       "P5\n2 1\n65535\n\x12\x34\xab\xcd",
       kHeight,
       2,
       1,
       PixelLayout::kGrey16,
       {0x34, 0x12, 0xcd, 0xab}},
      {"maxval 256: two bytes a sample, scaled to 16 bits",
       std::string("P5\n2 1\n256\n\x01\x00\x00\x80", 15),
       kHeight,
       2,
       1,
       PixelLayout::kGrey16,
       {0xff, 0xff, 0x00, 0x80}},
      {"16-bit grey as a pattern is rounded to 8 bits",
       "P5\n2 1\n65535\n\x64\xe4\x64\xe5",
       kPattern,
       2,
       1,
       PixelLayout::kBgr,
       {100, 100, 100, 101, 101, 101}},
      {"colour becomes blue, green, red",
       "P6\n1 1\n255\n\x01\x02\x03",
       kHeight,
       1,
       1,
       PixelLayout::kBgr,
       {3, 2, 1}},
      {"a stereogram is colour, as a pattern is",
       "P5\n1 1\n255\n\x07",
       ImageRole::kStereogram,
       1,
       1,
       PixelLayout::kBgr,
       {7, 7, 7}},
      {"PAM lines with blanks, comments, spaces and carriage returns",
       "P7\n\n# made by hand\n  WIDTH   2  \r\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\n"
       "TUPLTYPE GRAYSCALE\nENDHDR\r\n\x05\x06",
       kHeight,
       2,
       1,
       PixelLayout::kGrey8,
       {5, 6}},
      {"grey and alpha of maxval 1000 flattened in 16 bits over black",
       alpha1000,
       kHeight,
       3,
       1,
       PixelLayout::kGrey16,
       {0x00, 0x80, 0x00, 0x80, 0x00, 0x00}},
      {"grey and alpha of maxval 1000 flattened in 8 bits over white",
       alpha1000,
       kPattern,
       3,
       1,
       PixelLayout::kBgr,
       {128, 128, 128, 255, 255, 255, 255, 255, 255}},
      {"BLACKANDWHITE: 0 is black",
       pam("WIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE\n") +
           std::string("\x00\x01", 2),
       kHeight,
       2,
       1,
       PixelLayout::kGrey8,
       {0, 255}},
      {"depth 3 without a tuple type is RGB",
       pam("WIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\n") + "\x01\x02\x03",
       kHeight,
       1,
       1,
       PixelLayout::kBgr,
       {3, 2, 1}},
      {"a comment line longer than any header line",
       pam("# " + std::string(1000, 'c') + "\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\n") + "\x09",
       kHeight,
       1,
       1,
       PixelLayout::kGrey8,
       {9}},
      {"65535 pixels wide", "P5\n65535 1\n255\n" + std::string(65535, '\x2a'), kHeight, 65535, 1,
       PixelLayout::kGrey8, Bytes(65535, 0x2a)},
  };
  for (const Case& c : cases) {
    const Read read = readBytes(c.bytes, c.role);
    // Stops at the first file that can't be read, as its image would be empty and every comparison
    // below would fail as well.
    ASSERT_TRUE(read.status.ok()) << c.what << ": " << read.status.message();
    EXPECT_EQ(read.image.width, c.width) << c.what;
    EXPECT_EQ(read.image.height, c.height) << c.what;
    EXPECT_EQ(read.image.layout, c.layout) << c.what;
    // Rows are packed without padding, so `pixels` can list them end to end.
    EXPECT_EQ(read.image.rowBytes, c.width * bytesPerPixel(c.layout)) << c.what;
    EXPECT_EQ(read.image.pixels, c.pixels) << c.what;
  }
}

// Two messages tell where a short file is noticed. "the file is too short for a picture" comes
// from comparing the file's length with the least the raster can take: four plain samples need 7
// bytes, four digits and three blanks, and "3 4 5" has 5. "file too short" means the stream ended
// during reading: trailing blanks make the same samples long enough for the first check, and a
// pipe has no length to compare.
TEST(NetpbmReader, RefusesBrokenFilesWithAMessage) {
  // The message is compared whole, so its wording is part of what is tested: long numbers are cut
  // to 20 digits and "...", and a control byte is shown as an escape such as \x01.
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
    bool pipe = false;  // read through a pipe, whose length can't be known beforehand
  };
  // The order and length of these lines matter: a case below takes the first 17 bytes, which are
  // exactly the WIDTH line (8) and the HEIGHT line (9), and adds a depth of its own.
  const std::string grey = "WIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\n";
  // The complete raster for `grey`. It follows headers with a wrong line, so that a missing raster
  // can't be the reason for the refusal.
  const std::string pixels2 = "\x01\x02";
  // clang-format off
  const Case cases[] = {
      {"empty file", "", "file too short"},
      {"magic number only", "P5", "file too short"},
      {"not a Netpbm magic number", "P8\n1 1\n255\n\x01", "not a PBM, PGM, PPM or PAM file"},
      {"magic number run into the width", "P51 1\n255\n\x01", "not a PBM, PGM, PPM or PAM file"},
      {"P7 followed by a space", "P7 332\n#XVVERSION", "P7 is not on a line of its own"},
      {"the file ends in the width", "P5\n3", "file too short"},
      {"the file ends before the maxval", "P5\n3 2\n", "file too short"},
      {"no byte to delimit the raster", "P5\n3 2\n255", "file too short"},
      {"zero width", "P5\n0 2\n255\n", "width 0 is not 1 to 65535"},
      {"65536 wide", "P5\n65536 2\n255\n", "width 65536 is not 1 to 65535"},
      {"a height of 27 digits", "P5\n3 999999999999999999999999999\n255\n",
       "height 99999999999999999999... is not 1 to 65535"},
      {"a negative height", "P5\n3 -2\n255\n", "height '-2' is not a number"},
      {"a control byte for the width", "P5\n\x01 2\n255\n", "width '\\x01' is not a number"},
      {"a width that ends in a letter", "P6\n3x 2\n255\n", "width '3x' is not a number"},
      {"maxval 0", "P5\n3 2\n0\n", "maxval 0 is not 1 to 65535"},
      {"maxval 65536", "P5\n3 2\n65536\n", "maxval 65536 is not 1 to 65535"},
      {"raw raster a byte short", "P5\n3 2\n255\n\x01\x02\x03\x04\x05",
       "the file is too short for a picture of 3 x 2 pixels"},
      {"16-bit raster a byte short", "P5\n2 1\n65535\n\x01\x02\x03",
       "the file is too short for a picture of 2 x 1 pixels"},
      {"raw bits a row short", "P4\n9 2\n\x01\x02", "the file is too short for a picture of 9 x 2 pixels"},
      {"65535 x 65535 in a small file", "P6\n65535 65535\n65535\n\x01\x02",
       "the file is too short for a picture of 65535 x 65535 pixels"},
      {"raw raster cut short in a pipe", "P5\n3 2\n255\n\x01\x02\x03\x04\x05", "file too short",
       true},
      {"raw sample above the maxval", "P5\n3 1\n15\n\x01\x10\x02", "sample 16 is above maxval 15"},
      {"16-bit sample above the maxval", "P5\n1 1\n1000\n\x03\xe9", "sample 1001 is above maxval 1000"},
      {"plain sample above the maxval", "P2\n2 1\n15\n3 16", "sample 16 is above maxval 15"},
      {"plain sample of 30 digits", "P3\n1 1\n255\n1 2 " + std::string(30, '9'),
       "sample 99999999999999999999... is above maxval 255"},
      {"plain sample that is not a number", "P2\n2 1\n15\n3 x", "sample 'x' is not a number"},
      {"plain sample run into a letter", "P3\n1 1\n255\n1 2 3x", "sample '3x' is not a number"},
      {"plain raster shorter than its samples need", "P2\n2 2\n15\n3 4 5",
       "the file is too short for a picture of 2 x 2 pixels"},
      {"plain raster cut short", "P2\n2 2\n15\n3 4 5        ", "file too short"},
      {"plain bits shorter than the pixels", "P1\n3 1\n01", "the file is too short for a picture of 3 x 1 pixels"},
      {"plain bit that is not 0 or 1", "P1\n3 1\n0 2 1", "pixel '2' is not 0 or 1"},
      {"plain bits cut short", "P1\n3 2\n0 1 1 0 1    ", "file too short"},
      {"PAM without ENDHDR", "P7\n" + grey, "file too short"},
      {"PAM that ends in ENDHDR", "P7\n" + grey + "ENDHDR", "file too short"},
      {"PAM without HEIGHT", pam("WIDTH 2\nDEPTH 1\nMAXVAL 255\n") + pixels2,
       "the header has no HEIGHT line"},
      {"PAM with WIDTH twice", pam("WIDTH 2\n" + grey) + pixels2, "the header has two WIDTH lines"},
      {"PAM with an unknown line", pam("FOO 1\n" + grey) + pixels2, "unknown header line 'FOO 1'"},
      {"PAM width that is not a number", pam("WIDTH abc\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\n"),
       "width 'abc' is not a number"},
      {"PAM width of two numbers", pam("WIDTH 2 3\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\n"),
       "width '2 3' is not a number"},
      {"PAM height 0", pam("WIDTH 2\nHEIGHT 0\nDEPTH 1\nMAXVAL 255\n"), "height 0 is not 1 to 65535"},
      {"PAM maxval 0", pam("WIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 0\n"), "maxval 0 is not 1 to 65535"},
      {"PAM line of 300 bytes", pam("WIDTH " + std::string(294, '1') + "\n" + grey),
       "a header line is longer than 256 bytes"},
      {"PAM depth 5 without a tuple type", pam("WIDTH 2\nHEIGHT 1\nDEPTH 5\nMAXVAL 255\n"),
       "depth 5 is not 1 to 4"},
      {"PAM depth 0 without a tuple type", pam("WIDTH 2\nHEIGHT 1\nDEPTH 0\nMAXVAL 255\n"),
       "depth 0 is not 1 to 4"},
      {"PAM tuple type that its depth does not match",
       pam(grey.substr(0, 17) + "DEPTH 4\nMAXVAL 255\nTUPLTYPE RGB\n") + std::string(8, '\0'),
       "tuple type RGB needs depth 3, not 4"},
      {"PAM tuple type CMYK", pam("WIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\n"),
       "unknown tuple type 'CMYK'"},
      {"PAM tuple type of two lines",
       pam("TUPLTYPE RGB\nTUPLTYPE ALPHA\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\n"),
       "unknown tuple type 'RGB ALPHA'"},
      {"PAM raster cut short", pam(grey) + "\x01", "the file is too short for a picture of 2 x 1 pixels"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A refusal must not depend on what the picture is for, so both roles have to give the same
    // message.
    for (ImageRole role : {kHeight, kPattern}) {
      OpenFile file = c.pipe ? openPipe(c.bytes) : openBytes(c.bytes);
      ASSERT_TRUE(file) << c.what;
      const Read read = readFrom(file.get(), role);
      // kError rather than kNoMemory also fixes the order of the checks. A 65535 x 65535 picture
      // of 3 bytes per pixel takes about 12 GiB, far above the limit, yet the short file has to be
      // reported first.
      EXPECT_EQ(read.status.kind(), Status::Kind::kError) << c.what;
      EXPECT_EQ(read.status.message(), c.message) << c.what;
      // Holds for failures in the raster too, where the header was already accepted and rows may
      // have been read.
      EXPECT_TRUE(read.image.pixels.empty()) << c.what;
    }
  }
}

// Each of the three forms, raw, plain and PAM with alpha, comes once as the first picture and once
// as the second. The plain sample 9 of maxval 9 becomes 255; the alpha picture is opaque, so its
// grey 8 stays 8.
TEST(NetpbmReader, ReadsOnlyTheFirstPictureAndStopsWhereItEnds) {
  const std::string raw = "P5\n2 1\n255\n\x01\x02";
  const std::string plain = "P2\n1 1\n9\n9\n";
  const std::string alpha =
      pam("WIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE GRAYSCALE_ALPHA\n") + "\x08\xff";
  const struct Case {
    std::string first;
    std::string second;
    Bytes firstPixels;
    Bytes secondPixels;
  } cases[] = {
      {raw, plain, {1, 2}, {255}},
      {plain, alpha, {255}, {8}},
      {alpha, raw, {8}, {1, 2}},
  };
  for (const Case& c : cases) {
    const std::string stream = c.first + c.second;
    // A pipe can't be wound back, so bytes taken beyond the first picture would be missing from
    // the second read.
    for (const bool pipe : {false, true}) {
      OpenFile file = pipe ? openPipe(stream) : openBytes(stream);
      Read read = readFrom(file.get(), kHeight);
      ASSERT_TRUE(read.status.ok()) << c.first << ": " << read.status.message();
      EXPECT_EQ(read.image.pixels, c.firstPixels) << c.first;
      // A pipe has no position for ftell to report. In the file, the position shows that the line
      // feed after the last plain sample counts as part of the first picture.
      if (!pipe) {
        EXPECT_EQ(std::ftell(file.get()), static_cast<long>(c.first.size())) << c.first;
      }
      // Same stream, not reopened: the second header must begin at the very next byte.
      read = readFrom(file.get(), kHeight);
      ASSERT_TRUE(read.status.ok()) << c.second << ": " << read.status.message();
      EXPECT_EQ(read.image.pixels, c.secondPixels) << c.second;
    }
  }
}

// Uses the open, read and finish calls directly, which the other tests reach only through
// readNetpbmImage.
TEST(NetpbmReader, GivesTheRowsOneByOneAndFinishesOnlyAfterTheLast) {
  const std::string bytes = "P2\n2 3\n255\n1 2\n3 4\n5 6\n";
  OpenFile file = openBytes(bytes);
  NetpbmReader reader;
  ASSERT_TRUE(openNetpbmReader(reader, file.get(), kHeight, kPlentyOfMemory).ok());
  EXPECT_FALSE(netpbmReaderHoldsPicture(reader));
  EXPECT_FALSE(reader.floatSamples);
  // Two pixels of kGrey8 take one byte each, which is the rowBytes that readNetpbmRow fills.
  uint8_t row[2] = {};
  ASSERT_TRUE(readNetpbmRow(reader, row).ok());
  EXPECT_EQ(row[0], 1);
  EXPECT_EQ(row[1], 2);
  // Finishing too early is reported but does no harm to the reader: the two rows left can still be
  // read, and a second finish succeeds.
  const Status early = finishNetpbmReader(reader);
  EXPECT_EQ(early.message(), "only 1 of 3 rows were read");
  ASSERT_TRUE(readNetpbmRow(reader, row).ok());
  ASSERT_TRUE(readNetpbmRow(reader, row).ok());
  EXPECT_EQ(row[0], 5);
  EXPECT_EQ(row[1], 6);
  EXPECT_TRUE(finishNetpbmReader(reader).ok());
}

TEST(NetpbmReader, RefusesAPictureAboveTheMemoryLimitBeforeReadingIt) {
  // 3 x 2 grey: 6 bytes of picture; a file row of 3 bytes, 3 samples of 2 bytes and the
  // 20 bytes of a plain sample's text.
  const std::string file = "P5\n3 2\n255\n\x01\x02\x03\x04\x05\x06";
  // The parts add up to 6 + 3 + 6 + 20 = 35 bytes. A limit of 34 is refused and one of exactly 35
  // is enough, so the limit is inclusive. A change to the reader's buffers changes both numbers.
  Read read = readBytes(file, kHeight, 34);
  EXPECT_EQ(read.status.kind(), Status::Kind::kNoMemory);
  EXPECT_EQ(read.status.message(), "not enough memory to read image.");
  read = readBytes(file, kHeight, 35);
  EXPECT_TRUE(read.status.ok()) << read.status.message();

  // A stream of unknown length that claims the largest picture costs nothing either.
  OpenFile pipe = openPipe("P6\n65535 65535\n65535\n\x01\x02\x03");
  // With no length to check, the size claimed in the header alone must lead to the refusal: about
  // 12 GiB of kBgr pixels against 64 MiB.
  read = readFrom(pipe.get(), kPattern, size_t{64} << 20);
  EXPECT_EQ(read.status.kind(), Status::Kind::kNoMemory);
}

TEST(NetpbmReader, KnowsItsSignature) {
  // The third byte decides: "P5" alone is too short to tell, "P5x" has no delimiter, and P7 takes
  // a line feed but not the space that P2 accepts. The letter must be a capital P.
  const struct Case {
    std::string bytes;
    bool netpbm;
  } cases[] = {
      {"P1\n", true}, {"P2 ", true},  {"P3\t", true},  {"P4\r", true},  {"P5#", true},
      {"P6\n", true}, {"P7\n", true}, {"P7 ", false},  {"P8\n", false}, {"P0\n", false},
      {"P5", false},  {"P5x", false}, {"Pf\n", false}, {"p5\n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hasNetpbmSignature(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
              c.netpbm)
        << c.bytes;
  }
}

}  // namespace
