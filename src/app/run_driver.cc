#include "app/run_driver.h"

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/console_report.h"
#include "app/file_names.h"
#include "app/geometry_report.h"
#include "app/gnu_options.h"
#include "app/keyboard.h"
#include "app/option_parser.h"
#include "app/option_table.h"
#include "app/progress_bar.h"
#include "app/run_decisions.h"
#include "app/run_plan.h"
#include "app/run_stages.h"
#include "app/run_state.h"
#include "app/run_warnings.h"
#include "app/settings_check.h"
#include "app/usage_text.h"
#include "depth/depth_scale.h"
#include "engine/row_loop.h"
#include "formats/file_ptr.h"
#include "formats/image_file.h"
#include "formats/output_formats.h"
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

// The options: the usage screen, or the settings taken as given, the file names given their
// extension and checked. The option slots are read here and nowhere later. pictureDescriptor is
// standard output's file, set aside, when the picture goes there, else -1.
int takeSettings(RunState& state, const std::string& name, ParsedArguments& parsed,
                 int pictureDescriptor) {
  for (const std::string& refusal : parsed.refusals) std::fputs(refusal.c_str(), stderr);
  std::vector<std::string>& slots = parsed.slots;
  const int parseStatus = parsed.refusals.empty() ? 0 : 1;
  if (usageRequested(parseStatus, slots)) {
    printUsage(stdout, stderr, name, RunSettings{}, slots);
    return 1;
  }

  // Progress texts must show at once.
  std::fflush(stdout);
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  if (applyOptionSlots(state.settings, slots, state.console.messages, stderr, parsed.gnuNames) !=
      0) {
    return 1;
  }
  const RunSettings& settings = state.settings;
  const bool patternImage = readsPatternImage(settings);
  if (patternImage && settings.patternName == kEmptyValue) {
    // The parser marks an option given without a value; it names no file.
    std::fprintf(stderr,
                 "ERROR: /PatT: needs a value: a pattern type from 1 to 7, or the name of a "
                 "pattern image.\n");
    return 1;
  }
  RunFiles& files = state.files;
  files.heightName = inputFileName(settings.inputName);
  files.outputName = settings.outputName;
  if (pictureDescriptor < 0 && outputFileName(files.outputName, stderr) != 0) return 1;
  if (patternImage) files.patternName = inputFileName(settings.patternName);

  if (checkOptionRanges(settings, stderr) != 0) return 1;
  // The output's format, and whether its name may hold the picture, are known before anything is
  // read: the format asked for, else the one the name asks for. Standard output has no name to
  // choose by.
  files.outputFormat = outputFormatNamed(settings.outputFormat);
  if (pictureDescriptor >= 0) {
    if (files.outputFormat == nullptr) files.outputFormat = &defaultOutputFormat();
  } else {
    if (files.outputFormat == nullptr) files.outputFormat = &outputFormatForName(files.outputName);
    const bool trueColour = trueColourOutput(settings, correctedPatternType(settings));
    if (const Status named = checkOutputName(files.outputName, *files.outputFormat, trueColour);
        !named.ok()) {
      std::fputs(named.errorLine().c_str(), stderr);
      return 1;
    }
  }
  const FileIdentity output = pictureDescriptor >= 0 ? identityOfDescriptor(pictureDescriptor)
                                                     : identityOfPath(files.outputName);
  if (checkDistinctFiles(output, files.outputName, files.heightName, files.patternName, stderr) !=
      0) {
    return 1;
  }
  return kGoOn;
}

// Opens the picture `name` and reads its header into `header`; false after telling why it can't
// be read. The header check shows nothing; its refusal is told as the whole reading would tell
// it, with the progress text around it.
bool openPicture(ImageInput& input, const std::string& name, Image& header, ImageRole role,
                 const Console& console) {
  if (const Status opened = openImageFile(input, name); !opened.ok()) {
    reportFailure(opened, console);
    return false;
  }
  const Status checked = readImageHeader(input, header, role);
  if (!checked.ok()) reportPictureRefusal(role, checked, console);
  return checked.ok();
}

