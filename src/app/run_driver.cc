#include "app/run_driver.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "app/file_names.h"
#include "app/keyboard.h"
#include "app/option_parser.h"
#include "app/option_table.h"
#include "app/pattern_stretch.h"
#include "app/run_decisions.h"
#include "app/run_stages.h"
#include "app/run_state.h"
#include "app/settings_check.h"
#include "app/stretch_letters.h"
#include "app/usage_text.h"
#include "depth/depth_scale.h"
#include "engine/row_loop.h"
#include "formats/image_file.h"
#include "formats/output_image.h"
#include "support/random.h"

namespace {

// Resizes a working row to hold `bytes` bytes. Returns 0, or 1 when the memory is not there.
template <typename T>
int allocateRow(std::vector<T>& row, int64_t bytes) {
  const int64_t elements =
      (bytes + static_cast<int64_t>(sizeof(T)) - 1) / static_cast<int64_t>(sizeof(T));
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

// Each phase of the main sequence returns kGoOn, or the exit status it ends the run with. What
// a phase takes lives in `state`, so every early return leaves the freeing to its owner.
constexpr int kGoOn = -1;

// The options: the usage screen, or the settings completed and corrected, the file names given
// their extension, the colours decoded and the generator seeded.
int takeSettings(RunState& state, const std::string& name, int argc, char** argv) {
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
  correctPatternType(settings);
  applyTrueColourRule(settings);
  addDefaultExtension(slots[kSlotInput], ".TGA", true);
  addDefaultExtension(slots[kSlotOutput], ".TGA", false);
  if (settings.patternType == 0) addDefaultExtension(slots[kSlotPatT], ".TGA", true);
  state.colourRamps = decodeColourRamps(settings);

  if (checkOptionRanges(settings, stderr) != 0) return 1;
  seedRandom(state.random, takeRandomSeed(settings, std::time(nullptr)));
  return kGoOn;
}

// The pictures: the height image, depthRow (whose size the picture and the oversampling fix),
// and for type 0 the pattern image and its stretching; then the final geometry, checked.
int readPictures(RunState& state) {
  RunSettings& settings = state.settings;
  if (readImageFile(state.heightImage, state.optionSlots[kSlotInput], ImageRole::kHeight) != 0) {
    return 1;
  }
  convertStripeCount(settings, state.heightImage.width);
  state.rowPlan = planRunRows(state);
  if (allocateRow(state.depthRow, state.rowPlan.depthRowBytes) != 0) {
    std::fprintf(stderr, "ERROR: Not enough memory. Use a smaller input image.\n");
    return 1;
  }

  if (settings.patternType != 0) {
    // Stretching is for pattern images only.
    clearImageStretching(settings);
  } else {
    const std::string& patternName = state.optionSlots[kSlotPatT];
    if (readImageFile(state.patternImage, patternName, ImageRole::kPattern) != 0) return 1;
    decidePatternStretch(state);
  }

  // The pattern width is final now: the whole geometry follows.
  state.rowPlan = planRunRows(state);
  if (checkPatternGeometry(settings, state.rowPlan, stderr) != 0) return 1;
  return kGoOn;
}

// The working rows, the option warnings, the output file and the depth mapping.
int prepareRows(RunState& state) {
  const RowPlan& plan = state.rowPlan;
  if (allocateRow(state.lineBuffer, plan.lineBufferBytes) != 0 ||
      (plan.fillRowBytes > 0 && allocateRow(state.fillRow, plan.fillRowBytes) != 0)) {
    std::fprintf(stderr, "ERROR: Not enough memory for pattern. Reduce pattern width.\n");
    return 1;
  }
  printOptionWarnings(state.settings, stdout);
  prepareOutputImage(state.outputImage, state.settings, plan);
  if (createOutputImage(state.outputImage, state.optionSlots[kSlotOutput]) != 0) return 1;
  state.depthMapping =
      scaleDepthRange(state.heightImage, depthScaleOptionsOf(state.settings, plan));
  return kGoOn;
}

// The rows, then the clean-up and the closing message.
int makeRows(RunState& state) {
  int32_t loopResult = kRowLoopFinished;
  {
    // The terminal reads single keys only while the rows are made.
    ConsoleKeyInput keys;
    loopResult = runRows(state, keys);
  }

  freeRow(state.depthRow);
  freeRow(state.lineBuffer);
  freeRow(state.fillRow);
  freeRow(state.heightImage.pixels);
  const int closeStatus = closeOutputImage(state.outputImage);
  freeRow(state.patternImage.pixels);

  // A failed write or close has printed its ERROR: the file is incomplete, so no success line.
  if (loopResult == kRowLoopWriteFailed || closeStatus != 0) return 1;
  if (loopResult == kRowLoopFinished) {
    std::printf("\rfinished.%70s\n", "");
  } else {
    std::fprintf(stderr, "abborted in line %i of %li.\n", loopResult,
                 static_cast<long>(state.heightImage.height));
  }
  return 0;
}

// The main sequence after the banner; returns the exit status.
int runMainSequence(RunState& state, const std::string& name, int argc, char** argv) {
  if (const int status = takeSettings(state, name, argc, argv); status != kGoOn) return status;
  if (const int status = readPictures(state); status != kGoOn) return status;
  if (const int status = prepareRows(state); status != kGoOn) return status;
  return makeRows(state);
}

}  // namespace

int runStereogram(int argc, char** argv) {
  const std::string name = programName(argc > 0 && argv[0] != nullptr ? argv[0] : "");
  printBanner(stdout, name);
  RunState state;
  return runMainSequence(state, name, argc, argv);
}
