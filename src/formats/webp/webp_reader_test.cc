/*
 * Tests the WebP reader from two sources of input. The first two tests use files that an external
 * script writes through webpFixtures, compare them with reference pictures, and skip when the
 * tools for that are missing. The other tests need no tools: they start from two tiny files
 * embedded as bytes, and small helpers patch size fields or assemble chunks to reach one
 * particular refusal at a time. Most decoding goes through decodeWebp, which keeps status and
 * image together so that a test can also check what a failure leaves in the image.
 */
#include "formats/webp/webp_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testing/reference_image.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"

namespace {

// The largest size_t, so the reader's comparison of the data size with maxBytes can never refuse a
// file.
constexpr size_t kNoLimit = static_cast<size_t>(-1);

struct Decoded {
  Status status;
  Image image;
};

// Runs readWebpImage over bytes held in memory. The image starts out default-made, and
// readWebpImage assigns to it only after its last check, so after a refusal its pixels are still
// empty.
Decoded decodeWebp(const std::string& bytes, ImageRole role, size_t maxBytes = kNoLimit) {
  Decoded decoded;
  OpenFile file = openBytes(bytes);
  decoded.status = readWebpImage(decoded.image, file.get(), role, maxBytes);
  return decoded;
}

// The files of tests/fixtures/webp_fixtures.py, written once per test program.
struct WebpCase {
  // The three names are relative to the fixture directory and are resolved with dir->file() where
  // they are used.
  std::string webp;       // the file under test
  std::string reference;  // a PNG of exactly the pixels it decodes to
  std::string source;     // the picture its writer was given
  int tolerance = 0;      // how far a decoded sample may lie from the source's
};

struct WebpFixtures {
  bool available = false;
  std::string why;  // for the skip message
  // Held here so that the directory object lives as long as the static fixtures, because the tests
  // open its files long after the script has run.
  std::unique_ptr<TempDir> dir;
  std::vector<WebpCase> cases;
};

// The static is filled by a lambda on the first call, so the script runs at most once and later
// callers share the result, a failure included. Each early return leaves `available` false and
// says why; callers must check it before they use `dir` or `cases`, since `dir` may be null.
const WebpFixtures& webpFixtures() {
  static const WebpFixtures fixtures = [] {
    WebpFixtures made;
    for (const char* tool : {"/usr/bin/cwebp", "/usr/bin/dwebp", kImageMagickConvert}) {
      if (access(tool, X_OK) != 0) {
        made.why = std::string(tool) + " is not installed";
        return made;
      }
    }
    std::string output;
    // The assert makes Python exit with a nonzero status when Pillow lacks WebP animation, and its
    // traceback is discarded because only the exit status counts.
    if (!pillowAvailable() ||
        runCommand(std::string(kSystemPython) +
                       " -c 'from PIL import features; assert features.check(\"webp_anim\")' "
                       "2>/dev/null",
                   output) != 0) {
      made.why = "Pillow with WebP is not installed";
      return made;
    }
    made.dir = std::make_unique<TempDir>();
    const std::string command = std::string(kSystemPython) +
                                " " STEREOGRAM_SOURCE_DIR "/tests/fixtures/webp_fixtures.py " +
                                made.dir->path() + " 2>&1";
    // The command sends stderr to stdout, so that `output` carries the script's own error text
    // into the skip message.
    if (runCommand(command, output) != 0) {
      made.why = "the fixture script failed: " + output;
      return made;
    }
    std::ifstream manifest(made.dir->file("manifest.txt"));
    WebpCase fixture;
    // Each record is four fields separated by white space, so a file name must not contain any.
    // Reading stops at the first record that is incomplete or whose tolerance is not a number.
    while (manifest >> fixture.webp >> fixture.reference >> fixture.source >> fixture.tolerance)
      made.cases.push_back(fixture);
    made.available = !made.cases.empty();
    if (!made.available) made.why = "the fixture script wrote no cases";
    return made;
  }();
  return fixtures;
}

// A PNG read by the PNG reader, as colour: a grey PNG height map is kept grey there, where a
// WebP is always colour.
Image readPngAsColour(const std::string& path, ImageRole role) {
  Image image = readReferenceTga(path, role);
  if (image.layout != PixelLayout::kGrey8) return image;
  std::vector<uint8_t> colour;
  // Each grey sample is written three times, as equal blue, green and red: 7, 9 becomes 7, 7, 7,
  // 9, 9, 9. The layout and rowBytes must change with the pixels, or the comparison with a decoded
  // WebP would fail.
  for (uint8_t grey : image.pixels) colour.insert(colour.end(), 3, grey);
  image.pixels = std::move(colour);
  image.layout = PixelLayout::kBgr;
  image.rowBytes = image.width * 3;
  return image;
}

// Checks each file twice over: exactly against the reference, and within the case's tolerance
// against the source. The second check catches a reference that agrees with the reader while both
// are far from the original picture.
TEST(WebpReader, DecodesEveryFixtureLikeThePngOfItsPixels) {
  const WebpFixtures& fixtures = webpFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  // An empty manifest has already led to a skip; one with 1 to 7 cases fails here instead of
  // passing with less covered.
  ASSERT_GE(fixtures.cases.size(), 8u);
  for (const WebpCase& fixture : fixtures.cases) {
    for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
      const std::string what =
          fixture.webp + (role == ImageRole::kHeight ? " as height" : " as pattern");
      const Decoded decoded = decodeWebp(readFileBytes(fixtures.dir->file(fixture.webp)), role);
      ASSERT_TRUE(decoded.status.ok()) << what << ": " << decoded.status.message();
      const Image expected = readPngAsColour(fixtures.dir->file(fixture.reference), role);
      const Image source = readPngAsColour(fixtures.dir->file(fixture.source), role);
      ASSERT_GT(expected.width, 0) << what << ": the reference could not be read";
      EXPECT_EQ(decoded.image.width, expected.width) << what;
      EXPECT_EQ(decoded.image.height, expected.height) << what;
      EXPECT_EQ(decoded.image.layout, PixelLayout::kBgr) << what;
      EXPECT_EQ(decoded.image.rowBytes, expected.rowBytes) << what;
      EXPECT_TRUE(decoded.image.pixels == expected.pixels) << what;
      // Must stop the test on a mismatch, because the loop below indexes both pixel arrays by the
      // source's size.
      ASSERT_EQ(decoded.image.pixels.size(), source.pixels.size()) << what;
      int farthest = 0;
      for (size_t i = 0; i < source.pixels.size(); ++i)
        farthest = std::max(farthest, std::abs(decoded.image.pixels[i] - source.pixels[i]));
      EXPECT_LE(farthest, fixture.tolerance) << what;
    }
  }
}

