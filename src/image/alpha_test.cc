/*
 * Checks alpha blending against results worked out by hand, first on single 8-bit and 16-bit
 * values, then on whole rows. Both roles are tried, since the background is the only thing that
 * differs between them. The row tests compare just the front of each buffer, where the flattened
 * pixels end up; the bytes after it are leftovers of the wider input.
 */
#include "image/alpha.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Alpha, BlendsOverBlackForAHeightMapAndOverWhiteForAPattern) {
  struct Case {
    uint32_t value, alpha;
    uint8_t height, pattern;
  } cases[] = {
      {200, 255, 200, 200},  // opaque: the value itself
      {200, 0, 0, 255},      // transparent: the background
      {200, 128, 100, 227},  // (25600 + 127) / 255 = 100.9; (25600 + 255 * 127 + 127) / 255 = 227.9
      {255, 1, 1, 255},      // (255 + 127) / 255 = 1
      {0, 127, 0, 128},      // (0 + 255*128 + 127) / 255 = 128.5 -> 128
      {1, 128, 1, 128},      // (128 + 127) / 255 = 1; (128 + 255 * 127 + 127) / 255 = 128
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compositeByte(c.value, c.alpha, ImageRole::kHeight), c.height)
        << c.value << " " << c.alpha;
    EXPECT_EQ(compositeByte(c.value, c.alpha, ImageRole::kPattern), c.pattern)
        << c.value << " " << c.alpha;
  }
  // The largest sum the blend forms: 65535 * 65535 + 32767 = 4294868992, still below 2^32 =
  // 4294967296, so the 32-bit arithmetic does not wrap.
  EXPECT_EQ(compositeWord(65535, 65535, ImageRole::kHeight), 65535);
  EXPECT_EQ(compositeWord(65535, 65535, ImageRole::kPattern), 65535);
  EXPECT_EQ(compositeWord(40000, 0, ImageRole::kPattern), 65535);
  EXPECT_EQ(compositeWord(40000, 32768, ImageRole::kHeight), 20000);  // 20000.3
  // (65535 * 1 + 32767) / 65535 is just under 1.5 and is cut to 1.
  EXPECT_EQ(compositeWord(65535, 1, ImageRole::kHeight), 1);
}

TEST(Alpha, FlattensRowsInPlace) {
  // An opaque pixel, a transparent one and white at alpha 51, which over black gives (255 * 51 +
  // 127) / 255 = 51.
  std::vector<uint8_t> bgra = {10, 20, 30, 255, 10, 20, 30, 0, 255, 255, 255, 51};
  compositeBgraRow(bgra.data(), 3, ImageRole::kHeight);
  EXPECT_EQ(std::vector<uint8_t>(bgra.begin(), bgra.begin() + 9),
            (std::vector<uint8_t>{10, 20, 30, 0, 0, 0, 51, 51, 51}));
  // The second pixel has alpha 0, so its colour must vanish into the white background.
  bgra = {10, 20, 30, 255, 10, 20, 30, 0};
  compositeBgraRow(bgra.data(), 2, ImageRole::kPattern);
  EXPECT_EQ(std::vector<uint8_t>(bgra.begin(), bgra.begin() + 6),
            (std::vector<uint8_t>{10, 20, 30, 255, 255, 255}));

  // The same three cases with two bytes a pixel: 100 is kept, 100 at alpha 0 turns black, and 255
  // at alpha 51 gives 51.
  std::vector<uint8_t> greyAlpha = {100, 255, 100, 0, 255, 51};
  compositeGreyAlphaRow(greyAlpha.data(), 3, ImageRole::kHeight);
  EXPECT_EQ(std::vector<uint8_t>(greyAlpha.begin(), greyAlpha.begin() + 3),
            (std::vector<uint8_t>{100, 0, 51}));

  // 0x1234 opaque, 0xFFFF transparent over white, 0x8000 at alpha 0x8000 over black.
  std::vector<uint8_t> greyAlpha16 = {0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0x00, 0x00, 0x00, 0x80, 0x00, 0x80};
  compositeGreyAlpha16Row(greyAlpha16.data(), 3, ImageRole::kHeight);
  // (32768 * 32768 + 32767) / 65535 = 16384.75 -> 16384 = 0x4000
  EXPECT_EQ(std::vector<uint8_t>(greyAlpha16.begin(), greyAlpha16.begin() + 6),
            (std::vector<uint8_t>{0x34, 0x12, 0x00, 0x00, 0x00, 0x40}));
}

}  // namespace
