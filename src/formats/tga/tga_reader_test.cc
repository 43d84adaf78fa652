/*
 * Checks the TGA reader by building small files in memory and comparing the status, layout and
 * pixels that come back with values worked out by hand. Most tests fill a TgaLayout, change single
 * fields, turn it into bytes with buildTga and pass those to readBytes, which hands back the
 * status and the image together. Two tests stop earlier, at the header and the plan, and read
 * through a memory stream instead. Others decode files made by Pillow or ImageMagick, and skip
 * when the tool is absent, or compare stored fixtures with their references. Tests share only
 * constants and helpers, so they can run in any order.
 */
#include "formats/tga/tga_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/captured_file.h"
#include "testing/image_fixtures.h"
#include "testing/reference_image.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"
#include "testing/tga_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps the image next to the status, so that a test can also check what a refused read left in
// the record.
struct ReadResult {
  Status status;
  Image image;
};

constexpr ImageRole kHeight = ImageRole::kHeight;
constexpr ImageRole kPattern = ImageRole::kPattern;

// Starts from a fresh Image on each call, so empty pixels after a failure show that the reader
// left the record as it was.
ReadResult readBytes(const std::string& bytes, ImageRole imageRole) {
  ReadResult result;
  // The size is passed along because the bytes hold zeros, which would end a C string early.
  result.status = readTgaBytes(result.image, reinterpret_cast<const uint8_t*>(bytes.data()),
                               bytes.size(), imageRole);
  return result;
}

// Gives a layout a colour map whose bytes count down from 200, so entry 0 is 200, 199, 198 and
// entry 1 is 197, 196, 195. It writes 3 bytes per entry whatever entryBits says; with 16 or 32
// bits the header therefore disagrees with the map, which does no harm in tests where the header
// is refused first. The layout is a copy, so the caller's stays unchanged.
TgaLayout withColourMap(TgaLayout layout, uint16_t entries, uint8_t entryBits = 24) {
  layout.colourMapType = 1;
  layout.colourMapLength = entries;
  layout.colourMapEntryBits = entryBits;
  layout.colourMap.clear();
  // From i = 201 on the difference is negative and the cast wraps it modulo 256: 200 - 201 becomes
  // 255. Only long maps, such as the one of 256 entries, get that far.
  for (int i = 0; i < entries * 3; ++i) layout.colourMap.push_back(static_cast<uint8_t>(200 - i));
  return layout;
}

// Expected where the picture would take 0 bytes: no width, no height, or a height image with less
// than one whole byte per pixel.
const Status kNoMemory = Status::noMemory("not enough memory to read image.");

Status refused(const char* message) { return Status::error(message); }

