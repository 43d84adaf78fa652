#pragma once

#include <cstdint>

// How the float samples of a depth map (float TIFF, OpenEXR, PFM) become the heights of a 16-bit
// grey height map. A float map has no fixed range, so its rows are read twice: once to find the
// range of the values that are heights, then again to map that range onto 1 .. 65535, the nearest
// value to 65535. Whatever is not a height becomes 0, "no height", as in a 16-bit grey map. From
// there on a float map is a 16-bit grey map like any other.

// How the values of a float map are meant.
struct FloatDepthOptions {
  bool distance = false;  // a value is a distance from the camera (smaller is nearer), not a height
  bool hasFar = false;    // values beyond `far` are no height
  double far = 0.0;       // as a distance: greater values are no height; as a height: smaller ones
};

// The range of heights of a float map, found over its rows, and the mapping of its values onto
// 16-bit grey. A value is a height when it is finite and not beyond the far value. The mapping
// is linear: the farthest height found becomes 1, the nearest 65535, rounded to the nearest step.
// A constant map (one height value, with or without pixels of no height) becomes 65535 wherever
// it has a height. The per-pixel work is floating point, as the samples are.
class FloatHeights {
 public:
  explicit FloatHeights(const FloatDepthOptions& options = {}) : options_(options) {}

  // The first pass: takes the heights of one row into the range.
  void scanRow(const float* row, int32_t width);

  // The second pass, once every row was scanned: one row as 16-bit grey, low byte first, into
  // `grey` (2 * width bytes).
  void toGrey16(const float* row, int32_t width, uint8_t* grey) const;

  // Whether `value` is a height, not "no height".
  bool isHeight(float value) const;

 private:
  FloatDepthOptions options_;
  double low_ = 0.0;   // the smallest height found
  double high_ = 0.0;  // the largest height found
  bool found_ = false;
};
