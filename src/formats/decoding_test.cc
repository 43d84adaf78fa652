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
    EXPECT_EQ(statusText(readAllRows(reader, image, readFakeRow, finishFake)), c.status);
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

TEST(Decoding, APictureWhoseMemoryCantBeHadIsRefusedForMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer ends the process on a request this large";
#else
  FakeReader reader;
  reader.width = reader.rowBytes = 1 << 30;
  reader.height = 1 << 30;  // 2^60 bytes
  Image image;
  EXPECT_EQ(statusText(readAllRows(reader, image, readFakeRow, finishFake)),
            "no memory: not enough memory to read image.");
  EXPECT_TRUE(image.pixels.empty());
#endif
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