// Drives open, row and finish by hand and compares with readWebpImage. That function calls
// readWebpRow too, but into one large buffer; here a single row buffer is reused, so each call
// must fill it completely and move on by exactly one row.
TEST(WebpReader, GivesTheSameRowsOneByOne) {
  const WebpFixtures& fixtures = webpFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  for (const char* name :
       {"cwebp-lossless-alpha.webp", "cwebp-lossy-colour.webp", "pillow-animation.webp"}) {
    const std::string bytes = readFileBytes(fixtures.dir->file(name));
    const Decoded whole = decodeWebp(bytes, ImageRole::kPattern);
    ASSERT_TRUE(whole.status.ok()) << name << ": " << whole.status.message();

    OpenFile file = openBytes(bytes);
    WebpReader reader;
    ASSERT_TRUE(openWebpReader(reader, file.get(), ImageRole::kPattern, kNoLimit).ok()) << name;
    EXPECT_TRUE(webpReaderHoldsPicture(reader));
    EXPECT_FALSE(reader.floatSamples);
    EXPECT_EQ(reader.width, whole.image.width);
    EXPECT_EQ(reader.height, whole.image.height);
    EXPECT_EQ(reader.rowBytes, whole.image.rowBytes);
    std::vector<uint8_t> row(static_cast<size_t>(reader.rowBytes));
    for (int32_t r = 0; r < reader.height; ++r) {
      ASSERT_TRUE(readWebpRow(reader, row.data()).ok()) << name << " row " << r;
      EXPECT_TRUE(std::equal(row.begin(), row.end(), imageRow(whole.image, r)))
          << name << " row " << r;
    }
    EXPECT_TRUE(finishWebpReader(reader).ok()) << name;
  }
}

