/*
 * Checks overlayImage on a hand-made picture, byte for byte.
 */
#include "reveal/overlay.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Overlay, PictureMinusItselfOneStripAlong) {
  // Two rows of five pixels, strip 2: pixels 0 and 1 look right, the rest left.
  Image picture;
  picture.width = 5;
  picture.height = 2;
  picture.rowBytes = 15;
  picture.pixels = {
      10, 20, 30, 0, 0, 0, 10, 20, 30, 255, 255, 255, 40, 20, 0,
      0,  0,  0,  1, 2, 3, 0,  0,  0,  1,   2,   3,   0,  0,  0,
  };
  const Image overlay = overlayImage(picture, 2);
  EXPECT_EQ(overlay.width, 5);
  EXPECT_EQ(overlay.height, 2);
  EXPECT_EQ(overlay.layout, PixelLayout::kBgr);
  // Top row, pixel 4: 40 20 0 against pixel 2's 10 20 30 gives 30 0 30, so the sign is dropped.
  // The second row repeats every two pixels and cancels to black.
  EXPECT_EQ(overlay.pixels, (std::vector<uint8_t>{
                                0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 30, 0, 30,
                                0, 0, 0, 0,   0,   0,   0, 0, 0, 0,   0,   0,   0,  0, 0,
                            }));
}

}  // namespace
