// libFuzzer target for run-length TGA files: the first bytes of the input choose a header (type
// 9, 10 or 11, a depth that type allows, a small size, the row order, a colour map for type 9), the
// rest are the packets. So the fuzzer spends its time in the packet stream rather than in headers
// the reader refuses at once. The whole file is read as a height image and as a pattern image.

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/tga/tga_reader.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int kind = data[0] % 8;
  // type 9: 8 or 16-bit indexes; type 10: 24 or 32 bits; type 11: 8, 16 or 24 bits.
  static const uint8_t kTypes[8] = {9, 9, 10, 10, 11, 11, 11, 10};
  static const uint8_t kDepths[8] = {8, 16, 24, 32, 8, 16, 24, 32};
  const uint8_t type = kTypes[kind];
  const uint8_t depth = kDepths[kind];
  const uint16_t width = static_cast<uint16_t>(1 + data[1] % 200);
  const uint16_t height = static_cast<uint16_t>(1 + data[2] % 64);
  const uint8_t descriptor = data[3];  // row order and alpha bits, as the input says
  const uint16_t entries = type == 9 ? 16 : 0;
  std::string file = {0,
                      static_cast<char>(entries != 0),
                      static_cast<char>(type),
                      0,
                      0,
                      static_cast<char>(entries),
                      0,
                      static_cast<char>(entries != 0 ? 24 : 0),
                      0,
                      0,
                      0,
                      0,
                      static_cast<char>(width & 0xFF),
                      static_cast<char>(width >> 8),
                      static_cast<char>(height & 0xFF),
                      static_cast<char>(height >> 8),
                      static_cast<char>(depth),
                      static_cast<char>(descriptor)};
  for (int i = 0; i < entries * 3; ++i) file.push_back(static_cast<char>(i * 5));
  file.append(reinterpret_cast<const char*>(data + 4), size - 4);

  for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
    Image image;
    const Status status =
        readTgaBytes(image, reinterpret_cast<const uint8_t*>(file.data()), file.size(), role);
    if (!status.ok()) {
      check(image.pixels.empty() && !status.message().empty());
      continue;
    }
    checkAcceptedImage(image, role);
    check(image.width == width && image.height == height);
    // Only a grey height image keeps its grey as stored.
    check((image.layout != PixelLayout::kBgr) == (role == ImageRole::kHeight && type == 11));
  }
  return 0;
}