// 2 x 2 pixels, written by cwebp from (10, 20, 30), (200, 100, 50) over (0, 255, 0),
// (90, 90, 90): lossless (a VP8L chunk of 45 bytes and its pad byte) and lossy (a VP8 chunk).
// clang-format off
const uint8_t kLossless[] = {
    'R', 'I', 'F', 'F', 0x3a, 0x00, 0x00, 0x00, 'W', 'E', 'B', 'P',
    'V', 'P', '8', 'L', 0x2d, 0x00, 0x00, 0x00, 0x2f, 0x01, 0x40, 0x00,
    0x00, 0x1f, 0x20, 0x14, 0x40, 0x28, 0xf2, 0xca, 0x1f, 0xa4, 0x9b, 0x86,
    0x90, 0x80, 0x90, 0xcd, 0x37, 0xc8, 0x36, 0x21, 0x01, 0x99, 0x32, 0x42,
    0x96, 0xcd, 0x7f, 0x0c, 0x31, 0xae, 0x1a, 0x94, 0x04, 0x08, 0x80, 0xa2,
    0x8c, 0x44, 0xf4, 0x3f, 0x18, 0x00};
const uint8_t kLossy[] = {
    'R', 'I', 'F', 'F', 0x42, 0x00, 0x00, 0x00, 'W', 'E', 'B', 'P',
    'V', 'P', '8', ' ', 0x36, 0x00, 0x00, 0x00, 0x10, 0x02, 0x00, 0x9d,
    0x01, 0x2a, 0x02, 0x00, 0x02, 0x00, 0x01, 0x40, 0x26, 0x25, 0x98, 0x02,
    0x74, 0xba, 0x00, 0x03, 0x08, 0xf7, 0x90, 0x34, 0x00, 0x00, 0xfe, 0xdd,
    0x3f, 0x2f, 0x9d, 0x8b, 0xdf, 0x30, 0xc3, 0x61, 0x04, 0x04, 0xb4, 0x18,
    0x2f, 0xfb, 0x16, 0x72, 0xd8, 0x17, 0x8f, 0xeb, 0xe0, 0x0a, 0x78, 0x90,
    0x00, 0x00};
// clang-format on

std::string bytesOf(const uint8_t* bytes, size_t size) {
  // The length is passed because the files contain zero bytes: built as a C string, kLossless
  // would end after 5 bytes, at the first zero in its size field.
  return std::string(reinterpret_cast<const char*>(bytes), size);
}
const std::string kLosslessFile = bytesOf(kLossless, sizeof kLossless);
const std::string kLossyFile = bytesOf(kLossy, sizeof kLossy);

// The reverse of the reader's function of the same name: the lowest byte comes first, so 58 gives
// 3a 00 00 00.
std::string littleEndian32(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xff));
  return bytes;
}

// `file` with the 4 bytes at `at` replaced by `value`, little-endian.
std::string with32(std::string file, size_t at, uint32_t value) {
  // `file` is a copy, so the shared constants stay intact. In the files below, offset 4 is the
  // RIFF size and offset 16 the size of the first chunk.
  return file.replace(at, 4, littleEndian32(value));
}

