/*
 * Tests the signature checks, the TGA header check and the refusal messages on bytes built in
 * memory, so no file is opened. The two tables pair a row's name and bytes with the expected
 * answer, and one helper hands the bytes to the check under test. The last test goes through the
 * function pointers in the refused kinds themselves, so it also covers which message a kind is
 * joined to.
 */
#include "formats/file_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/status_text.h"

namespace {

// The length comes from the string, not from a terminating 0, so bytes after an embedded 0 still
// reach the check. The signature must not be null, which rules out the one held by
// kNotAPictureKind.
bool matches(bool (*signature)(const uint8_t*, size_t), const std::string& bytes) {
  return signature(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The first bytes of each kind as its writers begin it, and near misses that are not of it.
TEST(FileKinds, KnowsEachKindByItsFirstBytes) {
  const struct Case {
    const char* what;
    bool (*signature)(const uint8_t*, size_t);
    // A plain literal ends at its first 0 when it becomes a string: the BMP header cut short
    // arrives as 3 bytes. Rows that need their zeros therefore give an explicit length, which must
    // be kept in step with the literal. The HEIF and AVIF literals are split before "ftyp" because
    // a hex escape would otherwise take the f as another digit.
    std::string bytes;
    bool expected;
  } cases[] = {
      // clang-format off
      {"BMP", hasBmpSignature, std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0", 16), true},
      {"a text that begins BM", hasBmpSignature, "BMW and other cars", false},
      {"BMP header cut short", hasBmpSignature, "BM\x46\0", false},
      {"GIF 87a", hasGifSignature, "GIF87a\x01\0", true},
      {"GIF 89a", hasGifSignature, "GIF89a", true},
      {"GIF of another version", hasGifSignature, "GIF90a", false},
      {"ICO of one 16 x 16 image, 32 bits", hasIcoSignature,
       std::string("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\x68\x04", 16), true},
      {"a cursor", hasIcoSignature, std::string("\0\0\2\0\1\0\x10\x10\0\0\1\0\x20\0", 14), false},
      // A colour-mapped TGA with no colour map: ID length 0, map type 0, type 1.
      {"TGA of type 1", hasIcoSignature,
       std::string("\0\0\1\0\0\0\0\0\0\0\0\0\x10\0\x10\0\x08\0", 18), false},
      {"HEIC", hasHeifSignature, std::string("\0\0\0\x18" "ftypheic\0\0\0\0", 16), true},
      {"HEIF by mif1", hasHeifSignature, std::string("\0\0\0\x1c" "ftypmif1", 12), true},
      {"AVIF", hasAvifSignature, std::string("\0\0\0\x20" "ftypavif", 12), true},
      {"AVIF is not HEIC", hasHeifSignature, std::string("\0\0\0\x20" "ftypavif", 12), false},
      {"an MP4 video", hasHeifSignature, std::string("\0\0\0\x20" "ftypisom", 12), false},
      {"PSD", hasPsdSignature, std::string("8BPS\0\1\0\0", 8), true},
      {"PSB", hasPsdSignature, std::string("8BPS\0\2", 6), true},
      {"8BPS of version 3", hasPsdSignature, std::string("8BPS\0\3", 6), false},
      {"SVG", hasSvgSignature, "<svg xmlns=", true},
      {"SVG after a byte order mark and blank lines", hasSvgSignature, "\xEF\xBB\xBF\n\n<svg", true},
      {"SVG by its document type", hasSvgSignature, "<!DOCTYPE svg PUBLIC", true},
      {"XML", hasXmlSignature, "<?xml version=\"1.0\"", true},
      {"XML after white space", hasXmlSignature, "  \r\n<?xml", true},
      {"HTML", hasXmlSignature, "<html>", false},
      {"PDF", hasPdfSignature, "%PDF-1.7\n", true},
      {"zip", hasZipSignature, "PK\x03\x04\x14\0", true},
      {"empty zip", hasZipSignature, "PK\x05\x06", true},
      {"PK and something else", hasZipSignature, "PK!!", false},
      {"gzip", hasGzipSignature, "\x1F\x8B\x08\0", true},
      {"empty file", isEmptyFile, "", true},
      {"one byte", isEmptyFile, std::string(1, '\0'), false},
      // clang-format on
  };
  // The row's name is printed on failure, and EXPECT_EQ lets the remaining rows run.
  for (const Case& c : cases) EXPECT_EQ(matches(c.signature, c.bytes), c.expected) << c.what;
}

// A TGA header is known by its colour map type and pixel depth alone: every header that the TGA
// reader reads, or refuses with a message of its own, stays TGA, whatever its image type or
// colour map length.
TEST(FileKinds, KnowsATgaFileByItsHeader) {
  // ID length, map type, image type, map first (2), map length (2), entry bits, origins (4),
  // width (2), height (2), depth, descriptor.
  const auto header = [](int mapType, int type, int mapLength, int entryBits, int depth) {
    // Starts from a whole header of zeros, so the fields not set below, such as the ID length and
    // the origins, stay 0.
    std::string bytes(18, '\0');
    bytes[1] = static_cast<char>(mapType);
    bytes[2] = static_cast<char>(type);
    // The map length is stored low byte first: 300 becomes 0x2C here and 1 in the next byte.
    bytes[5] = static_cast<char>(mapLength & 0xFF);
    bytes[6] = static_cast<char>(mapLength >> 8);
    bytes[7] = static_cast<char>(entryBits);
    // A 4 x 4 picture; isTgaByHeader does not look at the size, so these values do not affect the
    // results.
    bytes[12] = 4;
    bytes[14] = 4;
    bytes[16] = static_cast<char>(depth);
    return bytes;
  };
  // The rows sit on both sides of each limit. Three bytes just reach the image type and pass,
  // while two do not. A header of 16 bytes ends before its depth, so the depth is not checked.
  // Depth 39 passes and 40 fails. The text fails because its second byte, 'h', is above 1 as a
  // colour map type.
  const struct Case {
    const char* what;
    std::string bytes;
    bool expected;
  } cases[] = {
      {"true colour", header(0, 2, 0, 0, 24), true},
      {"32-bit grey", header(0, 3, 0, 0, 32), true},
      {"type 42", header(0, 42, 0, 0, 24), true},
      {"type 255", header(0, 255, 0, 0, 24), true},
      {"type 0, no pixels", header(0, 0, 0, 0, 0), true},
      {"a map length of 300", header(0, 2, 300, 0, 24), true},
      {"a map of 16-bit entries", header(1, 1, 16, 16, 8), true},
      {"15-bit colour", header(0, 2, 0, 0, 15), true},
      {"4-bit grey", header(0, 3, 0, 0, 4), true},
      {"a header cut after the type", header(0, 2, 0, 0, 24).substr(0, 3), true},
      {"a header cut before the depth", header(0, 2, 0, 0, 24).substr(0, 16), true},
      {"colour map type 2", header(2, 1, 0, 0, 8), false},
      // Odd depths the reader takes by their whole bytes, and the most it can take.
      {"a pixel depth of 7", header(0, 3, 0, 0, 7), true},
      {"a pixel depth of 12", header(0, 3, 0, 0, 12), true},
      {"a pixel depth of 39", header(0, 2, 0, 0, 39), true},
      {"a pixel depth of 40", header(0, 2, 0, 0, 40), false},
      {"a pixel depth of 48", header(0, 2, 0, 0, 48), false},
      {"two bytes: no image type", std::string(2, '\0'), false},
      {"text", "this is not a picture", false},
  };
  for (const Case& c : cases) EXPECT_EQ(matches(isTgaByHeader, c.bytes), c.expected) << c.what;
}

// Whole messages are compared, so a change to the list of formats read must be made here too.
TEST(FileKinds, RefusalsSayWhatTheFileIs) {
  // The kind is passed to its own function because knownKindRefusal takes the phrase from it.
  EXPECT_EQ(statusText(kBmpKind.refusal(kBmpKind, "x.bmp")),
            "error: 'x.bmp' is a BMP file; stereogram reads PNG, JPEG, TGA, Netpbm, TIFF, WebP "
            "and OpenEXR files.");
  EXPECT_EQ(statusText(kIcoKind.refusal(kIcoKind, "-")),
            "error: '-' is an ICO file; stereogram reads PNG, JPEG, TGA, Netpbm, TIFF, WebP and "
            "OpenEXR files.");
  // This kind and the next have a null phrase, which their refusal functions do not read.
  EXPECT_EQ(statusText(kEmptyKind.refusal(kEmptyKind, "in.tga")), "error: 'in.tga' is empty.");
  EXPECT_EQ(statusText(kNotAPictureKind.refusal(kNotAPictureKind, "notes.txt")),
            "error: 'notes.txt' is not a picture file that stereogram reads; it reads PNG, JPEG, "
            "TGA, Netpbm, TIFF, WebP and OpenEXR files.");
}

}  // namespace
