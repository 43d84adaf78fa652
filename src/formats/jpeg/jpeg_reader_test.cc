/*
 * Feeds JPEG bytes to readJpegImage from memory and checks either the picture or the exact
 * refusal. Good fixtures are compared with reference pictures. The refusal tests damage a
 * fixture's bytes, by cutting, resizing or overwriting them, and decode the result. refusal builds
 * the whole expected message and detailOf takes the reason back out of an actual one, so a test
 * can compare either form. Tests that load a fixture themselves are skipped when the fixtures are
 * unavailable.
 */
#include "formats/jpeg/jpeg_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/image_fixtures.h"
#include "testing/reference_image.h"

namespace {

// Only appears in messages: the data comes from openBytes, so no file of this name has to exist.
constexpr char kName[] = "in.jpg";

// `image` starts empty, and the reader leaves it alone on failure, so the tests check for empty
// pixels after each refusal.
struct Decoded {
  Status status;
  Image image;
};

Decoded decodeJpeg(const std::string& bytes, ImageRole role, const DecodeLimits& limits = {}) {
  Decoded decoded;
  OpenFile file = openBytes(bytes);
  decoded.status = readJpegImage(decoded.image, file.get(), role, kName, limits);
  return decoded;
}

// The refusal of the file kName in `role` for the reason `detail`.
std::string refusal(ImageRole role, const std::string& detail) {
  return std::string("Can't read JPEG ") + roleName(role) + " '" + kName + "': " + detail + ".";
}

// The reason that `status` gives when it is a refusal of the file kName in `role`, else "".
std::string detailOf(const Status& status, ImageRole role) {
  // With an empty detail the text ends in "': ." and its last byte is the full stop that follows
  // every detail.
  const std::string empty = refusal(role, "");
  const std::string& message = status.message();
  const size_t prefix = empty.size() - 1;  // up to the detail
  // A message no longer than `empty` has no detail. Checking the length first also keeps the
  // comparison and back() within the text.
  if (status.kind() != Status::Kind::kError || message.size() <= empty.size() ||
      message.compare(0, prefix, empty, 0, prefix) != 0 || message.back() != '.') {
    return "";
  }
  // Both texts hold the same prefix and one full stop, so the difference in length is the
  // detail's: a message 12 bytes longer than `empty` has a detail of 12 bytes.
  return message.substr(prefix, message.size() - empty.size());
}

// Offsets of the markers of a JPEG file (FF followed by neither 00, FF nor a restart code).
std::vector<size_t> markerOffsets(const std::string& bytes) {
  std::vector<size_t> offsets;
  // Stops one byte early, as a marker needs the byte after its FF.
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    const auto next = static_cast<uint8_t>(bytes[i + 1]);
    // In entropy data FF 00 is a stuffed data byte and FF D0 to FF D7 are restart markers, so
    // neither starts a segment. The casts are needed where char is signed, as '\xFF' would compare
    // as -1.
    if (static_cast<uint8_t>(bytes[i]) == 0xFF && next != 0x00 && next != 0xFF &&
        (next < 0xD0 || next > 0xD7)) {
      offsets.push_back(i);
    }
  }
  return offsets;
}

// A baseline SOF0 with the size changed, in a copy of `bytes`.
std::string withSize(std::string bytes, uint16_t width, uint16_t height) {
  const size_t sof = bytes.find("\xFF\xC0");
  // A progressive file has SOF2 (FF C2) instead, and comes back unchanged.
  if (sof == std::string::npos) return bytes;
  // After the marker come two bytes of length and one of precision, so height is at offset 5 and
  // width at 7, each high byte first: 8000 is 1F 40.
  bytes[sof + 5] = static_cast<char>(height >> 8);
  bytes[sof + 6] = static_cast<char>(height & 0xFF);
  bytes[sof + 7] = static_cast<char>(width >> 8);
  bytes[sof + 8] = static_cast<char>(width & 0xFF);
  return bytes;
}