// The size counts "WEBP" and the chunks but not the 8 bytes before them: 32 bytes of chunks give
// 36 in a file of 44 bytes.
std::string riffFile(const std::string& chunks) {
  return "RIFF" + littleEndian32(static_cast<uint32_t>(4 + chunks.size())) + "WEBP" + chunks;
}

// The size field records the body without its pad byte, as chunksFit expects: a body of 45 bytes
// stores 45 and takes up 46. `kind` must be four characters long.
std::string chunk(const std::string& kind, const std::string& body) {
  std::string padded = body;
  if (padded.size() % 2 != 0) padded.push_back('\0');
  return kind + littleEndian32(static_cast<uint32_t>(body.size())) + padded;
}

// An animation's header chunks for a canvas of `width` x `height` with no frames.
std::string animationHeader(uint32_t width, uint32_t height) {
  // Each dimension is stored less one in 3 bytes, so 70000 becomes 69999, or 6f 11 01. A dimension
  // of 0 would wrap around to the largest value.
  const std::string canvas =
      littleEndian32(width - 1).substr(0, 3) + littleEndian32(height - 1).substr(0, 3);
  // Without the explicit length of 4 the string would end at its first zero byte, and the canvas
  // size would move forward by three bytes.
  return chunk("VP8X", std::string("\x12\0\0\0", 4) + canvas) + chunk("ANIM", std::string(6, '\0'));
}

TEST(WebpReader, ReadsTheTinyFiles) {
  const Decoded lossless = decodeWebp(kLosslessFile, ImageRole::kHeight);
  ASSERT_TRUE(lossless.status.ok()) << lossless.status.message();
  EXPECT_EQ(lossless.image.width, 2);
  EXPECT_EQ(lossless.image.height, 2);
  // Rows run from the top and samples are blue, green, red, so the first pixel (10, 20, 30)
  // appears as 30, 20, 10.
  EXPECT_EQ(lossless.image.pixels,
            (std::vector<uint8_t>{30, 20, 10, 50, 100, 200, 0, 255, 0, 90, 90, 90}));
  const Decoded lossy = decodeWebp(kLossyFile, ImageRole::kHeight);
  ASSERT_TRUE(lossy.status.ok()) << lossy.status.message();
  // Lossy coding may shift the samples, so only their number is checked: 2 x 2 x 3.
  EXPECT_EQ(lossy.image.pixels.size(), 12u);
  // Bytes after the RIFF data are not the picture's.
  EXPECT_TRUE(decodeWebp(kLosslessFile + "trailing", ImageRole::kHeight).status.ok());
}

TEST(WebpReader, KnowsItsSignature) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(kLosslessFile.data());
  EXPECT_TRUE(hasWebpSignature(bytes, 12));
  // One byte short of the RIFF header is refused on size alone, before any byte is compared.
  EXPECT_FALSE(hasWebpSignature(bytes, 11));
  const std::string wave = "RIFF" + kLosslessFile.substr(4, 4) + "WAVE";
  EXPECT_FALSE(hasWebpSignature(reinterpret_cast<const uint8_t*>(wave.data()), 12));
}

