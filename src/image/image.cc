/*
 * Maps pixel layouts to byte counts and roles to their names in messages; the return after each
 * switch serves the cases that break out of it.
 */
#include "image/image.h"

int32_t bytesPerPixel(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::kGrey8:
      return 1;
    case PixelLayout::kGrey16:
      return 2;
    case PixelLayout::kGrey24:
    case PixelLayout::kBgr:
      break;
  }
  return 3;
}

int32_t greyBytes(PixelLayout layout) {
  // kGrey24 and kBgr both take 3 bytes, so colour has to be recognised by the layout, not by its
  // size.
  return layout == PixelLayout::kBgr ? 0 : bytesPerPixel(layout);
}

const char* roleName(ImageRole role) {
  switch (role) {
    case ImageRole::kHeight:
      return "height (elevation) image";
    case ImageRole::kStereogram:
      return "stereogram";
    case ImageRole::kPattern:
      break;
  }
  return "pattern image";
}
