#pragma once

// A TIFF file built byte for byte for tests: one directory, grey of 8 bits in one strip.
// Header-only.

#include <cstdint>
#include <string>

// A little-endian grey TIFF of width x height pixels whose one strip holds `strip`, compressed
// with `compression` (1: none) as its tag says; the strip follows the directory.
inline std::string tinyTiff(uint32_t width, uint32_t height, int compression,
                            const std::string& strip) {
  constexpr uint32_t kEntries = 9;
  constexpr uint32_t kStripOffset = 8 + 2 + 12 * kEntries + 4;
  std::string file("II*\0\x08\0\0\0", 8);
  const auto put = [&file](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  put(kEntries, 2);
  const auto entry = [&put](uint32_t tag, uint32_t type, uint32_t value) {
    put(tag, 2);
    put(type, 2);
    put(1, 4);
    put(value, 4);
  };
  entry(256, 4, width);
  entry(257, 4, height);
  entry(258, 3, 8);  // bits per sample
  entry(259, 3, static_cast<uint32_t>(compression));
  entry(262, 3, 1);  // min-is-black
  entry(273, 4, kStripOffset);
  entry(277, 3, 1);       // samples per pixel
  entry(278, 4, height);  // rows per strip
  entry(279, 4, static_cast<uint32_t>(strip.size()));
  put(0, 4);  // no next directory
  return file + strip;
}