TEST(WebpReader, RefusesBrokenFilesWithAMessage) {
  std::string badSignature = kLosslessFile;
  badSignature[20] = 0x2e;  // the VP8L signature byte is 0x2f
  std::string badData = kLosslessFile;
  // Bytes 30 to 49 lie beyond the start of the chunk's body, so the header still reads well and
  // the failure comes from decoding the picture.
  for (size_t i = 30; i < 50; ++i) badData[i] = static_cast<char>(0xff);
  std::string zeroWidth = kLossyFile;
  zeroWidth[26] = 0;  // the 14-bit width of the VP8 frame header
  zeroWidth[27] = 0;
  std::string unknownChunk = kLosslessFile;
  unknownChunk.replace(12, 4, "VP9L");
  const struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"empty file", "", "file too short"},
      {"cut inside the RIFF header", kLosslessFile.substr(0, 11), "file too short"},
      {"not WEBP", kLosslessFile.substr(0, 8) + "WAVE" + kLosslessFile.substr(12),
       "not a RIFF WEBP file"},
      {"cut inside the picture", kLosslessFile.substr(0, 40),
       "the RIFF size of 58 bytes runs past the 40 bytes of the file"},
      {"RIFF size beyond the file", with32(kLosslessFile, 4, 60),
       "the RIFF size of 60 bytes runs past the 66 bytes of the file"},
      {"RIFF size zero", with32(kLosslessFile, 4, 0),
       "the RIFF size of 0 bytes is too small for a picture"},
      {"RIFF size cuts the chunk", with32(kLosslessFile, 4, 40),
       "a chunk runs past the end of the RIFF data"},
      {"chunk size beyond the RIFF data", with32(kLosslessFile, 16, 47),
       "a chunk runs past the end of the RIFF data"},
      {"RIFF size cuts the header of a second chunk", with32(kLosslessFile + "ICC", 4, 58 + 3),
       "a chunk runs past the end of the RIFF data"},
      {"chunk cut short with a matching RIFF size",
       with32(with32(kLosslessFile, 16, 20), 4, 32).substr(0, 40), "broken picture data"},
      {"bad VP8L signature", badSignature, "broken header data"},
      {"corrupt lossless data", badData, "broken picture data"},
      {"lossy frame of zero width", zeroWidth, "broken header data"},
      {"unknown picture chunk", unknownChunk, "broken header data"},
      {"animation canvas wider than 65535", riffFile(animationHeader(70000, 1)),
       "the picture is 70000 x 1 pixels, more than 65535 in width or height"},
      {"animation without frames", riffFile(animationHeader(2, 2)), "broken animation data"},
  };
  // Messages are compared whole, which shows the stage that refused the file. For example, a chunk
  // size of 47 fails in chunksFit, as only 46 bytes follow the chunk's header, while a size of 20
  // with a RIFF size of 32 fits exactly and gets as far as the decoder.
  for (const Case& c : cases) {
    for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
      const Decoded decoded = decodeWebp(c.bytes, role);
      EXPECT_EQ(decoded.status.kind(), Status::Kind::kError) << c.what;
      EXPECT_EQ(decoded.status.message(), c.message) << c.what;
      EXPECT_TRUE(decoded.image.pixels.empty()) << c.what;
    }
  }
}

TEST(WebpReader, RefusesAPictureAboveTheMemoryLimitBeforeDecoding) {
  // The file's 66 bytes, the caller's 2 x 2 x 3 and libwebp's picture of the same size.
  const size_t needed = kLosslessFile.size() + 12 + 12;
  // The sum is 66 + 12 + 12 = 90 bytes: 89 must be refused and 90 accepted, so the limit itself is
  // still allowed.
  Decoded decoded = decodeWebp(kLosslessFile, ImageRole::kHeight, needed - 1);
  EXPECT_EQ(decoded.status.kind(), Status::Kind::kNoMemory);
  EXPECT_EQ(decoded.status.message(), "not enough memory to read image.");
  decoded = decodeWebp(kLosslessFile, ImageRole::kHeight, needed);
  EXPECT_TRUE(decoded.status.ok()) << decoded.status.message();
  // RIFF data above the limit is refused before it is read.
  const std::string padded = with32(kLosslessFile, 4, 58 + 1000) + std::string(1000, '\0');
  // The data is now 1066 bytes, above the limit of 1000. The added zeros read as 125 empty chunks
  // of 8 bytes, so chunksFit accepts them; a number of zeros that is not a multiple of 8 would
  // make the last call fail. That call needs 1066 + 12 + 12 = 1090 bytes, within 1100.
  decoded = decodeWebp(padded, ImageRole::kHeight, 1000);
  EXPECT_EQ(decoded.status.kind(), Status::Kind::kNoMemory);
  EXPECT_TRUE(decodeWebp(padded, ImageRole::kHeight, 1100).status.ok());
}

}  // namespace
