#include "formats/exr/exr_reader.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <ImfTiledOutputFile.h>
#include <gtest/gtest.h>
#include <half.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "testing/reference_image.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"

namespace {

constexpr size_t kNoLimit = static_cast<size_t>(-1);
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One channel of a file the test writes: its name, how it is stored, and one value a pixel, top
// row first (converted to the stored type when written).
struct Channel {
  std::string name;
  Imf::PixelType type = Imf::FLOAT;
  std::vector<float> values;
  int sampling = 1;  // in x and y
};

// A file the test writes with OpenEXR's C++ library.
struct ExrLayout {
  int width = 5;
  int height = 4;
  int originX = 0;  // the data window's top left corner
  int originY = 0;
  Imf::Compression compression = Imf::ZIP_COMPRESSION;
  Imf::LineOrder lineOrder = Imf::INCREASING_Y;
  int tileWidth = 0;  // 0: scanlines
  int tileHeight = 0;
  Imf::LevelMode levels = Imf::ONE_LEVEL;
  std::vector<Channel> channels;
};

Imath::Box2i dataWindow(const ExrLayout& layout, int width, int height) {
  return Imath::Box2i(Imath::V2i(layout.originX, layout.originY),
                      Imath::V2i(layout.originX + width - 1, layout.originY + height - 1));
}

Imf::Header headerOf(const ExrLayout& layout) {
  Imf::Header header(dataWindow(layout, layout.width, layout.height),
                     dataWindow(layout, layout.width, layout.height));
  header.compression() = layout.compression;
  header.lineOrder() = layout.lineOrder;
  for (const Channel& channel : layout.channels)
    header.channels().insert(channel.name,
                             Imf::Channel(channel.type, channel.sampling, channel.sampling));
  if (layout.tileWidth > 0)
    header.setTileDescription(
        Imf::TileDescription(layout.tileWidth, layout.tileHeight, layout.levels));
  return header;
}

// The channels' samples in their stored types, kept alive while a frame buffer points at them.
struct Samples {
  std::vector<std::vector<half>> halves;
  std::vector<std::vector<uint32_t>> uints;
  std::vector<std::vector<float>> floats;
};

// A frame buffer of the layout's channels for a picture of width x height (a level of a tiled
// file); a picture smaller than the channel's values takes their first ones.
Imf::FrameBuffer frameBufferOf(const ExrLayout& layout, int width, int height, Samples& samples) {
  Imf::FrameBuffer buffer;
  const Imath::Box2i window = dataWindow(layout, width, height);
  for (const Channel& channel : layout.channels) {
    const size_t count = static_cast<size_t>(width / channel.sampling) *
                         static_cast<size_t>(height / channel.sampling);
    const void* base = nullptr;
    size_t bytes = 0;
    switch (channel.type) {
      case Imf::HALF:
        samples.halves.emplace_back(count);
        for (size_t i = 0; i < count && i < channel.values.size(); ++i)
          samples.halves.back()[i] = half(channel.values[i]);
        base = samples.halves.back().data();
        bytes = sizeof(half);
        break;
      case Imf::UINT:
        samples.uints.emplace_back(count);
        for (size_t i = 0; i < count && i < channel.values.size(); ++i)
          samples.uints.back()[i] = static_cast<uint32_t>(channel.values[i]);
        base = samples.uints.back().data();
        bytes = sizeof(uint32_t);
        break;
      default:
        samples.floats.emplace_back(count);
        for (size_t i = 0; i < count && i < channel.values.size(); ++i)
          samples.floats.back()[i] = channel.values[i];
        base = samples.floats.back().data();
        bytes = sizeof(float);
        break;
    }
    buffer.insert(channel.name,
                  Imf::Slice::Make(channel.type, base, window, bytes,
                                   bytes * static_cast<size_t>(width / channel.sampling),
                                   channel.sampling, channel.sampling));
  }
  return buffer;
}

// Writes `layout` as an OpenEXR file and gives its bytes; empty when the library refused.
std::string writeExr(const ExrLayout& layout) {
  TempDir dir;
  const std::string path = dir.file("picture.exr");
  try {
    Samples samples;
    if (layout.tileWidth == 0) {
      Imf::OutputFile file(path.c_str(), headerOf(layout));
      file.setFrameBuffer(frameBufferOf(layout, layout.width, layout.height, samples));
      file.writePixels(layout.height);
    } else {
      Imf::TiledOutputFile file(path.c_str(), headerOf(layout));
      // Every level must be written; the smaller ones hold the first values again.
      for (int levelY = 0; levelY < file.numYLevels(); ++levelY) {
        for (int levelX = 0; levelX < file.numXLevels(); ++levelX) {
          if (!file.isValidLevel(levelX, levelY)) continue;
          file.setFrameBuffer(
              frameBufferOf(layout, file.levelWidth(levelX), file.levelHeight(levelY), samples));
          file.writeTiles(0, file.numXTiles(levelX) - 1, 0, file.numYTiles(levelY) - 1, levelX,
                          levelY);
        }
      }
    }
  } catch (const std::exception& exception) {
    ADD_FAILURE() << "OpenEXR could not write the test's file: " << exception.what();
    return std::string();
  }
  return readFileBytes(path);
}

struct Decoded {
  Status status;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<float> values;  // top row first
};

Decoded decodeExr(const std::string& bytes, size_t maxBytes = kNoLimit) {
  Decoded decoded;
  OpenFile file = openBytes(bytes);
  ExrReader reader;
  decoded.status = openExrReader(reader, file.get(), ImageRole::kHeight, maxBytes);
  if (!decoded.status.ok()) return decoded;
  EXPECT_TRUE(reader.floatSamples);
  EXPECT_FALSE(exrReaderHoldsPicture(reader));
  EXPECT_EQ(reader.rowBytes, reader.width * 2);
  decoded.width = reader.width;
  decoded.height = reader.height;
  std::vector<float> row(static_cast<size_t>(reader.width));
  for (int32_t r = 0; r < reader.height; ++r) {
    decoded.status = readExrFloatRow(reader, row.data());
    if (!decoded.status.ok()) return decoded;
    decoded.values.insert(decoded.values.end(), row.begin(), row.end());
  }
  decoded.status = finishExrReader(reader);
  return decoded;
}

// Equal floats, NaN equal to NaN, and 0 apart from -0.
bool sameFloat(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

void expectValues(const Decoded& decoded, const std::vector<float>& expected,
                  const std::string& what) {
  ASSERT_TRUE(decoded.status.ok()) << what << ": " << decoded.status.message();
  ASSERT_EQ(decoded.values.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(sameFloat(decoded.values[i], expected[i]))
        << what << ": value " << i << " is " << decoded.values[i] << ", not " << expected[i];
}

// 5 x 4 values, each different, with what a depth map holds at its edges: the sky's infinity,
// NaN, negative and subnormal values, and ones that half precision keeps exactly.
std::vector<float> depthValues(int width = 5, int height = 4) {
  const float special[] = {kInf, kNan, -kInf, -0.5f, 0.0f, 6.103515625e-05f, 65504.0f};
  std::vector<float> values;
  for (int i = 0; i < width * height; ++i) {
    const size_t k = static_cast<size_t>(i);
    values.push_back(k < std::size(special) ? special[k] : 0.25f * static_cast<float>(i) + 1.0f);
  }
  return values;
}

// Values an unsigned integer channel holds and a float keeps exactly.
std::vector<float> wholeValues() {
  std::vector<float> values;
  for (int i = 0; i < 20; ++i) values.push_back(static_cast<float>(i * 838861));
  values[3] = 16777216.0f;
  return values;
}

TEST(ExrReader, GivesFloatHalfAndUintSamplesAsTheyAreWithEveryLosslessCompression) {
  const struct TypeCase {
    const char* what;
    Imf::PixelType type;
    std::vector<float> values;
  } types[] = {
      {"float", Imf::FLOAT, depthValues()},
      {"half", Imf::HALF, depthValues()},
      {"uint", Imf::UINT, wholeValues()},
  };
  const struct {
    const char* what;
    Imf::Compression compression;
  } compressions[] = {
      {"none", Imf::NO_COMPRESSION},   {"rle", Imf::RLE_COMPRESSION},
      {"zips", Imf::ZIPS_COMPRESSION}, {"zip", Imf::ZIP_COMPRESSION},
      {"piz", Imf::PIZ_COMPRESSION},   {"pxr24", Imf::PXR24_COMPRESSION},
  };
  for (const TypeCase& type : types) {
    for (const auto& compression : compressions) {
      // PXR24 rounds 32-bit floats to 24 bits; it keeps half and uint exactly.
      if (compression.compression == Imf::PXR24_COMPRESSION && type.type == Imf::FLOAT) continue;
      ExrLayout layout;
      layout.compression = compression.compression;
      layout.channels = {{"Z", type.type, type.values}};
      const std::string what = std::string(type.what) + ", " + compression.what;
      const Decoded decoded = decodeExr(writeExr(layout));
      EXPECT_EQ(decoded.width, 5) << what;
      EXPECT_EQ(decoded.height, 4) << what;
      expectValues(decoded, type.values, what);
    }
  }
}

TEST(ExrReader, ReadsTheDataWindowTopRowFirstInEveryLayout) {
  const std::vector<float> values = depthValues(11, 7);
  const struct Case {
    const char* what;
    Imf::LineOrder lineOrder;
    int tileWidth;
    int tileHeight;
    Imf::LevelMode levels;
    Imf::Compression compression;
  } cases[] = {
      {"scanlines, increasing", Imf::INCREASING_Y, 0, 0, Imf::ONE_LEVEL, Imf::ZIP_COMPRESSION},
      {"scanlines, decreasing", Imf::DECREASING_Y, 0, 0, Imf::ONE_LEVEL, Imf::ZIP_COMPRESSION},
      {"scanlines, 32 a chunk", Imf::DECREASING_Y, 0, 0, Imf::ONE_LEVEL, Imf::PIZ_COMPRESSION},
      {"tiles of 4 x 3", Imf::INCREASING_Y, 4, 3, Imf::ONE_LEVEL, Imf::ZIP_COMPRESSION},
      {"tiles, random order", Imf::RANDOM_Y, 4, 3, Imf::ONE_LEVEL, Imf::NO_COMPRESSION},
      {"tiles, decreasing", Imf::DECREASING_Y, 2, 5, Imf::ONE_LEVEL, Imf::RLE_COMPRESSION},
      {"mipmapped tiles", Imf::INCREASING_Y, 4, 4, Imf::MIPMAP_LEVELS, Imf::ZIP_COMPRESSION},
      {"ripmapped tiles", Imf::INCREASING_Y, 3, 2, Imf::RIPMAP_LEVELS, Imf::ZIP_COMPRESSION},
      {"one tile larger than the picture", Imf::INCREASING_Y, 64, 64, Imf::ONE_LEVEL,
       Imf::ZIP_COMPRESSION},
  };
  for (const Case& c : cases) {
    ExrLayout layout;
    layout.width = 11;
    layout.height = 7;
    layout.originX = -3;
    layout.originY = 40;
    layout.lineOrder = c.lineOrder;
    layout.tileWidth = c.tileWidth;
    layout.tileHeight = c.tileHeight;
    layout.levels = c.levels;
    layout.compression = c.compression;
    layout.channels = {{"Z", Imf::FLOAT, values}};
    const Decoded decoded = decodeExr(writeExr(layout));
    EXPECT_EQ(decoded.width, 11) << c.what;
    EXPECT_EQ(decoded.height, 7) << c.what;
    expectValues(decoded, values, c.what);
  }
}

TEST(ExrReader, TakesZThenYThenTheMeanOfRgb) {
  std::vector<float> z, y, r, g, b, mean, other;
  for (int i = 0; i < 20; ++i) {
    const float f = static_cast<float>(i);
    z.push_back(1000.0f + f);
    y.push_back(2000.0f + f);
    other.push_back(-1.0f);
    // Components that differ, so that a reader taking one of them is wrong; and a pixel whose
    // equal components must come back exactly, which a mean in float would not always give.
    r.push_back(0.1f * f);
    g.push_back(0.2f * f + 1.0f);
    b.push_back(3.0f);
    mean.push_back(static_cast<float>(
        (static_cast<double>(r.back()) + static_cast<double>(g.back()) + b.back()) / 3.0));
  }
  r[19] = g[19] = b[19] = mean[19] = 0.7f;
  r[18] = kInf;  // one infinite component makes the mean infinite
  mean[18] = kInf;
  const struct Case {
    const char* what;
    std::vector<Channel> channels;
    std::vector<float> expected;
  } cases[] = {
      {"Z, Y, R, G, B, A",
       {{"A", Imf::HALF, other},
        {"B", Imf::FLOAT, b},
        {"G", Imf::FLOAT, g},
        {"R", Imf::FLOAT, r},
        {"Y", Imf::FLOAT, y},
        {"Z", Imf::FLOAT, z}},
       z},
      {"Y and R, G, B",
       {{"B", Imf::FLOAT, b}, {"G", Imf::FLOAT, g}, {"R", Imf::FLOAT, r}, {"Y", Imf::FLOAT, y}},
       y},
      {"R, G, B, A",
       {{"A", Imf::FLOAT, other}, {"B", Imf::FLOAT, b}, {"G", Imf::FLOAT, g}, {"R", Imf::FLOAT, r}},
       mean},
      {"a layer's Z before bare R, G, B",
       {{"B", Imf::FLOAT, b},
        {"G", Imf::FLOAT, g},
        {"R", Imf::FLOAT, r},
        {"depth.Z", Imf::FLOAT, z}},
       z},
      {"bare Z before a layer's", {{"Z", Imf::FLOAT, z}, {"a.Z", Imf::FLOAT, other}}, z},
      {"the first layer's Z",
       {{"left.depth.Z", Imf::FLOAT, z}, {"right.depth.Z", Imf::FLOAT, other}},
       z},
      // The library's routine for three half channels wrote to the unused ones' null pointers.
      {"Z beside two unused channels, all half",
       {{"B", Imf::HALF, b}, {"G", Imf::HALF, g}, {"Z", Imf::HALF, z}},
       z},
      {"a layer's R, G, B",
       {{"beauty.B", Imf::FLOAT, b},
        {"beauty.G", Imf::FLOAT, g},
        {"beauty.R", Imf::FLOAT, r},
        {"G", Imf::FLOAT, other},
        {"R", Imf::FLOAT, other}},
       mean},
  };
  for (const Case& c : cases) {
    ExrLayout layout;
    layout.channels = c.channels;
    expectValues(decodeExr(writeExr(layout)), c.expected, c.what);
  }
}

TEST(ExrReader, ReadsTheFirstPartOfSeveral) {
  ExrLayout first;
  first.channels = {{"Z", Imf::FLOAT, depthValues()}};
  ExrLayout second;
  second.width = 3;
  second.channels = {{"Z", Imf::FLOAT, std::vector<float>(12, 9.0f)}};
  TempDir dir;
  const std::string path = dir.file("parts.exr");
  try {
    std::vector<Imf::Header> headers = {headerOf(first), headerOf(second)};
    headers[0].setName("depth");
    headers[1].setName("other");
    headers[1].displayWindow() = headers[0].displayWindow();
    for (Imf::Header& header : headers) header.setType(Imf::SCANLINEIMAGE);
    Imf::MultiPartOutputFile file(path.c_str(), headers.data(), 2);
    const ExrLayout* layouts[] = {&first, &second};
    for (int part = 0; part < 2; ++part) {
      Imf::OutputPart output(file, part);
      Samples samples;
      output.setFrameBuffer(
          frameBufferOf(*layouts[part], layouts[part]->width, layouts[part]->height, samples));
      output.writePixels(layouts[part]->height);
    }
  } catch (const std::exception& exception) {
    FAIL() << exception.what();
  }
  expectValues(decodeExr(readFileBytes(path)), depthValues(), "first of two parts");
}

// A ramp of grey written as PFM by hand (bottom row first, as PFM stores it), turned into EXR
// by ImageMagick, which stores half floats: as R, G, B and as luminance Y. ImageMagick keeps
// 16 bits a sample between 0 and 1 on the way.
TEST(ExrReader, ReadsImageMagicksFilesWithinHalfPrecision) {
  if (!imageMagickAvailable()) GTEST_SKIP() << "ImageMagick is not installed";
  const int width = 9;
  const int height = 5;
  std::vector<float> ramp;
  for (int i = 0; i < width * height; ++i) ramp.push_back(static_cast<float>(i) / 44.0f);
  TempDir dir;
  std::string pfm = "Pf\n" + std::to_string(width) + " " + std::to_string(height) + "\n-1.0\n";
  for (int y = height - 1; y >= 0; --y) {
    pfm.append(reinterpret_cast<const char*>(ramp.data() + y * width),
               static_cast<size_t>(width) * sizeof(float));
  }
  writeFileBytes(dir.file("ramp.pfm"), pfm);
  for (const char* define : {"", "-define exr:color-type=Y"}) {
    std::string output;
    const std::string command = std::string(kImageMagickConvert) + " " + dir.file("ramp.pfm") +
                                " " + define + " " + dir.file("ramp.exr") + " 2>&1";
    ASSERT_EQ(runCommand(command, output), 0) << output;
    const Decoded decoded = decodeExr(readFileBytes(dir.file("ramp.exr")));
    ASSERT_TRUE(decoded.status.ok()) << define << ": " << decoded.status.message();
    ASSERT_EQ(decoded.width, width);
    ASSERT_EQ(decoded.height, height);
    for (size_t i = 0; i < ramp.size(); ++i) {
      // Half precision keeps 11 significant bits; 16-bit quantisation is below that here.
      EXPECT_NEAR(decoded.values[i], ramp[i], ramp[i] / 1024.0f + 1.0f / 65535.0f)
          << define << ": value " << i;
    }
  }
}

// Files that once crashed the reader, kept as the fuzzer found them.
TEST(ExrReader, ReadsTheFilesThatOnceCrashedIt) {
  const struct {
    const char* file;
    const char* message;  // empty: the file is read
  } cases[] = {
      // ImageMagick's R, G, B of half floats with R renamed Z, compressed with ZIP.
      {"half-b-g-z-zip.exr", ""},
      // Uncompressed chunks of 24 bytes for rows of 9210: the library decoded the rest from
      // memory it never filled.
      {"uncompressed-chunk-short.exr",
       "an uncompressed chunk holds 24 bytes for 9210 bytes of pixels"},
  };
  for (const auto& c : cases) {
    const std::string bytes =
        readFileBytes(STEREOGRAM_SOURCE_DIR "/tests/crashers/exr_reader/" + std::string(c.file));
    ASSERT_FALSE(bytes.empty()) << c.file;
    const Decoded decoded = decodeExr(bytes);
    EXPECT_EQ(decoded.status.message(), c.message) << c.file;
  }
}

TEST(ExrReader, KnowsItsSignature) {
  const uint8_t magic[] = {0x76, 0x2f, 0x31, 0x01, 0x02};
  EXPECT_TRUE(hasExrSignature(magic, 5));
  EXPECT_TRUE(hasExrSignature(magic, 4));
  EXPECT_FALSE(hasExrSignature(magic, 3));
  const uint8_t other[] = {0x76, 0x2f, 0x31, 0x02};
  EXPECT_FALSE(hasExrSignature(other, 4));
}

}  // namespace

namespace {

// The position of `name`'s value in the header of `file`: after the name, the type name and the
// 4-byte size.
size_t attributeValue(const std::string& file, const std::string& name, const std::string& type) {
  const size_t at = file.find(name + '\0' + type + '\0');
  EXPECT_NE(at, std::string::npos) << name;
  return at == std::string::npos ? 0 : at + name.size() + type.size() + 2 + 4;
}

std::string with32(std::string file, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) file[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
  return file;
}

// A small file of 5 x 4 floats in Z, uncompressed (one scanline a chunk) or compressed with ZIP,
// damaged in one place at a time.
TEST(ExrReader, RefusesBrokenFilesWithAMessage) {
  ExrLayout layout;
  layout.channels = {{"Z", Imf::FLOAT, depthValues()}};
  layout.compression = Imf::NO_COMPRESSION;
  const std::string plain = writeExr(layout);
  layout.compression = Imf::ZIP_COMPRESSION;
  const std::string zipped = writeExr(layout);
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(zipped.empty());
  const size_t window = attributeValue(plain, "dataWindow", "box2i");  // x, y min, x, y max
  // The offset table of 4 entries lies before the chunks, each a y, a size and 5 floats.
  const size_t table = plain.size() - 4 * (8 + 5 * 4) - 4 * 8;
  std::string corrupt = zipped;
  for (size_t i = corrupt.size() - 20; i < corrupt.size(); ++i) corrupt[i] = '\x55';
  auto channels = [](std::vector<Channel> list) {
    ExrLayout other;
    other.channels = std::move(list);
    return writeExr(other);
  };
  const std::vector<float> values = depthValues();
  std::vector<float> quarter(values.begin(), values.begin() + 4);
  ExrLayout subsampled;
  subsampled.width = 4;
  subsampled.height = 2;
  subsampled.channels = {{"Z", Imf::FLOAT, quarter, 2}};
  const struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"empty file", "", "Unable to read magic and version flags"},
      {"cut inside the magic number", plain.substr(0, 3), "Unable to read magic and version flags"},
      {"bad magic number", "\x76\x2f\x31\x02" + plain.substr(4),
       "File is not an OpenEXR file: magic 0x02312F76 (36777846) flags 0x00000002"},
      {"unknown version flags", with32(plain, 4, 0x7f02),
       "File has an unsupported flags: magic 0x01312F76 flags 0x00007F02"},
      {"cut inside the header", plain.substr(0, 60), "Unable to extract header byte"},
      {"cut after the header", plain.substr(0, table),
       "chunk table size (32) too big for file size (277)"},
      {"cut inside the offset table", plain.substr(0, table + 12),
       "chunk table size (32) too big for file size (289)"},
      {"cut inside the chunks", plain.substr(0, plain.size() - 30),
       "Preparing to read scanline 2 (chunk 2), found corrupt leader: packed size 20, file size "
       "391"},
      {"offset beyond the file", with32(plain, table + 8, 100000),
       "Corrupt chunk offset table: scanline 1, chunk index 1 recorded at file offset 100000"},
      {"corrupt compressed chunk", corrupt, "Decode pipeline unable to decompress data"},
      {"uncompressed chunk shorter than its pixels", with32(plain, table + 32 + 4, 8),
       "an uncompressed chunk holds 8 bytes for 20 bytes of pixels"},
      {"data window wider than 65535", with32(plain, window + 8, 69999),
       "the picture is 70000 x 4 pixels, more than 65535 in width or height"},
      {"data window inverted", with32(plain, window + 8, static_cast<uint32_t>(-5)),
       "Invalid data window (0, 0 - -5, 3)"},
      {"65535 rows in a small file", with32(plain, window + 12, 65534),
       "the file is too short for its 65535 chunks"},
      {"no depth, luminance or colour", channels({{"A", Imf::FLOAT, values}}),
       "the first part has no Z, Y or R, G and B channel"},
      {"R and G without B",
       channels(
           {{"G", Imf::FLOAT, values}, {"R", Imf::FLOAT, values}, {"x.B", Imf::FLOAT, values}}),
       "the first part has no Z, Y or R, G and B channel"},
      {"a subsampled Z", writeExr(subsampled), "the channel Z is subsampled"},
  };
  for (const Case& c : cases) {
    const Decoded decoded = decodeExr(c.bytes);
    EXPECT_EQ(decoded.status.kind(), Status::Kind::kError) << c.what;
    EXPECT_EQ(decoded.status.message(), c.message) << c.what;
  }
}

TEST(ExrReader, RefusesAPictureAboveTheMemoryLimitBeforeDecoding) {
  ExrLayout layout;
  layout.channels = {{"Z", Imf::HALF, depthValues()}};
  layout.compression = Imf::NO_COMPRESSION;
  const std::string file = writeExr(layout);
  // The reader holds a block of one row of floats and three buffers of one chunk: 5 halves. The
  // picture's 5 x 4 floats are the caller's, which takes them row by row.
  const size_t needed = 20 + 3 * 10;
  Decoded decoded = decodeExr(file, needed - 1);
  EXPECT_EQ(decoded.status.kind(), Status::Kind::kNoMemory);
  EXPECT_EQ(decoded.status.message(), "not enough memory to read image.");
  decoded = decodeExr(file, needed);
  EXPECT_TRUE(decoded.status.ok()) << decoded.status.message();
}

}  // namespace
