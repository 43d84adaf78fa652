#pragma once

// What every reader fuzz target checks of a picture that a reader accepted.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/decoding.h"
#include "image/image.h"

// Ends the run as a finding when `condition` is false.
inline void check(bool condition) {
  if (!condition) std::abort();
}

// An accepted picture is 1 to 65535 pixels each way, its rows are as wide as its layout says, its
// buffer holds every row, and a pattern image is always colour.
inline void checkAcceptedImage(const Image& image, ImageRole role) {
  check(image.width > 0 && image.height > 0 && image.width <= kMaxImageDimension &&
        image.height <= kMaxImageDimension);
  check(role == ImageRole::kHeight || image.layout == PixelLayout::kBgr);
  check(image.rowBytes == image.width * bytesPerPixel(image.layout));
  check(image.pixels.size() ==
        static_cast<size_t>(image.rowBytes) * static_cast<size_t>(image.height));
  std::vector<uint8_t> row(static_cast<size_t>(image.rowBytes));
  for (int32_t r = 0; r < image.height; ++r)
    std::memcpy(row.data(), imageRow(image, r), row.size());
}

// The body of a library decoder's target (readPngImage, readJpegImage): the input read as a height
// image and as a pattern image, within the program's own limits: what keeps each try small is the
// file's budget (fileMemoryBudget), and a picture that breaks it breaks fuzz/run's memory limits
// too. A refusal must say why; an accepted picture must pass checkAcceptedImage.
template <typename Decode>
int fuzzDecoder(const uint8_t* data, size_t size, Decode decode) {
  if (size == 0) return 0;
  const DecodeLimits limits;
  for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    Image image;
    const Status status = decode(image, file, role, "fuzz", limits);
    std::fclose(file);
    if (!status.ok()) {
      check(image.pixels.empty());
      check(!status.message().empty());
      continue;
    }
    checkAcceptedImage(image, role);
  }
  return 0;
}