// Several cases carry two faults at once, and the message shows which check runs first. The type
// comes before the completeness of the header and before the map length, the map length before the
// map's entry depth, and the entry depth before the pixel depth. Reordering the checks in
// tgaHeaderProblem breaks these cases.
TEST(TgaReader, RefusesBadFilesWithTheFirstFailingTestsMessage) {
  struct Case {
    const char* what;
    std::string bytes;
    ImageRole imageRole;
    Status expected;
  };
  auto bytesOf = [](const TgaLayout& layout) { return buildTga(layout); };
  // Changes a layout after its pixels were filled in, so the header can claim something the data
  // does not bear out, such as 65535 x 65535 over the pixel bytes of a 1 x 1 image.
  auto edit = [](TgaLayout layout, auto change) {
    change(layout);
    return buildTga(layout);
  };
  // 18 header bytes and 2 x 2 x 3 = 12 pixel bytes. The cuts to 10 and 17 bytes end inside the
  // header, and the cut by one byte ends inside the last pixel.
  const std::string trueColour = bytesOf(filledLayout(2, 2, 2, 24));
  // The type is the third byte of a header, so a file of two bytes ends just before it and reports
  // type -1. The five-byte strings give their length explicitly because they contain zeros; 0x21
  // is type 33. In the cut files, 18 + 5 leaves 5 of the 12 map bytes, and 18 + 4 ends inside the
  // 5-byte ID, before the map begins.
  const std::vector<Case> cases = {
      {"empty file", "", kHeight, refused("Can't read TARGA image type -1 (compressed image)")},
      {"file ends before the type", std::string(2, '\0'), kHeight,
       refused("Can't read TARGA image type -1 (compressed image)")},
      {"type 12", edit(filledLayout(12, 2, 2, 24), [](TgaLayout&) {}), kHeight,
       refused("Can't read TARGA image type 12 (compressed image)")},
      {"type 32 (Huffman and delta coded) wins over a long colour map",
       edit(filledLayout(32, 2, 2, 24), [](TgaLayout& s) { s.colourMapLength = 300; }), kHeight,
       refused("Can't read TARGA image type 32 (compressed image)")},
      {"type 255", edit(filledLayout(2, 2, 2, 24), [](TgaLayout& s) { s.imageType = 255; }),
       kPattern, refused("Can't read TARGA image type 255 (compressed image)")},
      {"type 33 in a short header", std::string("\0\0\x21\0\0", 5), kHeight,
       refused("Can't read TARGA image type 33 (compressed image)")},
      {"type 9 in a short header", std::string("\0\0\x09\0\0", 5), kHeight,
       refused("Can't read targa header: file too short.")},
      {"header cut at 10 bytes", trueColour.substr(0, 10), kHeight,
       refused("Can't read targa header: file too short.")},
      {"header cut at 17 bytes", trueColour.substr(0, 17), kHeight,
       refused("Can't read targa header: file too short.")},
      {"colour map length 300 without a colour map",
       edit(filledLayout(2, 2, 2, 24), [](TgaLayout& s) { s.colourMapLength = 300; }), kHeight,
       refused("Can't read paletted images with more than 256 colors.")},
      {"length 300 wins over a 16-bit colour map",
       edit(withColourMap(filledLayout(1, 2, 2, 8), 2, 16),
            [](TgaLayout& s) { s.colourMapLength = 300; }),
       kPattern, refused("Can't read paletted images with more than 256 colors.")},
      {"16-bit colour map", bytesOf(withColourMap(filledLayout(2, 2, 2, 24), 2, 16)), kHeight,
       refused("Can't read non-24bit-palettes.")},
      {"32-bit colour map", bytesOf(withColourMap(filledLayout(1, 2, 2, 8), 2, 32)), kPattern,
       refused("Can't read non-24bit-palettes.")},
      {"palette test comes before the grey depth test",
       bytesOf(withColourMap(filledLayout(3, 2, 2, 32), 2, 16)), kHeight,
       refused("Can't read non-24bit-palettes.")},
      {"32-bit grey", bytesOf(filledLayout(3, 2, 2, 32)), kHeight,
       refused("Can't read >24bit grayscale targas.")},
      {"16-bit run-length true colour", bytesOf(filledLayout(10, 2, 2, 16)), kHeight,
       refused("Can only read 24bit truecolor targas.")},
      {"32-bit run-length grey", bytesOf(filledLayout(11, 2, 2, 32)), kHeight,
       refused("Can't read >24bit grayscale targas.")},
      {"32-bit run-length colour indexes", bytesOf(withColourMap(filledLayout(9, 2, 2, 32), 2)),
       kPattern, refused("Can't read >24bit color mapped targas.")},
      {"16-bit true colour", bytesOf(filledLayout(2, 2, 2, 16)), kPattern,
       refused("Can only read 24bit truecolor targas.")},
      {"type 0", bytesOf(filledLayout(0, 2, 2, 8)), kHeight, refused("Unknown targa type.")},
      {"type 4", bytesOf(filledLayout(4, 2, 2, 8)), kHeight, refused("Unknown targa type.")},
      {"type 8 with 32 bits", bytesOf(filledLayout(8, 2, 2, 32)), kHeight,
       refused("Unknown targa type.")},
      {"4-bit colour indexes", bytesOf(withColourMap(filledLayout(1, 2, 2, 4), 2)), kHeight,
       refused("Can't read <8bit color mapped targas.")},
      {"32-bit colour indexes", bytesOf(withColourMap(filledLayout(1, 2, 2, 32), 2)), kPattern,
       refused("Can't read >24bit color mapped targas.")},
      {"4-bit grey pattern image",
       edit(filledLayout(3, 2, 2, 4),
            [](TgaLayout& s) {
              // Two pixels of 4 bits share a byte, so 2 x 2 pixels take 2 bytes. In whole bytes
              // the depth is 4 / 8 = 0, which is what the reader goes by.
              s.pixels = {1, 2};
            }),
       kPattern, refused("Can't read <8bit grayscale targas.")},
      // A height image keeps its stored pixels, so below 8 bits it would need a 0-byte buffer.
      {"4-bit grey height image",
       edit(filledLayout(3, 2, 2, 4),
            [](TgaLayout& s) {
              s.pixels = {1, 2};
            }),
       kHeight, kNoMemory},
      {"zero width", bytesOf(filledLayout(2, 0, 5, 24)), kHeight, kNoMemory},
      {"zero height", bytesOf(filledLayout(3, 5, 0, 8)), kPattern, kNoMemory},
      {"colour map cut short",
       bytesOf(withColourMap(filledLayout(1, 2, 2, 8), 4)).substr(0, 18 + 5), kPattern,
       refused("Can't read targa color map: file too short.")},
      {"image ID runs into the colour map's place",
       edit(withColourMap(filledLayout(1, 1, 1, 8), 1), [](TgaLayout& s) { s.idLength = 5; })
           .substr(0, 18 + 4),
       kPattern, refused("Can't read targa color map: file too short.")},
      {"image ID cut short, no colour map",
       edit(filledLayout(3, 1, 1, 8), [](TgaLayout& s) { s.idLength = 5; }).substr(0, 18 + 3),
       kHeight, refused("Can't read targa image data: file too short.")},
      {"pixel data one byte short", trueColour.substr(0, trueColour.size() - 1), kHeight,
       refused("Can't read targa image data: file too short.")},
      {"65535 x 65535 pixels claimed by a tiny file",
       edit(filledLayout(2, 1, 1, 24), [](TgaLayout& s) { s.width = s.height = 65535; }), kPattern,
       refused("Can't read targa image data: file too short.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The clock matters most for the tiny file claiming 65535 x 65535 pixels: filling a buffer of
    // almost 13 billion bytes before looking at the file's length would not finish within the
    // second.
    const auto start = std::chrono::steady_clock::now();
    ReadResult result = readBytes(c.bytes, c.imageRole);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // The kind is compared as well as the text, since it is what tells a lack of memory from a bad
    // file.
    EXPECT_EQ(result.status.kind(), c.expected.kind());
    EXPECT_EQ(result.status.message(), c.expected.message());
    EXPECT_TRUE(result.image.pixels.empty());
  }
}

// The header fields as read, before any check: a refused header still reads whole.
TEST(TgaReader, ReadsTheHeaderFieldsBeforeCheckingThem) {
  // A colour-mapped file with 32-bit indexes has a whole header that the check refuses, which lets
  // one file serve both halves of the test.
  TgaLayout layout = withColourMap(filledLayout(1, 7, 5, 32), 3);
  layout.idLength = 4;
  layout.colourMapFirst = 9;
  // Bit 0x20 says that the top row is stored first, so bottomUp has to come out false.
  layout.descriptor = 0x20;
  const std::string bytes = buildTga(layout);
  // fmemopen takes a non-const pointer, but a stream opened with "rb" does not write to it. The
  // string has to outlive the stream, which reads from its memory.
  std::FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  ASSERT_NE(file, nullptr);
  const TgaHeader header = readTgaHeader(file);
  std::fclose(file);
  EXPECT_TRUE(header.complete);
  EXPECT_EQ(header.imageType, 1);
  EXPECT_EQ(header.idLength, 4);
  EXPECT_EQ(header.colourMapType, 1);
  EXPECT_EQ(header.colourMapFirst, 9);
  EXPECT_EQ(header.colourMapLength, 3);
  // Depths are kept in whole bytes: 24 / 8 = 3 for a map entry, and 32 / 8 = 4 for a pixel below.
  EXPECT_EQ(header.colourMapEntryBytes, 3);
  EXPECT_EQ(header.width, 7);
  EXPECT_EQ(header.height, 5);
  EXPECT_EQ(header.bytesPerPixel, 4);
  EXPECT_FALSE(header.bottomUp);
  // The refusal comes only from this separate call; readTgaHeader has already delivered the fields
  // above without judging them.
  EXPECT_EQ(tgaHeaderProblem(header, kHeight), "Can't read >24bit color mapped targas.");
}

// The memory layout and the sizes that a checked header gives, for each kind of file and role.
TEST(TgaReader, PlansTheLayoutAndSizesOfEachKind) {
  struct Case {
    const char* what;
    TgaLayout layout;
    ImageRole role;
    PixelLayout pixels;
    size_t fileRowBytes, bufferRowBytes, dataStart, colourMapBytes;
  };
  // Two-byte indexes make the file row 5 x 2 = 10 bytes while the memory row is 5 x 3 = 15. The
  // data starts after header and ID at 18 + 3 = 21, and the map takes 4 x 3 = 12 bytes.
  TgaLayout mapped = withColourMap(filledLayout(1, 5, 2, 16), 4);
  mapped.idLength = 3;
  // The same 16-bit grey file appears under both roles: a height image keeps rows of 10 bytes, a
  // pattern image needs 15 because its pixels are widened to three bytes.
  const std::vector<Case> cases = {
      {"grey 8 height", filledLayout(3, 5, 2, 8), kHeight, PixelLayout::kGrey8, 5, 5, 18, 0},
      {"grey 16 height", filledLayout(3, 5, 2, 16), kHeight, PixelLayout::kGrey16, 10, 10, 18, 0},
      {"grey 24 height", filledLayout(3, 5, 2, 24), kHeight, PixelLayout::kGrey24, 15, 15, 18, 0},
      {"grey 16 pattern", filledLayout(3, 5, 2, 16), kPattern, PixelLayout::kBgr, 10, 15, 18, 0},
      {"true colour height", filledLayout(2, 5, 2, 24), kHeight, PixelLayout::kBgr, 15, 15, 18, 0},
      {"mapped 16-bit with ID", mapped, kHeight, PixelLayout::kBgr, 10, 15, 21, 12},
  };
  for (const Case& c : cases) {
    const std::string bytes = buildTga(c.layout);
    std::FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    ASSERT_NE(file, nullptr);
    const TgaHeader header = readTgaHeader(file);
    std::fclose(file);
    // planTgaRead expects a header that passed the check, so a refusal here ends the test instead
    // of planning from bad fields.
    ASSERT_EQ(tgaHeaderProblem(header, c.role), "") << c.what;
    const TgaReadPlan plan = planTgaRead(header, c.role);
    EXPECT_EQ(plan.layout, c.pixels) << c.what;
    EXPECT_EQ(plan.fileRowBytes, c.fileRowBytes) << c.what;
    EXPECT_EQ(plan.bufferRowBytes, c.bufferRowBytes) << c.what;
    // Every case is two rows high, so the whole buffer is twice the row, for example 2 x 15 = 30
    // bytes.
    EXPECT_EQ(plan.bufferBytes, 2 * c.bufferRowBytes) << c.what;
    EXPECT_EQ(plan.dataStart, c.dataStart) << c.what;
    EXPECT_EQ(plan.colourMapBytes, c.colourMapBytes) << c.what;
  }
}

// No prefix of a good file makes a picture: every cut is refused, with one message.
TEST(TgaReader, RefusesEveryTruncationOfAGoodFile) {
  struct Case {
    const char* what;
    TgaLayout layout;
    ImageRole imageRole;
  };
  // Header, ID, map and pixels take 18 + 2 + 9 + 6 = 35 bytes, so the cuts fall inside each of the
  // four parts.
  TgaLayout mapped = withColourMap(filledLayout(1, 3, 2, 8), 3);
  mapped.idLength = 2;
  const std::vector<Case> cases = {
      {"colour mapped with an ID", mapped, kPattern},
      {"true colour bottom-up",
       [] {
         // With the bottom row stored first, a cut at the end takes bytes from the top row of the
         // picture, which is the first row of the buffer.
         TgaLayout s = filledLayout(2, 3, 2, 24);
         s.descriptor = 0;
         return s;
       }(),
       kPattern},
      {"16-bit grey height", filledLayout(3, 3, 2, 16), kHeight},
      {"8-bit grey pattern", withColourMap(filledLayout(3, 3, 2, 8), 2), kPattern},
  };
  for (const Case& c : cases) {
    const std::string bytes = buildTga(c.layout);
    // The whole file has to read well first; otherwise the refusals below could come from some
    // other fault than the cut.
    ASSERT_TRUE(readBytes(bytes, c.imageRole).status.ok()) << c.what;
    // Runs from the empty file up to one byte less than the whole.
    for (size_t length = 0; length < bytes.size(); ++length) {
      ReadResult result = readBytes(bytes.substr(0, length), c.imageRole);
      EXPECT_EQ(result.status.kind(), Status::Kind::kError) << c.what << " cut to " << length;
      EXPECT_TRUE(result.image.pixels.empty()) << c.what << " cut to " << length;
      EXPECT_NE(result.status.message(), "") << c.what << " cut to " << length;
      // The message has to stay on one line.
      EXPECT_EQ(result.status.message().find('\n'), std::string::npos)
          << c.what << " cut to " << length;
    }
  }
}

// Stores one picture twice, with its rows in opposite order and bit 0x20 set to match, and expects
// the same buffer from both.
TEST(TgaReader, BottomUpAndTopDownFilesGiveTheSameTopFirstBuffer) {
  struct Case {
    const char* what;
    TgaLayout layout;  // pixels in top-down order
    ImageRole imageRole;
  };
  const std::vector<Case> cases = {
      {"true colour", filledLayout(2, 3, 4, 24), kPattern},
      {"grey height 16-bit", filledLayout(3, 3, 4, 16), kHeight},
      {"grey pattern", filledLayout(3, 3, 4, 8), kPattern},
      {"colour mapped", withColourMap(filledLayout(1, 3, 4, 8), 12), kHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TgaLayout topDown = c.layout;
    topDown.descriptor = 0x20;
    TgaLayout bottomUp = c.layout;
    bottomUp.descriptor = 0x00;
    // Bytes of one stored row, taken from the data so that it suits every depth: 3 x 4 pixels of
    // 24 bits give 36 / 4 = 9.
    const size_t fileRow = c.layout.pixels.size() / c.layout.height;
    bottomUp.pixels.clear();
    // Copies whole rows from the last to the first and leaves the order of pixels inside a row
    // alone. The counter must be signed, or r >= 0 would never turn false.
    for (int r = c.layout.height - 1; r >= 0; --r) {
      bottomUp.pixels.insert(bottomUp.pixels.end(), c.layout.pixels.begin() + r * fileRow,
                             c.layout.pixels.begin() + (r + 1) * fileRow);
    }
    ReadResult top = readBytes(buildTga(topDown), c.imageRole);
    ReadResult bottom = readBytes(buildTga(bottomUp), c.imageRole);
    ASSERT_TRUE(top.status.ok());
    ASSERT_TRUE(bottom.status.ok());
    // Equal buffers alone would also pass if both came out upside down, so the first byte is
    // checked too: 1 where the pixels are stored directly, and 200 - 3 = 197 where index 1 picks
    // the second map entry.
    EXPECT_EQ(top.image.pixels, bottom.image.pixels);
    // Row 0 of the buffer is the first stored row of the top-down file.
    EXPECT_EQ(top.image.pixels[0], c.layout.imageType == 1 ? 197 : 1);  // index 1: entry 1
  }
}

TEST(TgaReader, TrueColourKeepsBlueGreenRedAndIgnoresOtherDescriptorBits) {
  TgaLayout layout = filledLayout(2, 2, 2, 24);
  // A 24-bit pixel has no fourth byte, so the 8 announced alpha bits give the reader nothing to
  // flatten, and the pixels come back exactly as stored.
  layout.descriptor = 0x20 | 0x10 | 0x08;  // right-to-left and alpha bits mean nothing here
  ReadResult result = readBytes(buildTga(layout), kHeight);
  ASSERT_TRUE(result.status.ok());
  EXPECT_EQ(result.image.pixels, layout.pixels);
  EXPECT_EQ(result.image.rowBytes, 6);
  EXPECT_EQ(result.image.layout, PixelLayout::kBgr);
}

TEST(TgaReader, GreyHeightImagesKeepTheirBytesAndPatternImagesBecomeThreeEqualBytes) {
  // The list needs one element type, hence the braces around each value; the trace below casts to
  // int so that the depth prints as a number and not as a character.
  for (const uint8_t depth : {uint8_t{8}, uint8_t{16}, uint8_t{24}}) {
    SCOPED_TRACE(static_cast<int>(depth));
    const int stored = depth / 8;
    TgaLayout layout = filledLayout(3, 3, 2, depth);
    ReadResult height = readBytes(buildTga(layout), kHeight);
    ASSERT_TRUE(height.status.ok());
    EXPECT_EQ(greyBytes(height.image.layout), stored);
    EXPECT_EQ(height.image.rowBytes, 3 * stored);
    EXPECT_EQ(height.image.pixels, layout.pixels);

    ReadResult pattern = readBytes(buildTga(layout), kPattern);
    ASSERT_TRUE(pattern.status.ok());
    EXPECT_EQ(pattern.image.layout, PixelLayout::kBgr);
    // Three pixels of 3 bytes, whatever the stored depth was.
    EXPECT_EQ(pattern.image.rowBytes, 9);
    Bytes expected;
    // Takes the first byte of each stored pixel three times over: bytes 0, 2, 4 and so on at 16
    // bits, bytes 0, 3, 6 and so on at 24 bits.
    for (size_t k = 0; k < layout.pixels.size(); k += static_cast<size_t>(stored)) {
      expected.insert(expected.end(), 3, layout.pixels[k]);  // the low byte of each pixel
    }
    EXPECT_EQ(pattern.image.pixels, expected);
  }
}

TEST(TgaReader, ColourIndexesCountFromTheFirstIndexAndUnknownOnesAreBlack) {
  TgaLayout layout = withColourMap(filledLayout(1, 6, 1, 8), 3);
  // The three entries now answer to the indexes 16, 17 and 18.
  layout.colourMapFirst = 16;
  layout.colourMap = {10, 11, 12, 20, 21, 22, 30, 31, 32};
  // The last three indexes miss the map on both sides: 15 lies just before it, where 15 - 16 is
  // negative, 19 just after it and 255 far beyond. Each must give black and not a read outside the
  // map.
  layout.pixels = {16, 17, 18, 15, 19, 255};
  ReadResult result = readBytes(buildTga(layout), kHeight);
  ASSERT_TRUE(result.status.ok());
  EXPECT_EQ(result.image.layout, PixelLayout::kBgr);
  EXPECT_EQ(result.image.rowBytes, 18);
  EXPECT_EQ(result.image.pixels,
            (Bytes{10, 11, 12, 20, 21, 22, 30, 31, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(TgaReader, WideColourIndexesUseTheirLowByte) {
  TgaLayout layout = withColourMap(filledLayout(1, 2, 1, 16), 2);
  layout.colourMap = {1, 2, 3, 4, 5, 6};
  // Indexes are stored low byte first. The pair 1, 0x77 counts as index 1 and the pair 0, 0x01 as
  // index 0, though as a full 16-bit number it would be 256.
  layout.pixels = {1, 0x77, 0, 0x01};
  ReadResult result = readBytes(buildTga(layout), kPattern);
  ASSERT_TRUE(result.status.ok());
  EXPECT_EQ(result.image.pixels, (Bytes{4, 5, 6, 1, 2, 3}));
}

// With no map in the file the pixels follow the header directly, and since no index finds an
// entry, all three pixels are black.
TEST(TgaReader, ColourMappedFileWithoutAColourMapIsBlack) {
  TgaLayout layout = filledLayout(1, 3, 1, 8);
  layout.colourMapLength = 3;  // announced, but the colour map type says there is none
  layout.colourMapEntryBits = 24;
  ReadResult result = readBytes(buildTga(layout), kPattern);
  ASSERT_TRUE(result.status.ok());
  EXPECT_EQ(result.image.pixels, Bytes(9, 0));
}

TEST(TgaReader, ColourMapsAreReadPastInTrueColourAndGreyFiles) {
  struct Case {
    const char* what;
    TgaLayout layout;
    ImageRole imageRole;
    Bytes expected;
  };
  // The 2 x 3 = 6 map bytes lie between header and pixels; a reader that did not step over them
  // would return them as the first pixels.
  TgaLayout colour = withColourMap(filledLayout(2, 2, 1, 24), 2);
  // 256 entries is the longest map that passes, and 31 bits count as 31 / 8 = 3 bytes per entry,
  // so the builder's three bytes per entry fit the header.
  TgaLayout grey = withColourMap(filledLayout(3, 2, 1, 8), 256, 31);  // 24 to 31 bits pass
  TgaLayout noMap = filledLayout(3, 2, 1, 8);
  noMap.colourMapLength = 256;  // a length alone announces nothing
  // 16 bits would be refused if there were a map. The entry depth is judged only when the colour
  // map type announces one, while the limit on the length holds either way.
  noMap.colourMapEntryBits = 16;
  const std::vector<Case> cases = {
      {"true colour", colour, kPattern, colour.pixels},
      {"grey height", grey, kHeight, grey.pixels},
      {"grey pattern", grey, kPattern, {1, 1, 1, 2, 2, 2}},
      {"length without a colour map", noMap, kHeight, noMap.pixels},
  };
  for (const Case& c : cases) {
    ReadResult result = readBytes(buildTga(c.layout), c.imageRole);
    ASSERT_TRUE(result.status.ok()) << c.what << ": " << result.status.message();
    EXPECT_EQ(result.image.pixels, c.expected) << c.what;
  }
}

TEST(TgaReader, SkipsTheImageId) {
  TgaLayout layout = withColourMap(filledLayout(1, 2, 1, 8), 2);
  layout.idLength = 5;
  layout.imageId = "\x01\x02\x03\x04\x05";
  layout.colourMap = {7, 8, 9, 4, 5, 6};
  // The indexes are in reverse order, so the expected pixels show both that the map was found
  // behind the ID and that it was looked up.
  layout.pixels = {1, 0};
  ReadResult mapped = readBytes(buildTga(layout), kPattern);
  ASSERT_TRUE(mapped.status.ok());
  EXPECT_EQ(mapped.image.pixels, (Bytes{4, 5, 6, 7, 8, 9}));

  // Without a map the pixels come straight after the ID, so this covers the other thing that can
  // follow it.
  TgaLayout grey = filledLayout(3, 2, 1, 8);
  grey.idLength = 5;
  ReadResult plain = readBytes(buildTga(grey), kHeight);
  ASSERT_TRUE(plain.status.ok());
  EXPECT_EQ(plain.image.pixels, (Bytes{1, 2}));
}

TEST(TgaReader, IgnoresBytesAfterThePixels) {
  // The length the header calls for is a minimum: 26 further bytes change neither the status nor
  // the pixels.
  std::string bytes = buildTga(filledLayout(3, 2, 2, 8)) + std::string(26, 'x');
  ReadResult result = readBytes(bytes, kHeight);
  ASSERT_TRUE(result.status.ok());
  EXPECT_EQ(result.image.pixels, (Bytes{1, 2, 3, 4}));
}

// Files written by an independent implementation, with pixels chosen here, read back exactly.
TEST(TgaReader, ReadsFilesWrittenByPillow) {
  if (!pillowAvailable()) GTEST_SKIP() << "Pillow is not installed";
  TempDir dir;
  // 3 x 2 pixels, red-green-blue values per pixel, top row first.
  const std::vector<std::array<int, 3>> rgb = {{255, 0, 0},  {0, 128, 0},    {1, 2, 3},
                                               {10, 20, 30}, {200, 100, 50}, {0, 0, 255}};
  // Builds a Python list for the script below; Python accepts the comma left after the last tuple.
  std::string pixelList = "[";
  for (const auto& p : rgb) {
    pixelList +=
        "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "),";
  }
  pixelList += "]";
  // Writes the picture with its rows in either order, once with an ID, then with a colour map and
  // as grey. The picture has six colours, so a palette of six can hold them without loss. The grey
  // values are printed by Pillow itself, so the test need not repeat its conversion formula.
  const std::string script =
      "from PIL import Image\n"
      "import sys\n"
      "d = sys.argv[1]\n"
      "px = " +
      pixelList +
      "\n"
      "im = Image.new('RGB', (3, 2))\n"
      "im.putdata(px)\n"
      "im.save(d + '/rgb-bottom-up.tga')\n"
      "im.save(d + '/rgb-top-down.tga', orientation=1, id_section=b'made by Pillow')\n"
      "im.quantize(colors=6).save(d + '/mapped.tga')\n"
      "im.convert('L').save(d + '/grey.tga')\n"
      "print(' '.join(str(v) for v in im.convert('L').getdata()))\n";
  writeFileBytes(dir.file("make.py"), script);
  std::string greyValues;
  ASSERT_EQ(runCommand(std::string(kSystemPython) + " " + dir.file("make.py") + " " + dir.path(),
                       greyValues),
            0);

  Bytes expectedColour;
  for (const auto& p : rgb) {
    // Turns red, green, blue into the file's blue, green, red: 10, 20, 30 becomes 30, 20, 10.
    for (int channel : {2, 1, 0})
      expectedColour.push_back(static_cast<uint8_t>(p[static_cast<size_t>(channel)]));
  }
  for (const char* name : {"rgb-bottom-up.tga", "rgb-top-down.tga", "mapped.tga"}) {
    SCOPED_TRACE(name);
    ReadResult result = readBytes(readFileBytes(dir.file(name)), kPattern);
    ASSERT_TRUE(result.status.ok()) << result.status.message();
    EXPECT_EQ(result.image.width, 3);
    EXPECT_EQ(result.image.height, 2);
    EXPECT_EQ(result.image.pixels, expectedColour);
  }
  ReadResult mapped = readBytes(readFileBytes(dir.file("mapped.tga")), kHeight);
  // A colour-mapped height image is colour: only type 3 grey is kept as stored.
  EXPECT_EQ(mapped.image.layout, PixelLayout::kBgr);

  ReadResult grey = readBytes(readFileBytes(dir.file("grey.tga")), kHeight);
  ASSERT_TRUE(grey.status.ok()) << grey.status.message();
  EXPECT_EQ(grey.image.layout, PixelLayout::kGrey8);
  std::string ours;
  // Joins the values with single blanks as the script does; the test for an empty string avoids a
  // blank at the front. The newline added below is the one that Python's print writes.
  for (uint8_t v : grey.image.pixels) ours += (ours.empty() ? "" : " ") + std::to_string(v);
  EXPECT_EQ(ours + "\n", greyValues);
}

TEST(TgaReader, ReadsAFileWrittenByImageMagick) {
  if (!imageMagickAvailable()) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir dir;
  // A binary PPM of 2 x 2 pixels: red, green / blue, grey-ish.
  const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 90, 60, 30};
  // In a binary PPM the pixel bytes begin right after the single newline that follows 255.
  std::string ppm = "P6\n2 2\n255\n";
  ppm.append(rgb.begin(), rgb.end());
  writeFileBytes(dir.file("in.ppm"), ppm);
  std::string ignored;
  // ImageMagick keeps the rows in their given order and only records the orientation, so the file
  // is written as a top-down one, whose stored order is the picture's.
  ASSERT_EQ(runCommand(std::string(kImageMagickConvert) + " " + dir.file("in.ppm") +
                           " -compress none -type TrueColor -orient TopLeft " +
                           dir.file("out.tga") + " 2>&1",
                       ignored),
            0)
      << ignored;
  ReadResult result = readBytes(readFileBytes(dir.file("out.tga")), kPattern);
  ASSERT_TRUE(result.status.ok()) << result.status.message();
  Bytes expected;
  // Swaps the outer two bytes of each pixel, so 90, 60, 30 is expected as 30, 60, 90.
  for (size_t i = 0; i < rgb.size(); i += 3) {
    expected.push_back(rgb[i + 2]);
    expected.push_back(rgb[i + 1]);
    expected.push_back(rgb[i]);
  }
  EXPECT_EQ(result.image.pixels, expected);
}

TEST(TgaReader, ReadsRunLengthAnd32BitFilesLikeThePlainTgaOfTheirPixels) {
  // The lambda adapts readBytes to what the comparison calls: 0 for success, 1 for failure, with
  // image and message handed out through the references.
  expectFixturesDecodeLikeTheirReferences(
      ".tga", 10,
      [](const std::string& bytes, ImageRole role, Image& image, std::string& message) {
        ReadResult result = readBytes(bytes, role);
        image = std::move(result.image);
        message = result.status.message();
        return result.status.ok() ? 0 : 1;
      },
      readReferenceTga);
}

TEST(TgaReader, FlattensAlphaOverBlackForAHeightMapAndOverWhiteForAPattern) {
  TgaLayout layout = filledLayout(2, 2, 1, 32);
  layout.descriptor = 0x28;  // top row first, 8 alpha bits
  // The first pixel is opaque and keeps its colour under either role. The second is fully
  // transparent and takes the background alone, 0 for a height image and 255 for a pattern,
  // whatever its colour bytes say.
  layout.pixels = {10, 20, 30, 255, 10, 20, 30, 0};
  ReadResult height = readBytes(buildTga(layout), kHeight);
  ASSERT_TRUE(height.status.ok()) << height.status.message();
  EXPECT_EQ(height.image.pixels, (Bytes{10, 20, 30, 0, 0, 0}));
  ReadResult pattern = readBytes(buildTga(layout), kPattern);
  ASSERT_TRUE(pattern.status.ok()) << pattern.status.message();
  EXPECT_EQ(pattern.image.pixels, (Bytes{10, 20, 30, 255, 255, 255}));
  // Without announced alpha bits the fourth byte is not alpha.
  layout.descriptor = 0x20;
  // The second pixel still has 0 as its fourth byte, but with no alpha bits announced it keeps its
  // colour 10, 20, 30.
  height = readBytes(buildTga(layout), kHeight);
  EXPECT_EQ(height.image.pixels, (Bytes{10, 20, 30, 10, 20, 30}));
}

TEST(TgaReader, RefusesRunLengthPacketsPastARowOrTheFile) {
  // 3 x 2 grey, top row first; each case gives the packet bytes after the header.
  auto grey = [](Bytes packets, uint8_t descriptor = 0x20) {
    TgaLayout layout;
    layout.imageType = 11;
    layout.width = 3;
    layout.height = 2;
    layout.pixelDepth = 8;
    layout.descriptor = descriptor;
    layout.pixels = std::move(packets);
    return buildTga(layout);
  };
  const std::string pastRow =
      "Can't read targa image data: a run-length packet runs past the end of a row.";
  const std::string tooShort = "Can't read targa image data: file too short.";
  // A packet's first byte gives its length in the low seven bits plus one, and the high bit marks
  // a run: 0x83 is a run of 4, 0x03 is 4 raw pixels. The first case unpacks to 4 + 2 = 6 pixels,
  // just the size of the picture, so only a check at each row's end can refuse it. Two runs of 2
  // bytes are the least that can fill two rows, so the file with 0x82, 1, 0x81, 2 is long enough
  // by that measure and its lack shows only while unpacking.
  const struct Case {
    const char* what;
    std::string bytes;
    std::string err;
  } cases[] = {
      {"a run of 4 in a row of 3", grey({0x83, 7, 0x81, 8}), pastRow},
      {"raw packet of 4 in a row of 3", grey({0x03, 1, 2, 3, 4, 0x82, 5}), pastRow},
      {"a run across both rows", grey({0x85, 9, 0x82, 9}), pastRow},
      {"the last row's run past the picture", grey({0x82, 1, 0x83, 2}), pastRow},
      {"the last row's run past the picture, bottom row first", grey({0x82, 1, 0x83, 2}, 0),
       pastRow},
      {"file ends before a packet", grey({0x82, 1, 0x81, 2}), tooShort},
      {"file ends inside a raw packet", grey({0x82, 1, 0x02, 2, 3}), tooShort},
      {"file ends before a run's value", grey({0x82, 1, 0x82}), tooShort},
  };
  for (const Case& c : cases) {
    // The role decides whether grey rows are widened afterwards, but it must not change which
    // packets are refused.
    for (ImageRole role : {kHeight, kPattern}) {
      const ReadResult result = readBytes(c.bytes, role);
      EXPECT_EQ(result.status.kind(), Status::Kind::kError) << c.what;
      EXPECT_EQ(result.status.message(), c.err) << c.what;
      EXPECT_TRUE(result.image.pixels.empty()) << c.what;
    }
  }
}

TEST(TgaReader, RefusesARunLengthFileTooShortForItsSizeBeforeTakingMemory) {
  // 65535 x 65535 grey needs at least 512 packets of 2 bytes per row: 64 MiB of packets.
  TgaLayout layout;
  layout.imageType = 11;
  layout.width = 65535;
  layout.height = 65535;
  layout.pixelDepth = 8;
  // Read as packets, each pair of 0xFF is a run of 128 pixels, so the 500 pairs give 64000 pixels,
  // less than the first row needs.
  layout.pixels.assign(1000, 0xFF);
  const ReadResult result = readBytes(buildTga(layout), kHeight);
  EXPECT_EQ(result.status.kind(), Status::Kind::kError);
  EXPECT_EQ(result.status.message(), "Can't read targa image data: file too short.");
}

}  // namespace
