/*
 * Checks the byte counts of the four pixel layouts and the row addressing of an image whose
 * fields, rowBytes included, are filled in by hand.
 */
#include "image/image.h"

#include <gtest/gtest.h>

namespace {

TEST(Image, BytesPerPixelAndGreyBytesOfEachLayout) {
  struct {
    PixelLayout layout;
    int32_t bytes;
    int32_t grey;
  } cases[] = {
      {PixelLayout::kBgr, 3, 0},
      {PixelLayout::kGrey8, 1, 1},
      {PixelLayout::kGrey16, 2, 2},
      {PixelLayout::kGrey24, 3, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bytesPerPixel(c.layout), c.bytes) << static_cast<int>(c.layout);
    EXPECT_EQ(greyBytes(c.layout), c.grey) << static_cast<int>(c.layout);
  }
}

TEST(Image, RowsLieRowBytesApartFromTheTop) {
  Image image;
  image.width = 2;
  image.height = 3;
  image.rowBytes = 6;
  // Each byte holds its own offset, so a value read shows where the pointer landed: row 2 starts
  // at 2 * 6 = 12, and the last byte of row 1 is 6 + 5 = 11.
  for (uint8_t i = 0; i < 18; ++i) image.pixels.push_back(i);
  EXPECT_EQ(imageRow(image, 0), image.pixels.data());
  EXPECT_EQ(imageRow(image, 2)[0], 12);
  EXPECT_EQ(imageRow(image, 1)[5], 11);
}

}  // namespace
