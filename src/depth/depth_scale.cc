#include "depth/depth_scale.h"

void scaleDepthRange(TgaImage& heightImage, uint8_t*, int32_t, const RunSettings&) {
  heightImage.depthScale = 1;
  heightImage.depthOffset = 0;
}