// The pictures: their headers first, so that every refusal that they and the options decide
// comes before any pixel memory is taken; from them and the settings the plan, its geometry
// checked, and the generator seeded; then the height rows, opened to be read as the rows need
// them, and the pattern image's pixels.
int readPictures(RunState& state) {
  const RunSettings& settings = state.settings;
  auto heightInput = std::make_unique<ImageInput>();
  Image heightHeader;
  const Console& console = state.console;
  if (!openPicture(*heightInput, state.files.heightName, heightHeader, ImageRole::kHeight,
                   console)) {
    return 1;
  }
  state.headers.heightImage = {heightHeader.width, heightHeader.height, heightHeader.layout};

  ImageInput patternInput;
  if (readsPatternImage(settings)) {
    if (!openPicture(patternInput, state.files.patternName, state.patternImage, ImageRole::kPattern,
                     console)) {
      return 1;
    }
    const Image& pattern = state.patternImage;
    state.headers.patternImage = {pattern.width, pattern.height, pattern.layout};
  }

  state.plan = planRun(settings, state.headers, std::time(nullptr));
  const RunPlan& plan = state.plan;
  printWarnings(plan.stretchWarnings, stderr);
  if (checkPatternGeometry(settings, plan, stderr) != 0) return 1;
  if (settings.dryRun) printWarnings(plan.optionWarnings, console.messages);
  if (reportsGeometry(settings)) {
    const int32_t planes = depthPlanes(heightHeader.layout, depthScaleOptionsOf(settings, plan));
    std::fputs(geometryReport(settings, plan, planes).c_str(), console.text);
  }
  // A dry run ends here, everything checked that the headers tell, before a pixel is read or a
  // file is written.
  if (settings.dryRun) return 0;
  seedRandom(state.random, plan.randomSeed);

  const Status heights = showPictureReading(ImageRole::kHeight, console, [&] {
    return openRowSource(state.heightRows, std::move(heightInput), ImageRole::kHeight,
                         kRowBlockBytes, {}, floatDepthOptionsOf(settings));
  });
  if (!heights.ok()) return 1;
  if (plan.patternType == 0 && !showPictureReading(ImageRole::kPattern, console, [&] {
                                  return readImagePixels(patternInput, state.patternImage,
                                                         ImageRole::kPattern);
                                }).ok()) {
    return 1;
  }
  return kGoOn;
}

// What the row loop takes: the working rows, then (after the option warnings) the output file, on
// pictureDescriptor when that is 0 or more, and the depth mapping.
int setUpRowLoop(RunState& state, int pictureDescriptor) {
  const RunPlan& plan = state.plan;
  RowWorkSizes sizes;
  sizes.heightRowBytes = state.heightRows->rowBytes();
  sizes.outputRowBytes = static_cast<int32_t>(plan.rows.outWidth) * (plan.trueOut ? 3 : 1);
  sizes.processors = usableProcessors();
  sizes.drawsPatternLater = drawsRowsLater(patternSourceOf(state));
  const int work = prepareRowWork(state.rowWork, plan.rows, shapeRowWork(plan.rows, sizes), sizes);
  if (work == kNoMemoryForRows) {
    std::fprintf(stderr, "ERROR: %s\n", kNoMemoryMessage);
    return 1;
  }
  if (work == kNoMemoryForPattern) {
    std::fprintf(stderr, "ERROR: Not enough memory for pattern. Reduce pattern width.\n");
    return 1;
  }
  const Console& console = state.console;
  printWarnings(plan.optionWarnings, console.messages);
  prepareOutputImage(state.outputImage, plan);
  const Status created = createOutputImage(state.outputImage, state.files.outputName,
                                           pictureDescriptor, state.files.outputFormat);
  if (!created.ok()) {
    std::fputs(created.errorLine().c_str(), stderr);
    return 1;
  }
  // The scan of the heights present shows its progress text, which a failed scan leaves standing.
  const DepthScaleOptions depthOptions = depthScaleOptionsOf(state.settings, plan);
  const bool scanning = scansHeightRange(depthOptions);
  if (scanning) printScalingText(console.text);
  if (const Status scaled = scaleDepthRange(*state.heightRows, depthOptions, state.depthMapping);
      !scaled.ok()) {
    reportFailureAfterProgress(scaled, console);
    return 1;
  }
  if (scanning) wipeProgressText(console.text);
  if (buildDepthTable(state.depthMapping, state.depthTable) != 0) {
    std::fprintf(stderr, "ERROR: %s\n", kNoMemoryMessage);
    return 1;
  }
  return kGoOn;
}

