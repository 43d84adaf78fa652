#include "depth/depth_row.h"

void convertDepthRow(const TgaImage& heightImage, int16_t* depthRow, int32_t, int32_t) {
  for (int32_t i = 0; i < heightImage.width; ++i) depthRow[i] = 0;
}
