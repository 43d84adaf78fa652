#include "engine/row_loop.h"

#include "depth/depth_row.h"
#include "engine/focus_points.h"
#include "engine/link_row.h"
#include "engine/oversampling.h"
#include "patterns/pattern_row.h"

namespace {

constexpr int kBackspace = 8;
constexpr int32_t kHalfCells = 134;  // the bar's 67 character cells
constexpr int32_t kRowsPerCheck = 8;

}  // namespace

bool updateProgress(int32_t row, int32_t total, int32_t& barCells, KeyInput& keys,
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
  return keys.pollKey() == kEscapeKey;
}

int32_t runRowLoop(const RowLoopParts& parts, KeyInput& keys, std::FILE* console) {
  const RowPlan& plan = parts.plan;
  const Image& heightImage = parts.heightImage;
  const int32_t heightWidth = heightImage.width;
  const int32_t heightHeight = heightImage.height;

  std::fputs("Calculating, please wait - press ESC to abbort...\n", console);
  if (plan.bandAbove && drawFocusBand(plan, parts.lineBuffer, parts.outputImage) != 0) {
    return kRowLoopWriteFailed;
  }
  std::fputs("0% ]................:................:................:................[ 100%\r0% ]",
             console);

  // The generators set their state up at row 0.
  PatternRowState patternState;
  uint8_t* const strip = parts.lineBuffer.data() + 3 * static_cast<size_t>(plan.stripStart);
  const int32_t patternWidth = plan.patternWidth;
  const PatternRows patternRows{
      strip, patternWidth, parts.fillRow.empty() ? nullptr : parts.fillRow.data(), plan.fillWidth};
  const LinkRows linkRows{parts.lineBuffer.data(), parts.depthRow.data(), parts.fillRow.data()};
  DepthValue* const depthRow = parts.depthRow.data();
  uint8_t* const window = parts.lineBuffer.data() + 3 * static_cast<size_t>(plan.cutOffStart);
  int32_t barCells = 0;
  for (int32_t row = 0; row < heightHeight; ++row) {
    makePatternRow(parts.pattern, patternRows, patternState, row, parts.random);
    replicateStrip(strip, patternWidth, plan.oversampleFactor);
    convertDepthRow(parts.depthMapping, imageRow(heightImage, row), heightWidth, depthRow);
    replicateDepths(depthRow, heightWidth, plan.oversampleFactor);
    linkRow(parts.link, linkRows, parts.random);
    if (plan.averageBack) averagePairs(plan, parts.lineBuffer);
    if (plan.discsInPicture && row <= plan.bandRows) drawFocusDiscs(plan, parts.lineBuffer, row);
    if (writeOutputRow(parts.outputImage, window, plan.rowCopies) != 0) return kRowLoopWriteFailed;
    if (row % kRowsPerCheck == 0 &&
        updateProgress(row, heightHeight, barCells, keys, console)) {
      std::fputc('\n', console);
      return row;
    }
  }
  // Completes the bar. The key it polls is taken and dropped: the picture is done anyway.
  updateProgress(heightHeight, heightHeight, barCells, keys, console);
  return kRowLoopFinished;
}