// The rows, then the clean-up and the closing message.
int makeRows(RunState& state) {
  const Console& console = state.console;
  RowLoopResult loop;
  {
    // The terminal reads single keys only while the rows are made.
    ConsoleKeyInput keys;
    ProgressBar bar(console.text);
    SilentProgress silent;
    loop = runRows(state, keys, state.settings.quiet ? static_cast<Progress&>(silent) : bar);
    if (!loop.failure.ok()) reportRowFailure(loop.failure, console.text, stderr);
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
    std::fprintf(console.text, "\rfinished.%70s\n", "");
  } else {
    std::fprintf(stderr, "abborted in line %i of %li.\n", loop.lastRow,
                 static_cast<long>(state.headers.heightImage.height));
  }
  return 0;
}

// The main sequence after the banner; returns the exit status.
int runMainSequence(RunState& state, const std::string& name, ParsedArguments& parsed,
                    int pictureDescriptor) {
  if (const int status = takeSettings(state, name, parsed, pictureDescriptor); status != kGoOn) {
    return status;
  }
  if (const int status = readPictures(state); status != kGoOn) return status;
  if (const int status = setUpRowLoop(state, pictureDescriptor); status != kGoOn) return status;
  return makeRows(state);
}

// Whether the picture goes to standard output, decided before anything is printed (what the
// command line refuses is reported after the banner).
bool pictureGoesToStandardOutput(const ParsedArguments& parsed) {
  return !usageRequested(parsed.refusals.empty() ? 0 : 1, parsed.slots) &&
         namesStandardOutput(parsed.slots[kSlotOutput]);
}

}  // namespace

int runStereogram(int argc, char** argv) {
  // A closed descriptor would be handed to the first file opened, and the console text would be
  // written into it.
  const bool outputWasClosed = descriptorIsClosed(STDOUT_FILENO);
  reopenClosedStandardDescriptors();
  // Console text that can't be written (progress piped into `head`) is no reason to end the run,
  // and a picture that reaches the size cap of `ulimit -f` fails like one on a full disk: the
  // writer reports both failed picture writes.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  const std::string programPath = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  const std::string name = programName(programPath);
  ParsedArguments parsed = parseCommandLine(argc, argv);
  // --help and --version answer whatever else the line holds.
  if (parsed.answer == Answer::kHelp) {
    printGnuHelp(stdout, programPath);
    return 0;
  }
  if (parsed.answer == Answer::kVersion) {
    printVersion(stdout);
    return 0;
  }
  // A picture that goes to standard output has it to itself: everything printed there from the
  // banner on goes to standard error.
  int pictureDescriptor = -1;
  if (pictureGoesToStandardOutput(parsed)) {
    // It would go to the /dev/null that stands in for the closed descriptor.
    if (outputWasClosed) {
      std::fputs("ERROR: standard output is closed.\n", stderr);
      return 1;
    }
    std::fflush(stdout);
    pictureDescriptor = setStandardOutputAside();
  }
  // Under --quiet the console text goes nowhere and the warnings that go with it go with the
  // errors. Should /dev/null not open, the text is shown after all.
  RunState state;
  FilePtr nowhere;
  if (!parsed.slots[kSlotQuiet].empty()) nowhere.reset(std::fopen("/dev/null", "w"));
  if (nowhere) state.console = Console{nowhere.get(), stderr, stderr};
  printBanner(state.console.text, name);
  return runMainSequence(state, name, parsed, pictureDescriptor);
}
