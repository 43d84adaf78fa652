#pragma once

// PNG files built chunk by chunk for tests of the PNG reader: broken on purpose, one field at a
// time. The pixel data is compressed with zlib here, not with the program's writer. Header-only.

#include <zlib.h>

#include <cstdint>
#include <string>

inline std::string bigEndian32(uint32_t value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  return out;
}

inline const std::string& pngSignature() {
  static const std::string signature("\x89PNG\r\n\x1a\n", 8);
  return signature;
}

// Length, type, body and the CRC of type and body.
inline std::string pngChunk(const std::string& type, const std::string& body) {
  const std::string typed = type + body;
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  return bigEndian32(static_cast<uint32_t>(body.size())) + typed +
         bigEndian32(static_cast<uint32_t>(crc));
}

inline std::string ihdrChunk(uint32_t width, uint32_t height, int bitDepth, int colourType,
                             int interlace = 0) {
  std::string body = bigEndian32(width) + bigEndian32(height);
  body.push_back(static_cast<char>(bitDepth));
  body.push_back(static_cast<char>(colourType));
  body.push_back(0);  // compression
  body.push_back(0);  // filter method
  body.push_back(static_cast<char>(interlace));
  return pngChunk("IHDR", body);
}

// An IDAT chunk of `rows`: the unfiltered rows, each already with its filter byte in front.
inline std::string idatChunk(const std::string& rows) {
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string compressed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
            reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()), 9);
  compressed.resize(size);
  return pngChunk("IDAT", compressed);
}

inline std::string iendChunk() { return pngChunk("IEND", ""); }
