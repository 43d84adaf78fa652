#pragma once

#include <cstdint>
#include <string>

// The picture where it is seen: lengths, the resolution, and the strip width and depth that
// follow from them.
//
// The eyes, E apart, look at the picture from the viewing distance D. The flat background (depth
// 0) is seen on the far plane, as far behind the picture as the eyes are in front of it, that is
// 2D from the eyes. A point at distance Z from the eyes is drawn twice, E (Z - D) / Z apart: on
// the far plane E / 2, which is the strip width. A surface t in front of the far plane (Z = 2D -
// t) is drawn E (D - t) / (2D - t) apart; the depth option gives that distance as a share u of
// the strip width less: 1 - u = 2 (D - t) / (2D - t), so u = t / (2D - t), and with f = t / D,
// u = f / (2 - f) and f = 2u / (1 + u). The picture's size on the screen or paper cancels out of
// u: only the strip width needs the resolution.

// Lengths are held in micrometres, resolutions in thousandths of a dot per inch.
constexpr int64_t kMicrometresPerInch = 25400;
constexpr int32_t kDefaultEyeSeparation = 63000;     // 63 mm
constexpr int32_t kDefaultViewingDistance = 600000;  // 60 cm
constexpr int32_t kLongestLength = 10000000;         // 10 m
constexpr int32_t kHighestResolution = 100000000;    // 100000 dpi

// A length: a decimal number followed by mm, cm or in ("63mm", "6.3cm", "2.5in"), more than 0
// and at most 10 m, in micrometres rounded to the nearest. Returns false for any other text.
bool parseLength(const std::string& text, int32_t& micrometres);

// A resolution in dots per inch ("96", "299.7"), more than 0 and at most 100000, in thousandths.
// Returns false for any other text.
bool parseResolution(const std::string& text, int32_t& milliDpi);

// How a depth was written.
enum class DepthForm {
  kPercent,   // a whole number, with or without '%': per cent of the strip width
  kLength,    // a length: the nearest surface's distance in front of the far plane
  kFraction,  // a decimal fraction below 1 ("0.3"): the same distance over the viewing distance
  kNotADepth,
};

// Reads a depth: `value` is the percentage (any 32-bit number, not range-checked), the length in
// micrometres, or the fraction in millionths.
DepthForm parseDepth(const std::string& text, int32_t& value);

// The strip width in pixels, rounded to the nearest, of a picture shown at `milliDpi` to eyes
// `eyeSeparation` micrometres apart: half the eye separation.
// REQUIRES: both are more than 0 and within the limits above.
int64_t stripWidthForResolution(int32_t milliDpi, int32_t eyeSeparation);

// The depth percentage u for a surface `distance` in front of the far plane, seen from
// `viewingDistance` (any unit, the same for both): 100 t / (2D - t), rounded to the nearest.
// REQUIRES: 0 <= distance < viewingDistance.
int32_t depthPercentForDistance(int64_t distance, int64_t viewingDistance);

// The other way round: the distance in front of the far plane for a depth percentage, in
// millionths of the viewing distance: 2u / (1 + u), u = percent / 100, rounded to the nearest.
// REQUIRES: 0 <= percent <= 99.
int32_t distanceFractionForPercent(int32_t percent);
