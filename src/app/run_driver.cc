#include "app/run_driver.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "app/option_parser.h"
#include "app/option_slots.h"
#include "app/pattern_stretch.h"
#include "app/run_state.h"
#include "app/settings.h"
#include "app/settings_check.h"
#include "depth/depth_scale.h"
#include "engine/keyboard.h"
#include "engine/row_loop.h"
#include "formats/image_file.h"
#include "formats/output_image.h"
#include "support/random.h"

namespace {

// Resizes a working row to hold `bytes` bytes. Returns 0, or 1 when the memory is not there.
template <typename T>
int allocateRow(std::vector<T>& row, int64_t bytes) {
  const int64_t elements = (bytes + static_cast<int64_t>(sizeof(T)) - 1) /
                           static_cast<int64_t>(sizeof(T));
  if (bytes <= 0 || static_cast<uint64_t>(elements) > row.max_size()) return 1;
  try {
    row.assign(static_cast<size_t>(elements), T{});
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return 0;
}

template <typename T>
void freeRow(std::vector<T>& row) {
  std::vector<T>().swap(row);
}

// The main sequence after the banner; returns the exit status. Everything the run took lives in
// `state`, so every early return leaves the freeing to its owner.
int runMainSequence(RunState& state, const std::string& name, int argc, char** argv) {
  RunSettings& settings = state.settings;
  std::vector<std::string>& slots = state.optionSlots;

  const int parseStatus = parseOptions(slots, optionTable, argc, argv, stderr);
  if (usageRequested(parseStatus, slots)) {
    printUsage(stdout, stderr, name, settings, slots);
    return 1;
  }

  // Progress texts must show at once.
  std::fflush(stdout);
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  if (applyOptionSlots(settings, slots, stdout, stderr) != 0) return 1;
  if (settings.patternType < 1 || settings.patternType > 7) settings.patternType = 0;
  // Only the black-and-white patterns 1 and 2 can be written as grey.
  if (settings.patternType == 0 || settings.patternType > 2) settings.trueOut = 1;

  std::string& inputName = slots[kSlotInput];
  std::string& outputName = slots[kSlotOutput];
  std::string& patternName = slots[kSlotPatT];
  addDefaultExtension(inputName, ".TGA", 1);
  addDefaultExtension(outputName, ".TGA", 0);
  if (settings.patternType == 0) addDefaultExtension(patternName, ".TGA", 1);

  ColourRamps& ramps = state.colourRamps;
  decodeColour(settings.topFore, ramps.foreTop);
  decodeColour(settings.bottomFore, ramps.foreDelta);
  decodeColour(settings.topBack, ramps.backTop);
  decodeColour(settings.bottomBack, ramps.backDelta);
  for (size_t c = 0; c < 3; ++c) {
    ramps.foreDelta[c] = static_cast<int16_t>(ramps.foreDelta[c] - ramps.foreTop[c]);
    ramps.backDelta[c] = static_cast<int16_t>(ramps.backDelta[c] - ramps.backTop[c]);
  }

  if (checkOptionRanges(settings, stderr) != 0) return 1;

  if (settings.randomSeed == 0) {
    // The clock's seconds, kept to the 32 bits that the seed holds.
    settings.randomSeed = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
  }
  seedRandom(state.random, static_cast<uint32_t>(settings.randomSeed));

  Image& heightImage = state.heightImage;
  if (readImageFile(heightImage, inputName, ImageRole::kHeight) != 0) return 1;
  const int32_t heightWidth = heightImage.width;
  const int32_t heightHeight = heightImage.height;

  if (settings.widthInStripes == 1) {
    // The nearest whole pixel, halves going up. heightWidth * 10 stays far below 2^31.
    settings.patternWidth = (heightWidth * 10 / settings.patternWidth + 5) / 10;
  }

  const int64_t factor = oversampleFactor(settings);
  if (allocateRow(state.depthRow, int64_t{3} * (heightWidth + 1) * factor) != 0) {
    std::fprintf(stderr, "ERROR: Not enough memory. Use a smaller input image.\n");
    return 1;
  }

  if (settings.patternType != 0) {
    // Stretching is for pattern images only.
    clearImageStretching(settings);
  } else {
    if (readImageFile(state.patternImage, patternName, ImageRole::kPattern) != 0) return 1;
    decidePatternStretch(state);
  }

  if (checkPatternGeometry(settings, heightWidth, heightHeight, stderr) != 0) return 1;

  // The row at the oversampled width, and at least the window that the writer takes from it.
  int64_t outWidth = 0;
  int64_t outHeight = 0;
  outputGeometry(settings, heightWidth, heightHeight, outWidth, outHeight);
  const int64_t linePixels =
      std::max<int64_t>((int64_t{settings.patternWidth} + heightWidth + 1) * factor,
                        cutOffStart(settings) + outWidth);
  if (allocateRow(state.lineBuffer, 3 * linePixels) != 0) {
    std::fprintf(stderr, "ERROR: Not enough memory for pattern. Reduce pattern width.\n");
    return 1;
  }

  if (settings.noRandomDots == 1 || settings.patternType == 0) {
    state.fillWidth = settings.patternType == 0 ? state.patternImage.width
                                                : (settings.patternWidth * 5 + 2) / 4;
    if (allocateRow(state.fillRow, int64_t{3} * (state.fillWidth + 1) * factor) != 0) {
      std::fprintf(stderr, "ERROR: Not enough memory for pattern. Reduce pattern width.\n");
      return 1;
    }
  }

  if (settings.cutOff == 1 && settings.focusPoints == 1) {
    std::printf("WARNING: 'CutOff' option may not be used with 'FocP=1'. '/FocP=2' assumed.\n");
    settings.focusPoints = 2;
  }
  if (settings.hidden == 1) {
    if (settings.patternPos == 2) {
      std::printf(
          "WARNING: combining '/Hidden' and '/PPos=2' may cause funny results.\n"
          "         You should better use it with the '/PPos=1' option.\n");
    } else if (settings.patternPos == 3) {
      std::printf("WARNING: the '/Hidden' option has no effect with '/PPos=3'.\n");
    }
  }

  // Both fit in 16 bits: checkPatternGeometry refused anything larger.
  state.outWidth = static_cast<int32_t>(outWidth);
  state.outHeight = static_cast<int32_t>(outHeight);
  OutputImage& outputImage = state.outputImage;
  outputImage.trueColour = settings.trueOut == 1;
  outputImage.width = state.outWidth;
  outputImage.height = state.outHeight;
  if (createOutputImage(outputImage, outputName) != 0) return 1;

  DepthScaleOptions depthOptions;
  depthOptions.patternWidth = settings.patternWidth;
  depthOptions.patternUse = settings.patternUse;
  depthOptions.oversampleFactor = oversampleFactor(settings);
  depthOptions.stretchZ = settings.stretchZ == 1;
  depthOptions.invert = settings.invert == 1;
  state.depthMapping = scaleDepthRange(heightImage, depthOptions);

  int32_t loopResult = kRowLoopFinished;
  {
    // The terminal reads single keys only while the rows are made.
    ConsoleKeyInput keys;
    loopResult = runRowLoop(state, keys);
  }

  freeRow(state.depthRow);
  freeRow(state.lineBuffer);
  freeRow(state.fillRow);
  freeRow(heightImage.pixels);
  const int closeStatus = closeOutputImage(outputImage);
  freeRow(state.patternImage.pixels);

  // A failed write or close has printed its ERROR: the file is incomplete, so no success line.
  if (loopResult == kRowLoopWriteFailed || closeStatus != 0) return 1;
  if (loopResult == kRowLoopFinished) {
    std::printf("\rfinished.%70s\n", "");
  } else {
    std::fprintf(stderr, "abborted in line %i of %li.\n", loopResult,
                 static_cast<long>(heightHeight));
  }
  return 0;
}

}  // namespace

int runStereogram(int argc, char** argv) {
  const std::string name = programName(argc > 0 && argv[0] != nullptr ? argv[0] : "");
  printBanner(stdout, name);
  RunState state;
  return runMainSequence(state, name, argc, argv);
}