TEST(JpegReader, DecodesLikeAnIndependentDecoder) {
  expectFixturesDecodeLikeTheirReferences(
      ".jpg", 5,
      [](const std::string& bytes, ImageRole role, Image& image, std::string& message) {
        Decoded decoded = decodeJpeg(bytes, role);
        image = std::move(decoded.image);
        message = decoded.status.message();
        return decoded.status.ok() ? 0 : 1;
      },
      readReferenceTga);
}

TEST(JpegReader, KnowsItsSignature) {
  const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0};
  const uint8_t tga[] = {0xFF, 0xD8, 0x02, 0x00};  // an ID of 255 bytes and a colour map type
  EXPECT_TRUE(hasJpegSignature(jpeg, 4));
  // The size bounds the check, although the array goes on with a matching third byte.
  EXPECT_FALSE(hasJpegSignature(jpeg, 2));
  EXPECT_FALSE(hasJpegSignature(tga, 4));
}

TEST(JpegReader, RefusesOtherColourSpacesAndEndlessProgressions) {
  const ImageFixtures& fixtures = imageFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  const struct Case {
    const char* file;
    std::string message;
  } cases[] = {
      {"jpeg-cmyk.jpg",
       "the picture is in CMYK colours; only grey and colour (YCbCr or "
       "RGB) files can be read"},
      {"jpeg-ycck.jpg",
       "the picture is in YCCK colours; only grey and colour (YCbCr or "
       "RGB) files can be read"},
      {"jpeg-many-scans.jpg", "more than 500 scans"},
  };
  for (const Case& c : cases) {
    const Decoded decoded = decodeJpeg(readFileBytes(fixtures.path(c.file)), ImageRole::kHeight);
    EXPECT_EQ(decoded.status.message(), refusal(ImageRole::kHeight, c.message)) << c.file;
    EXPECT_TRUE(decoded.image.pixels.empty()) << c.file;
  }
}

TEST(JpegReader, RefusesAFileCutAtAnyMarkerOrInsideAnySegment) {
  const ImageFixtures& fixtures = imageFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  for (const char* name : {"jpeg-colour.jpg", "jpeg-grey-progressive.jpg"}) {
    const std::string bytes = readFileBytes(fixtures.path(name));
    const std::vector<size_t> markers = markerOffsets(bytes);
    // Makes sure the loops below have cuts to try; without markers the test would pass with
    // nothing decoded.
    ASSERT_GE(markers.size(), 5u) << name;
    std::vector<size_t> cuts;
    for (size_t i = 0; i < markers.size(); ++i) {
      // Three cuts per marker: before it, between its FF and its code, and halfway to the next
      // marker or the end of the file. The start marker at 0 gives an empty file and a lone FF.
      cuts.push_back(markers[i]);
      cuts.push_back(markers[i] + 1);
      const size_t next = i + 1 < markers.size() ? markers[i + 1] : bytes.size();
      cuts.push_back((markers[i] + next) / 2);
    }
    for (size_t cut : cuts) {
      if (cut >= bytes.size()) continue;
      for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
        const Decoded decoded = decodeJpeg(bytes.substr(0, cut), role);
        // A non-empty detail shows a refusal that names the file and role; the out-of-memory
        // status would give "" here.
        EXPECT_NE(detailOf(decoded.status, role), "") << name << " cut at " << cut;
        EXPECT_TRUE(decoded.image.pixels.empty()) << name << " cut at " << cut;
      }
    }
  }
}

