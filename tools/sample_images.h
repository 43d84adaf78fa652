#pragma once

// The bundled sample pictures: height maps (8-bit and 16-bit grey) and a colour pattern image,
// made from integer arithmetic and a fixed seed so that every build writes the same bytes.
// Used by make_samples, by the benchmark (at a large size) and by the end-to-end tests.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace samples {

// An uncompressed TGA file, top row first. imageType 2 (true colour, 3 bytes blue-green-red per
// pixel) or 3 (grey, 1 or 2 bytes per pixel, 16-bit values low byte first).
inline std::string tgaFile(int imageType, int width, int height, int bytesPerPixel,
                           const std::vector<uint8_t>& pixels) {
  std::string file(18, '\0');
  file[2] = static_cast<char>(imageType);
  file[12] = static_cast<char>(width & 0xFF);
  file[13] = static_cast<char>((width >> 8) & 0xFF);
  file[14] = static_cast<char>(height & 0xFF);
  file[15] = static_cast<char>((height >> 8) & 0xFF);
  file[16] = static_cast<char>(bytesPerPixel * 8);
  file[17] = 0x20;  // top row first
  file.append(pixels.begin(), pixels.end());
  return file;
}

inline std::string grey8Tga(int width, int height, const std::vector<uint8_t>& values) {
  return tgaFile(3, width, height, 1, values);
}

inline std::string grey16Tga(int width, int height, const std::vector<uint16_t>& values) {
  std::vector<uint8_t> bytes;
  bytes.reserve(values.size() * 2);
  for (uint16_t v : values) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  return tgaFile(3, width, height, 2, bytes);
}

// A dome on a flat background: the height falls from 255 at the centre to 0 at the rim.
inline std::vector<uint8_t> sphereHeights(int width, int height) {
  std::vector<uint8_t> values(static_cast<size_t>(width) * height, 0);
  const double cx = (width - 1) / 2.0;
  const double cy = (height - 1) / 2.0;
  const double radius = 0.42 * (width < height ? width : height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = (x - cx) / radius;
      const double dy = (y - cy) / radius;
      const double q = 1.0 - dx * dx - dy * dy;
      if (q > 0)
        values[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(255.0 * std::sqrt(q));
    }
  }
  return values;
}

// Three boxes stacked like a wedding cake, at heights 85, 170 and 255, on a background of 0.
inline std::vector<uint8_t> boxesHeights(int width, int height) {
  std::vector<uint8_t> values(static_cast<size_t>(width) * height, 0);
  for (int level = 1; level <= 3; ++level) {
    // Each level is set in from the one below by a seventh of the picture on every side.
    const int marginX = width * (2 * level - 1) / 14;
    const int marginY = height * (2 * level - 1) / 14;
    for (int y = marginY; y < height - marginY; ++y) {
      for (int x = marginX; x < width - marginX; ++x) {
        values[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(85 * level);
      }
    }
  }
  return values;
}

// A ring (a torus seen from above) in 16-bit grey. The background is 0, which in 16-bit height
// maps means "no height", so the ring floats in front of it.
inline std::vector<uint16_t> ringHeights(int width, int height) {
  std::vector<uint16_t> values(static_cast<size_t>(width) * height, 0);
  const double cx = (width - 1) / 2.0;
  const double cy = (height - 1) / 2.0;
  const double size = (width < height ? width : height);
  const double ringRadius = 0.30 * size;
  const double tubeRadius = 0.12 * size;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
      const double t = (d - ringRadius) / tubeRadius;
      const double q = 1.0 - t * t;
      if (q > 0)
        values[static_cast<size_t>(y) * width + x] =
            static_cast<uint16_t>(20000.0 + 45535.0 * std::sqrt(q));
    }
  }
  return values;
}

// A large scene for timing: a dome over a stepped base, in 8-bit grey.
inline std::vector<uint8_t> sceneHeights(int width, int height) {
  std::vector<uint8_t> values = boxesHeights(width, height);
  const std::vector<uint8_t> dome = sphereHeights(width, height);
  for (size_t i = 0; i < values.size(); ++i) {
    const int blended = values[i] / 2 + dome[i] / 2;
    values[i] = static_cast<uint8_t>(blended > values[i] ? blended : values[i]);
  }
  return values;
}

// 0..255..0 over one period.
inline int triangleWave(int position, int period) {
  const int p = ((position % period) + period) % period;
  const int half = period / 2;
  return (p < half ? p : period - p) * 255 / half;
}

// A colourful tileable pattern image (true colour): crossing diagonal waves in red and blue,
// green rings, and a sprinkle of dots from a fixed-seed generator.
inline std::vector<uint8_t> patternPixels(int width, int height) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 3);
  uint32_t state = 20240601u;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int red = triangleWave(x + y, 32);
      int blue = triangleWave(x - y + 7, 24);
      const int dx = x % 32 - 16;
      const int dy = y % 32 - 16;
      int green = triangleWave(dx * dx + dy * dy, 96);
      state = state * 1103515245u + 12345u;
      if ((state >> 16) % 17 == 0) red = green = blue = ((state >> 24) & 1) ? 255 : 0;
      const size_t at = (static_cast<size_t>(y) * width + x) * 3;
      bytes[at] = static_cast<uint8_t>(blue);
      bytes[at + 1] = static_cast<uint8_t>(green);
      bytes[at + 2] = static_cast<uint8_t>(red);
    }
  }
  return bytes;
}

// The bundled samples' sizes: small, so that runs under the sanitizers stay quick.
constexpr int kSampleWidth = 320;
constexpr int kSampleHeight = 240;
constexpr int kPatternSize = 128;

struct SampleFile {
  std::string name;   // file name, e.g. "sphere.tga"
  std::string bytes;  // the whole TGA file
  std::string about;  // one line for the listing
};

inline std::vector<SampleFile> bundledSamples() {
  const int w = kSampleWidth;
  const int h = kSampleHeight;
  return {
      {"sphere.tga", grey8Tga(w, h, sphereHeights(w, h)), "height map, 8-bit grey: a dome"},
      {"boxes.tga", grey8Tga(w, h, boxesHeights(w, h)),
       "height map, 8-bit grey: three stacked boxes"},
      {"ring16.tga", grey16Tga(w, h, ringHeights(w, h)), "height map, 16-bit grey: a ring"},
      {"pattern.tga",
       tgaFile(2, kPatternSize, kPatternSize, 3, patternPixels(kPatternSize, kPatternSize)),
       "pattern image, 24-bit true colour"},
  };
}

}  // namespace samples
