#include "formats/decoding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/reference_image.h"
#include "testing/status_text.h"

namespace {

TEST(Decoding, RefusalsReadAsTheProgramTellsThem) {
  EXPECT_EQ(statusText(noMemoryToRead()), "no memory: not enough memory to read image.");
  const struct Case {
    ImageRole role;
    const char* status;
  } cases[] = {
      {ImageRole::kHeight,
       "error: Can't read PNG height (elevation) image 'a.png': file too short."},
      {ImageRole::kPattern, "error: Can't read PNG pattern image 'a.png': file too short."},
      {ImageRole::kStereogram, "error: Can't read PNG stereogram 'a.png': file too short."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statusText(decoderRefusal("PNG", c.role, "a.png", "file too short")), c.status);
  }
}

TEST(Decoding, CountsTheBytesLeftAndKeepsThePosition) {
  const std::string bytes = "0123456789";
  OpenFile file = openBytes(bytes);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(bytesLeftInFile(file.get()), 10u);
  ASSERT_EQ(std::fseek(file.get(), 4, SEEK_SET), 0);
  EXPECT_EQ(bytesLeftInFile(file.get()), 6u);
  EXPECT_EQ(std::ftell(file.get()), 4);
  EXPECT_EQ(std::fgetc(file.get()), '4');

  // A pipe can't say how much is left.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::FILE* pipeFile = fdopen(ends[0], "rb");
  ASSERT_NE(pipeFile, nullptr);
  EXPECT_EQ(bytesLeftInFile(pipeFile), 0u);
  std::fclose(pipeFile);
  close(ends[1]);
}

// A row reader of three rows of two grey bytes that can be told to fail at a row or at the end.
struct FakeReader {
  int32_t width = 2;
  int32_t height = 3;
  PixelLayout layout = PixelLayout::kGrey8;
  int32_t rowBytes = 2;
  size_t bufferBytes = 0;
  int32_t failAt = -1;  // the row that fails, or height for the end
  int32_t next = 0;
};

Status readFakeRow(FakeReader& reader, uint8_t* row) {
  if (reader.next == reader.failAt) return Status::error("row " + std::to_string(reader.next));
  row[0] = static_cast<uint8_t>(10 * reader.next);
  row[1] = static_cast<uint8_t>(10 * reader.next + 1);
  ++reader.next;
  return Status();
}

Status finishFake(FakeReader& reader) {
  return reader.failAt == reader.height ? Status::error("the end") : Status();
}

TEST(Decoding, ReadsEveryRowOrLeavesThePictureAsItWas) {
  const struct Case {
    int32_t failAt;
    const char* status;
  } cases[] = {{-1, "ok"}, {0, "error: row 0"}, {2, "error: row 2"}, {3, "error: the end"}};
  for (const Case& c : cases) {
    FakeReader reader;
    reader.failAt = c.failAt;
    Image image;
    image.width = 7;
    image.pixels = {1, 2, 3};
    EXPECT_EQ(statusText(readAllRows(reader, image, readFakeRow, finishFake, DecodeLimits{})),
              c.status);
    if (c.failAt >= 0) {
      EXPECT_EQ(image.width, 7) << c.status;
      EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 2, 3})) << c.status;
      continue;
    }
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.layout, PixelLayout::kGrey8);
    EXPECT_EQ(image.rowBytes, 2);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0, 1, 10, 11, 20, 21}));
  }
}

TEST(Decoding, APictureAboveTheLimitsIsRefusedBeforeItsMemoryIsTaken) {
  const struct Case {
    int32_t rowBytes;
    int32_t height;
    size_t bufferBytes;
    size_t maxBytes;
    const char* status;
  } cases[] = {
      {2, 3, 0, 6, "ok"},
      {2, 3, 1, 6, "no memory: not enough memory to read image."},  // the buffers count too
      {2, 3, 0, 5, "no memory: not enough memory to read image."},
      // 2^60 bytes: refused on the sizes, with no request made.
      {1 << 30, 1 << 30, 0, size_t{1} << 40, "no memory: not enough memory to read image."},
  };
  for (const Case& c : cases) {
    FakeReader reader;
    reader.width = reader.rowBytes = c.rowBytes;
    reader.height = c.height;
    reader.bufferBytes = c.bufferBytes;
    DecodeLimits limits;
    limits.maxBytes = c.maxBytes;
    Image image;
    EXPECT_EQ(statusText(readAllRows(reader, image, readFakeRow, finishFake, limits)), c.status)
        << c.rowBytes << " x " << c.height << " + " << c.bufferBytes;
    if (c.status != std::string("ok")) {
      EXPECT_EQ(image.pixels.capacity(), 0u);
    }
  }
}

TEST(Decoding, AFileMayClaimAFixedAmountAndTwoThousandBytesForEachOfItsBytes) {
  constexpr size_t kMiB = size_t{1} << 20;
  EXPECT_EQ(fileMemoryBudget(0), 48 * kMiB);
  EXPECT_EQ(fileMemoryBudget(120), 48 * kMiB + 240000);
  EXPECT_EQ(fileMemoryBudget(SIZE_MAX / 1000), SIZE_MAX);  // saturates

  DecodeLimits limits;
  limits.maxBytes = 100 * kMiB;
  const struct Case {
    size_t claimed;
    size_t held;
    size_t fileBytes;
    ReadMemory result;
  } cases[] = {
      {48 * kMiB + 2000, 0, 1, ReadMemory::kFits},
      {48 * kMiB + 2001, 0, 1, ReadMemory::kAboveFileBudget},
      // A row source holds little of what its file claims; the limits count what it holds.
      {900 * kMiB, 1 * kMiB, 1000000, ReadMemory::kFits},
      {900 * kMiB, 100 * kMiB + 1, 1000000, ReadMemory::kAboveLimit},
      // Both broken: the file's claim is told, since it says what is wrong with the file.
      {900 * kMiB, 900 * kMiB, 120, ReadMemory::kAboveFileBudget},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkReadMemory(c.claimed, c.held, c.fileBytes, limits), c.result)
        << c.claimed << " claimed, " << c.held << " held, file of " << c.fileBytes;
  }

  EXPECT_EQ(statusText(decoderMemoryStatus("JPEG", ImageRole::kPattern, "bomb.jpg", 30000, 30000,
                                           2700000000u, 0, 120, limits)),
            "error: Can't read JPEG pattern image 'bomb.jpg': its 30000 x 30000 pixels would take "
            "2575 MiB to decode, more than a file of 120 bytes may (48 MiB + 2000 bytes per byte "
            "of the file).");
  EXPECT_EQ(statusText(decoderMemoryStatus("PNG", ImageRole::kHeight, "a.png", 8000, 8000, 64000000,
                                           200 * kMiB, 1000000, limits)),
            "no memory: not enough memory to read image.");
  EXPECT_EQ(statusText(decoderMemoryStatus("PNG", ImageRole::kHeight, "a.png", 8000, 8000, 64000000,
                                           8000, 1000000, limits)),
            "ok");
}

TEST(Decoding, TakesTheHeaderAndLeavesNoPixels) {
  FakeReader reader;
  reader.layout = PixelLayout::kGrey16;
  reader.rowBytes = 4;
  Image image;
  image.pixels = {9, 9};
  takeHeader(reader, image);
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 3);
  EXPECT_EQ(image.layout, PixelLayout::kGrey16);
  EXPECT_EQ(image.rowBytes, 4);
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_EQ(image.pixels.capacity(), 0u);
}

}  // namespace