TEST(JpegReader, RefusesBrokenFilesWithTheirMessages) {
  const ImageFixtures& fixtures = imageFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  const std::string colour = readFileBytes(fixtures.path("jpeg-colour.jpg"));
  const std::string progressive = readFileBytes(fixtures.path("jpeg-grey-progressive.jpg"));
  std::string hugeProgressive = progressive;
  const size_t sof2 = hugeProgressive.find("\xFF\xC2");
  ASSERT_NE(sof2, std::string::npos);
  // Height and width are the four bytes at offset 5; FF DC is 65500.
  hugeProgressive.replace(sof2 + 5, 4, "\xFF\xDC\xFF\xDC");  // 65500 x 65500
  std::string corrupt = colour;
  const size_t scan = corrupt.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  // A scan header takes at most 2 + 2 + 1 + 4 * 2 + 3 = 16 bytes with its marker, so from offset
  // 20 on only what follows the header is overwritten.
  for (size_t i = scan + 20; i < scan + 60 && i < corrupt.size(); ++i) corrupt[i] = '\xFF';
  const struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"empty", "", "Empty input file"},
      {"start marker only", "\xFF\xD8", "Premature end of JPEG file"},
      {"no end marker", colour.substr(0, colour.size() - 2), "Premature end of JPEG file"},
      {"zero width", withSize(colour, 0, 16), "Empty JPEG image (DNL not supported)"},
      {"progressive 65500 x 65500 in a small file", hugeProgressive,
       "the file is too short for a picture of 65500 x 65500 pixels"},
      {"entropy data overwritten", corrupt, ""},
  };
  for (const Case& c : cases) {
    const Decoded decoded = decodeJpeg(c.bytes, ImageRole::kHeight);
    const std::string detail = detailOf(decoded.status, ImageRole::kHeight);
    // An empty message in the table accepts whatever reason the reader gives, but the check below
    // still demands one.
    if (!c.message.empty()) {
      EXPECT_EQ(detail, c.message) << c.what;
    }
    EXPECT_NE(detail, "") << c.what;
    EXPECT_TRUE(decoded.image.pixels.empty()) << c.what;
  }
}

TEST(JpegReader, TakesNoMemoryForTheRowsABaselineFileDoesNotHold) {
  const ImageFixtures& fixtures = imageFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  // 65500 x 8000 grey claims 524 MB; the file holds a few rows of it.
  const std::string bytes = withSize(readFileBytes(fixtures.path("jpeg-grey.jpg")), 65500, 8000);
  const Decoded decoded = decodeJpeg(bytes, ImageRole::kHeight);
  // This reason comes from decoding the entropy data, so the claimed size alone must lead neither
  // to the "too short" refusal nor to the out-of-memory one.
  EXPECT_EQ(decoded.status.message(),
            refusal(ImageRole::kHeight, "Corrupt JPEG data: premature end of data segment"));
}

TEST(JpegReader, RefusesAPictureAboveTheMemoryLimit) {
  const ImageFixtures& fixtures = imageFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  const std::string grey = readFileBytes(fixtures.path("jpeg-grey.jpg"));
  const Decoded whole = decodeJpeg(grey, ImageRole::kHeight);
  ASSERT_TRUE(whole.status.ok());
  DecodeLimits limits;
  // One byte less than the pixels alone need, so the refusal doesn't depend on how other buffers
  // are counted.
  limits.maxBytes = whole.image.pixels.size() - 1;
  Decoded decoded = decodeJpeg(grey, ImageRole::kHeight, limits);
  EXPECT_EQ(decoded.status.kind(), Status::Kind::kNoMemory);
  EXPECT_EQ(decoded.status.message(), "not enough memory to read image.");

  // A progressive picture needs its coefficients too: 39 x 21 pixels of 3 bytes, and 2-byte
  // coefficients of 5 x 3 luminance blocks and twice 3 x 2 chrominance blocks of 64.
  const std::string progressive = readFileBytes(fixtures.path("jpeg-colour-progressive.jpg"));
  limits.maxBytes = 1024 * 1024;
  EXPECT_TRUE(decodeJpeg(progressive, ImageRole::kHeight, limits).status.ok());
  // 2457 bytes of pixels and 27 blocks of 128 bytes make 5913, so the limit is 5912. The pixels
  // alone would fit: only counting the coefficients too leads to the refusal.
  limits.maxBytes = 39 * 21 * 3 + (15 + 6 + 6) * 128 - 1;
  decoded = decodeJpeg(progressive, ImageRole::kHeight, limits);
  EXPECT_EQ(decoded.status.kind(), Status::Kind::kNoMemory);
  EXPECT_EQ(decoded.status.message(), "not enough memory to read image.");
}

}  // namespace
