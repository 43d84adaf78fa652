#include "app/run_driver.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/file_names.h"
#include "app/keyboard.h"
#include "app/long_options.h"
#include "app/option_parser.h"
#include "app/option_table.h"
#include "app/pattern_stretch.h"
#include "app/progress_bar.h"
#include "app/run_decisions.h"
#include "app/run_stages.h"
#include "app/run_state.h"
#include "app/settings_check.h"
#include "app/stretch_letters.h"
#include "app/usage_text.h"
#include "depth/depth_scale.h"
#include "engine/row_loop.h"
#include "formats/file_ptr.h"
#include "formats/image_file.h"
#include "formats/output_image.h"
#include "formats/row_source.h"
#include "patterns/pattern_row.h"
#include "support/file_identity.h"
#include "support/memory_message.h"
#include "support/processors.h"
#include "support/random.h"
#include "support/standard_descriptors.h"

namespace {

// Each phase of the main sequence returns kGoOn, or the exit status it ends the run with. What
// a phase takes lives in `state`, so every early return leaves the freeing to its owner.
constexpr int kGoOn = -1;

// The options: the usage screen, or the settings completed and corrected, the file names given
// their extension and checked, the colours decoded and the generator seeded. pictureDescriptor is
// standard output's file, set aside, when the picture goes there, else -1.
int takeSettings(RunState& state, const std::string& name, int argc, char** argv,
                 int pictureDescriptor) {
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
  std::string& inputName = slots[kSlotInput];
  std::string& outputName = slots[kSlotOutput];
  std::string& patternName = slots[kSlotPatT];
  if (settings.patternType == 0 && patternName == kEmptyValue) {
    // The parser marks an option given without a value; it names no file.
    std::fprintf(stderr,
                 "ERROR: /PatT: needs a value: a pattern type from 1 to 7, or the name of a "
                 "pattern image.\n");
    return 1;
  }
  inputName = inputFileName(inputName);
  if (pictureDescriptor < 0 && outputFileName(outputName, stderr) != 0) return 1;
  if (settings.patternType == 0) patternName = inputFileName(patternName);
  state.colourRamps = decodeColourRamps(settings);

  if (checkOptionRanges(settings, stderr) != 0) return 1;
  const FileIdentity output =
      pictureDescriptor >= 0 ? identityOfDescriptor(pictureDescriptor) : identityOfPath(outputName);
  if (checkDistinctFiles(output, outputName, inputName,
                         settings.patternType == 0 ? patternName : std::string(), stderr) != 0) {
    return 1;
  }
  seedRandom(state.random, takeRandomSeed(settings, std::time(nullptr)));
  return kGoOn;
}

// The pictures: their headers first, so that every refusal that they and the options decide
// comes before any pixel memory is taken; the stripe count, for type 0 the pattern image's
// stretching, and the final geometry, checked; then the height rows, opened to be read as the
// rows need them, and the pattern image's pixels.
int readPictures(RunState& state) {
  RunSettings& settings = state.settings;
  auto heightInput = std::make_unique<ImageInput>();
  Image heightHeader;
  if (openImageFile(*heightInput, state.optionSlots[kSlotInput]) != 0 ||
      readImageHeader(*heightInput, heightHeader, ImageRole::kHeight) != 0) {
    return 1;
  }
  state.heightShape = HeightShape{heightHeader.width, heightHeader.height, heightHeader.layout};
  convertStripeCount(settings, state.heightShape.width);

  ImageInput patternInput;
  if (settings.patternType != 0) {
    // Stretching is for pattern images only.
    clearImageStretching(settings);
  } else {
    if (openImageFile(patternInput, state.optionSlots[kSlotPatT]) != 0 ||
        readImageHeader(patternInput, state.patternImage, ImageRole::kPattern) != 0) {
      return 1;
    }
    decidePatternStretch(state);
  }

  // The pattern width is final now: the whole geometry follows.
  state.rowPlan = planRunRows(state);
  if (checkPatternGeometry(settings, state.rowPlan, stderr) != 0) return 1;

  if (openRowSource(state.heightRows, std::move(heightInput), ImageRole::kHeight) != 0) return 1;
  if (settings.patternType == 0 &&
      readImagePixels(patternInput, state.patternImage, ImageRole::kPattern) != 0) {
    return 1;
  }
  return kGoOn;
}

// The working rows, the option warnings, the output file (on pictureDescriptor when that is 0 or
// more) and the depth mapping.
int prepareRows(RunState& state, int pictureDescriptor) {
  const RowPlan& plan = state.rowPlan;
  RowWorkSizes sizes;
  sizes.heightRowBytes = state.heightRows->rowBytes();
  sizes.outputRowBytes = static_cast<int32_t>(plan.outWidth) * (state.settings.trueOut ? 3 : 1);
  sizes.processors = usableProcessors();
  sizes.drawsPatternLater = drawsRowsLater(patternSourceOf(state));
  const int work = prepareRowWork(state.rowWork, plan, shapeRowWork(plan, sizes), sizes);
  if (work == kNoMemoryForRows) {
    std::fprintf(stderr, "ERROR: %s\n", kNoMemoryMessage);
    return 1;
  }
  if (work == kNoMemoryForPattern) {
    std::fprintf(stderr, "ERROR: Not enough memory for pattern. Reduce pattern width.\n");
    return 1;
  }
  printOptionWarnings(state.settings, stdout);
  prepareOutputImage(state.outputImage, state.settings, plan);
  const Status created =
      createOutputImage(state.outputImage, state.optionSlots[kSlotOutput], pictureDescriptor);
  if (!created.ok()) {
    std::fputs(created.errorLine().c_str(), stderr);
    return 1;
  }
  if (scaleDepthRange(*state.heightRows, depthScaleOptionsOf(state.settings, plan),
                      state.depthMapping) != 0) {
    return 1;
  }
  if (buildDepthTable(state.depthMapping, state.depthTable) != 0) {
    std::fprintf(stderr, "ERROR: %s\n", kNoMemoryMessage);
    return 1;
  }
  return kGoOn;
}

// The rows, then the clean-up and the closing message.
int makeRows(RunState& state) {
  RowLoopResult loop;
  {
    // The terminal reads single keys only while the rows are made.
    ConsoleKeyInput keys;
    ProgressBar bar(stdout);
    loop = runRows(state, keys, bar);
    if (!loop.failure.ok()) reportRowFailure(loop.failure, stdout, stderr);
  }

  state.rowWork = RowWork();
  state.heightRows.reset();
  // A picture whose rows could not all be read can't be whole: it does not take the name.
  if (loop.end == RowLoopEnd::kReadFailed) abandonOutputImage(state.outputImage);
  const Status closed = closeOutputImage(state.outputImage);
  state.patternImage = Image();

  // A failed write or read has been reported, and closing gives a failed write again. The file is
  // incomplete: no success line.
  if (!loop.failure.ok()) return 1;
  if (!closed.ok()) {
    std::fputs(closed.errorLine().c_str(), stderr);
    return 1;
  }
  if (loop.end == RowLoopEnd::kFinished) {
    std::printf("\rfinished.%70s\n", "");
  } else {
    std::fprintf(stderr, "abborted in line %i of %li.\n", loop.lastRow,
                 static_cast<long>(state.heightShape.height));
  }
  return 0;
}

// The main sequence after the banner; returns the exit status.
int runMainSequence(RunState& state, const std::string& name, int argc, char** argv,
                    int pictureDescriptor) {
  if (const int status = takeSettings(state, name, argc, argv, pictureDescriptor);
      status != kGoOn) {
    return status;
  }
  if (const int status = readPictures(state); status != kGoOn) return status;
  if (const int status = prepareRows(state, pictureDescriptor); status != kGoOn) return status;
  return makeRows(state);
}

// Whether the picture goes to standard output, found by a silent parse of the command line (the
// real one, after the banner, reports what it refuses).
bool pictureGoesToStandardOutput(int argc, char** argv) {
  std::vector<std::string> slots;
  const FilePtr silent(std::fopen("/dev/null", "w"));
  const int parseStatus = silent ? parseOptions(slots, optionTable, argc, argv, silent.get()) : 1;
  return !usageRequested(parseStatus, slots) && namesStandardOutput(slots[kSlotOutput]);
}

}  // namespace

int runStereogram(int argc, char** argv) {
  // A closed descriptor would be handed to the first file opened, and the console text would be
  // written into it.
  reopenClosedStandardDescriptors();
  // Console text that can't be written (progress piped into `head`) is no reason to end the run,
  // and a picture that reaches the size cap of `ulimit -f` fails like one on a full disk: the
  // writer reports both failed picture writes.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  const std::string name = programName(argc > 0 && argv[0] != nullptr ? argv[0] : "");
  const LongOption longOption = findLongOption(argc, argv);
  if (longOption != LongOption::kNone) {
    answerLongOption(longOption, stdout, name);
    return 0;
  }
  // A picture that goes to standard output has it to itself: everything printed there from the
  // banner on goes to standard error.
  int pictureDescriptor = -1;
  if (pictureGoesToStandardOutput(argc, argv)) {
    std::fflush(stdout);
    pictureDescriptor = setStandardOutputAside();
  }
  printBanner(stdout, name);
  RunState state;
  return runMainSequence(state, name, argc, argv, pictureDescriptor);
}
