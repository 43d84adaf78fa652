#include "engine/row_loop.h"

#include "depth/depth_row.h"
#include "engine/focus_points.h"
#include "engine/link_row.h"
#include "engine/oversampling.h"
#include "patterns/pattern_row.h"
#include "formats/output_image.h"

namespace {

constexpr int kEscape = 27;
constexpr int kBackspace = 8;
constexpr int32_t kHalfCells = 134;  // the bar's 67 character cells
constexpr int32_t kRowsPerCheck = 8;

// The first pixel of lineBuffer at which the pattern strip is laid: the left end, the middle of
// the picture area, or its right end. Positions other than 2 and 3 take the left end.
int32_t stripStartOf(int32_t patternPos, int32_t heightWidth, int32_t factor) {
  switch (patternPos) {
    case 2:
      return (heightWidth / 2) * factor;
    case 3:
      return heightWidth * factor;
    default:
      return 0;
  }
}

}  // namespace

int updateProgress(int32_t row, int32_t total, int32_t& barCells, KeyInput& keys,
                   std::FILE* console) {
  // row * 134 / total rounded to the nearest half cell, halves upward.
  const auto halfCells = static_cast<int32_t>(row * static_cast<double>(kHalfCells) / total + 0.5);
  if (barCells > 0) {
    std::fputc(kBackspace, console);
    --barCells;
  }
  for (int32_t cell = barCells; cell < halfCells / 2; ++cell) std::fputc('#', console);
  barCells = (halfCells + 1) / 2;
  if (halfCells % 2 == 1) std::fputc('|', console);
  return keys.pollKey() == kEscape ? 1 : 0;
}

int32_t runRowLoop(RunState& state, KeyInput& keys) { return runRowLoop(state, keys, stdout); }

int32_t runRowLoop(RunState& state, KeyInput& keys, std::FILE* console) {
  const RunSettings& settings = state.settings;
  const int32_t heightWidth = state.heightImage.width;
  const int32_t heightHeight = state.heightImage.height;
  const int32_t factor = oversampleFactor(settings);
  const int32_t stripWidth = settings.patternWidth * factor;
  const int32_t depthCount = heightWidth * factor;
  const int32_t discSpacing = (settings.doubleRes + 1) * settings.patternWidth;

  std::fputs("Calculating, please wait - press ESC to abbort...\n", console);
  const int32_t bandRows = heightHeight / 30;
  if (settings.focusPoints == 1 && drawFocusBand(state, discSpacing, bandRows) != 0) {
    return kRowLoopWriteFailed;
  }
  const int32_t stripStart = stripStartOf(settings.patternPos, heightWidth, factor);
  std::fputs("0% ]................:................:................:................[ 100%\r0% ]",
             console);

  PatternSource source;
  source.patternType = settings.patternType;
  source.density = settings.density;
  source.image.patternWidth = settings.patternWidth;
  source.image.stretchX = settings.stretchX == 1;
  source.image.stretchY = settings.stretchY == 1;
  source.image.stretchRatio = settings.stretchRatio == 1;
  source.patternImage = &state.patternImage;
  source.ramps = state.colourRamps;
  source.pictureRows = heightHeight;
  // The generators set their state up at row 0.
  PatternRowState patternState;
  int32_t barCells = 0;
  uint8_t* const strip = state.lineBuffer.data() + 3 * static_cast<size_t>(stripStart);
  PatternRows patternRows;
  patternRows.strip = strip;
  patternRows.stripWidth = settings.patternWidth;
  if (settings.noRandomDots == 1) {
    patternRows.fillRow = state.fillRow.data();
    patternRows.fillWidth = state.fillWidth;
  }
  int16_t* const depthRow = state.depthRow.data();
  uint8_t* const window = state.lineBuffer.data() + 3 * static_cast<size_t>(cutOffStart(settings));
  for (int32_t row = 0; row < heightHeight; ++row) {
    makePatternRow(source, patternRows, patternState, row, state.random);
    replicateStrip(strip, settings.patternWidth, factor);
    convertDepthRow(state.depthMapping, imageRow(state.heightImage, row), heightWidth, depthRow);
    replicateDepths(depthRow, heightWidth, factor);
    linkRow(state, stripStart, stripWidth, depthCount);
    if (settings.virtualIncrease == 1) averagePairs(state);
    if (settings.focusPoints == 2 && row <= bandRows) {
      drawFocusDiscs(state, discSpacing, bandRows, row);
    }
    if (writeOutputRow(state.outputImage, window, rowCopies(settings)) != 0) {
      return kRowLoopWriteFailed;
    }
    if (row % kRowsPerCheck == 0 &&
        updateProgress(row, heightHeight, barCells, keys, console) == 1) {
      std::fputc('\n', console);
      return row;
    }
  }
  // Completes the bar. The key it polls is taken and dropped: the picture is done anyway.
  updateProgress(heightHeight, heightHeight, barCells, keys, console);
  return kRowLoopFinished;
}
