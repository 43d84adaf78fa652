#pragma once

// JPEG files written marker by marker for tests of what a JPEG file may claim: a quantisation
// table, a frame header of any size, and one scan of a few bytes of entropy data, arithmetic-coded
// so that no Huffman table is needed. An arithmetic decoder that meets the end of its data reads
// zeros until the picture is whole, so a hundred bytes decode to a flat picture of any size.
// Header-only.

#include <cstddef>
#include <cstdint>
#include <string>

// Start-of-frame markers of the arithmetic-coded processes.
constexpr uint8_t kArithmeticSequential = 0xC9;   // SOF9
constexpr uint8_t kArithmeticProgressive = 0xCA;  // SOF10

struct JpegClaim {
  uint8_t frame = kArithmeticProgressive;
  uint16_t width = 0;
  uint16_t height = 0;
  int components = 1;  // 1 grey, 3 colour (each sampled at full size)
  size_t size = 0;     // padded with a comment to this many bytes, when it is more than needed
};

inline std::string jpegSegment(uint8_t marker, const std::string& body) {
  const size_t length = body.size() + 2;
  return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                     static_cast<char>(length & 0xFF)} +
         body;
}

// SOI, DQT, SOF, a comment when padding is asked for, SOS, four bytes of data, EOI. A progressive
// file has the one scan of the DC coefficients of every component, a sequential one the whole
// spectrum.
inline std::string claimingJpeg(const JpegClaim& claim) {
  std::string frame = {8,
                       static_cast<char>(claim.height >> 8),
                       static_cast<char>(claim.height & 0xFF),
                       static_cast<char>(claim.width >> 8),
                       static_cast<char>(claim.width & 0xFF),
                       static_cast<char>(claim.components)};
  std::string scan = {static_cast<char>(claim.components)};
  for (int c = 1; c <= claim.components; ++c) {
    frame += {static_cast<char>(c), 0x11, 0};  // 1 x 1 sampling, quantisation table 0
    scan += {static_cast<char>(c), 0};         // conditioning tables 0
  }
  const bool progressive = claim.frame == kArithmeticProgressive;
  scan += {0, static_cast<char>(progressive ? 0 : 63), 0};  // spectral selection, approximation
  const std::string head = "\xFF\xD8" +
                           jpegSegment(0xDB, std::string(1, '\0') + std::string(64, 1)) +
                           jpegSegment(claim.frame, frame);
  const std::string tail = jpegSegment(0xDA, scan) + std::string(4, '\0') + "\xFF\xD9";
  const size_t bare = head.size() + tail.size();
  // A comment segment takes 4 bytes of its own.
  const std::string comment =
      claim.size >= bare + 4 ? jpegSegment(0xFE, std::string(claim.size - bare - 4, 'x')) : "";
  return head + comment + tail;
}
