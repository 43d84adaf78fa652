#pragma once

#include <cstdint>

// What the geometry of the rows depends on, as decided before the rows: the pattern width final
// (after the stripe conversion and the pattern image's adjustment), and the focus points as they
// are to be drawn (a band above a picture cut to its height image has no strip to focus on, so
// /FocP:1 comes with /CutOff only as /FocP:2).
struct RowPlanOptions {
  int32_t patternWidth = 68;      // strip width in output pixels, before oversampling
  int32_t patternPos = 2;         // strip at 1 left, 2 centre, 3 right of the picture area
  bool virtualIncrease = false;   // rows built at twice the width and averaged back (/VInc)
  bool doubleRes = false;         // output doubled both ways (/Double)
  bool cutOff = false;            // the strip left out of the written rows (/CutOff)
  int32_t focusPoints = 1;        // 0 none, 1 a band above the picture, 2 in the picture
  bool fillRow = false;           // a second pattern row fills unlinked pixels (/NoRD)
  bool imagePattern = false;      // pattern type 0: the fill row is a pattern-image row
  int32_t patternImageWidth = 0;  // pixels of the pattern image (type 0)
};

// The geometry of every row of a run. Sizes that the checks compare with the file's limits are in
// 64 bits; the 32-bit fields are exact for every plan whose uncut row fits a file (65535 pixels),
// which checkPatternGeometry makes sure of before any row is built, and clamped, never
// overflowed, for the rest.
struct RowPlan {
  int32_t oversampleFactor = 1;  // (VInc ? 2 : 1) x rowCopies: 1, 2 or 4
  int32_t rowCopies = 1;         // every row is written twice under /Double
  bool averageBack = false;      // /VInc: built rows are averaged back to output width
  int32_t patternWidth = 0;      // pixels of the strip as the pattern makes it, before widening
  int32_t stripWidth = 0;        // S: pixels of the strip after widening, patternWidth x factor
  int32_t depthCount = 0;        // N: depth values of a row, heightWidth x factor
  int32_t stripStart = 0;        // O: first pixel of the strip in lineBuffer (0, N / 2, N)
  int32_t cutOffStart = 0;       // first pixel of lineBuffer that is written
  int64_t outWidth = 0;          // pixels of an output row
  int64_t outHeight = 0;         // output rows, the focus band's included
  int64_t uncutWidth = 0;        // pixels of an output row with the strip, even under /CutOff
  bool bandAbove = false;        // the focus band is written above the picture (/FocP:1)
  bool discsInPicture = false;   // the focus discs mark the first picture rows (/FocP:2)
  int32_t bandRows = 0;          // rows of the focus band, heightHeight / 30
  int32_t discSpacing = 0;       // output pixels between the focus discs' centres
  int32_t discLeft = 0;          // the left focus disc's centre, a pixel of lineBuffer
  int32_t fillWidth = 0;         // pixels of fillRow, 0 without one
  int64_t depthRowBytes = 0;     // bytes of depthRow
  int64_t lineBufferBytes = 0;   // bytes of lineBuffer
  int64_t fillRowBytes = 0;      // bytes of fillRow, 0 without one

  bool operator==(const RowPlan&) const = default;
};

// Each row is written twice under /Double.
int32_t rowCopies(const RowPlanOptions& options);

// Horizontal oversampling: 1, 2 or 4.
int32_t oversampleFactor(const RowPlanOptions& options);

// The geometry for a height image of heightWidth x heightHeight pixels.
RowPlan planRows(const RowPlanOptions& options, int32_t heightWidth, int32_t heightHeight);
