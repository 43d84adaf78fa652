#include "reveal/reveal_command.h"

#include <unistd.h>

#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "image/image.h"
#include "reveal/overlay.h"
#include "reveal/reveal_depth.h"
#include "reveal/reveal_files.h"
#include "reveal/reveal_options.h"
#include "reveal/row_match.h"
#include "reveal/strip_width.h"
#include "support/file_identity.h"
#include "support/input_file.h"
#include "support/memory_message.h"
#include "support/output_name.h"
#include "support/standard_descriptors.h"
#include "support/status.h"

namespace {

// Works out the strip width and the depth range for the picture. Returns 0, or 1 after an error.
int chooseRange(const Image& picture, const RevealOptions& options, RevealSettings& settings,
                std::FILE* err) {
  const char* name = options.stereogram == "-" ? "standard input" : options.stereogram.c_str();
  settings.strip = options.strip;
  if (settings.strip == 0) {
    if (picture.width < 2 * kNarrowestStrip) {
      std::fprintf(err,
                   "ERROR: The picture is %d pixels wide, narrower than two strips of the "
                   "narrowest width (%d pixels).\n",
                   picture.width, kNarrowestStrip);
      return 1;
    }
    settings.strip = findStripWidth(picture, settings.threads);
    if (settings.strip == 0) {
      std::fprintf(err, "ERROR: No repeating strip found in '%s'; give its width with --strip.\n",
                   name);
      return 1;
    }
  }
  if (picture.width < 2 * settings.strip) {
    std::fprintf(err,
                 "ERROR: The picture is %d pixels wide, narrower than two strips of %d pixels.\n",
                 picture.width, settings.strip);
    return 1;
  }
  settings.depthRange =
      options.depthRange != 0 ? options.depthRange : defaultDepthRange(settings.strip);
  if (settings.depthRange >= settings.strip) {
    std::fprintf(
        err,
        "ERROR: The depth range (%d pixels) must be smaller than the strip width (%d pixels).\n",
        settings.depthRange, settings.strip);
    return 1;
  }
  if (options.raw && settings.depthRange > 255) {
    std::fprintf(err, "ERROR: With --raw the depth range (%d pixels) can be at most 255.\n",
                 settings.depthRange);
    return 1;
  }
  return 0;
}

// What an input name stands for, "-" being standard input.
FileIdentity inputIdentity(const std::string& name) {
  return isStandardStreamName(name) ? identityOfDescriptor(STDIN_FILENO) : identityOfPath(name);
}

// What an output name stands for: standard output's file for its names, else the file the name
// leads to (not known before it exists).
FileIdentity outputIdentity(const std::string& name, std::FILE* out) {
  return namesStandardOutput(name) ? identityOfDescriptor(fileno(out)) : identityOfPath(name);
}

// Whether two output names would write one regular file: the same file where it exists, the same
// name in the same directory where it is still to be made.
bool sameOutputFile(const std::string& a, const std::string& b, std::FILE* out) {
  const FileIdentity first = outputIdentity(a, out);
  const FileIdentity second = outputIdentity(b, out);
  if (first.known || second.known) return first.regular && sameFile(first, second);
  const std::string targetA = outputTarget(a);
  const std::string targetB = outputTarget(b);
  const size_t nameA = targetA.rfind('/') + 1;  // 0 when there is no '/'
  const size_t nameB = targetB.rfind('/') + 1;
  return targetA.compare(nameA, std::string::npos, targetB, nameB, std::string::npos) == 0 &&
         sameFile(identityOfPath(directoryOf(targetA)), identityOfPath(directoryOf(targetB)));
}

// Everything about the files that can be known before the stereogram is read: each output can be
// written where its name says, none is the stereogram, and they are not one file. Returns 0, or 1
// after an "ERROR: " line on err for each fault found.
int checkFiles(const RevealOptions& options, bool outputClosed, std::FILE* out, std::FILE* err) {
  std::vector<std::string> outputs = {options.depthMap};
  if (!options.overlay.empty()) outputs.push_back(options.overlay);
  for (const std::string& name : outputs) {
    // It would go to the /dev/null that stands in for the closed descriptor.
    if (outputClosed && namesStandardOutput(name)) {
      std::fputs("ERROR: standard output is closed.\n", err);
      return 1;
    }
    Status checked = checkOutputName(name);
    if (checked.ok()) checked = checkOutputPlace(name);
    if (!checked.ok()) {
      std::fputs(checked.errorLine().c_str(), err);
      return 1;
    }
  }
  int status = 0;
  const FileIdentity stereogram = inputIdentity(options.stereogram);
  for (const std::string& name : outputs) {
    // Devices and FIFOs may well be read and written at once; only a file would be overwritten.
    const FileIdentity output = outputIdentity(name, out);
    if (output.regular && sameFile(output, stereogram)) {
      std::fprintf(err, "ERROR: The output file '%s' is the same file as the stereogram '%s'.\n",
                   name.c_str(), options.stereogram.c_str());
      status = 1;
    }
  }
  if (outputs.size() == 2 && sameOutputFile(outputs[0], outputs[1], out)) {
    std::fprintf(err, "ERROR: The depth map '%s' and the overlay '%s' are the same file.\n",
                 outputs[0].c_str(), outputs[1].c_str());
    status = 1;
  }
  return status;
}

// Returns 0 for a picture written, or 1 after printing why it was not on err. A failure met while
// the rows were written first ends a line on out, as the stereogram program ends its progress
// line there.
int reportWrite(const PictureWritten& written, std::FILE* out, std::FILE* err) {
  if (written.status.ok()) return 0;
  if (written.inRows) std::fputs("\n", out);
  std::fputs(written.status.errorLine().c_str(), err);
  return 1;
}

int reveal(const RevealOptions& options, bool outputClosed, std::FILE* out, std::FILE* err) {
  if (checkFiles(options, outputClosed, out, err) != 0) return 1;
  Image picture;
  // A picture too big to hold is told here too: this program shows no progress text for its
  // message to stand after.
  if (const Status read = readStereogram(picture, options.stereogram); !read.ok()) {
    std::fputs(read.errorLine().c_str(), err);
    return 1;
  }
  RevealSettings settings;
  if (chooseRange(picture, options, settings, err) != 0) return 1;

  const RevealedDepth revealed = revealDepth(picture, settings);
  const int64_t pixels = static_cast<int64_t>(picture.width) * picture.height;
  std::fprintf(err,
               "Strip width %d pixels (%s), depths 0 to %d searched: %" PRId64 " of %" PRId64
               " pixels unknown (%.1f%%).\n",
               settings.strip, options.strip == 0 ? "found" : "given", settings.depthRange,
               revealed.unknownCount, pixels,
               pixels == 0 ? 0.0
                           : 100.0 * static_cast<double>(revealed.unknownCount) /
                                 static_cast<double>(pixels));

  // Both pictures are written a row at a time from what is held: the depth of each pixel, and
  // the stereogram.
  const int32_t unknownValue =
      options.unknownValue >= 0 ? options.unknownValue : (options.raw ? 255 : 0);
  const DepthMapScale scale = depthMapScale(revealed, options.raw, unknownValue);
  PictureRows depthRows{picture.width, picture.height, false,
                        [&](int32_t y, uint8_t* row) { depthMapRow(revealed, scale, y, row); }};
  if (reportWrite(writePicture(depthRows, options.depthMap, out), out, err) != 0) return 1;
  if (options.overlay.empty()) return 0;
  PictureRows overlayRows{picture.width, picture.height, true, [&](int32_t y, uint8_t* row) {
                            overlayRow(picture, settings.strip, y, row);
                          }};
  return reportWrite(writePicture(overlayRows, options.overlay, out), out, err);
}

}  // namespace

int runReveal(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
              bool outputClosed) {
  RevealOptions options;
  if (const Status parsed = parseRevealOptions(args, options); !parsed.ok()) {
    std::fputs(parsed.errorLine().c_str(), err);
    std::fputs(kRevealTryHelp, err);
    return 1;
  }
  if (options.help) {
    printRevealHelp(out);
    return 0;
  }
  if (options.version) {
    printRevealVersion(out);
    return 0;
  }
  try {
    return reveal(options, outputClosed, out, err);
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "ERROR: %s\n", kNoMemoryMessage);
    return 1;
  }
}

int revealMain(int argc, char** argv) {
  // A closed standard descriptor would be handed to the next file opened, and messages meant for
  // the console would go into it.
  const bool outputClosed = descriptorIsClosed(STDOUT_FILENO);
  if (reopenClosedStandardDescriptors() != 0) return 1;
  // A picture that can't be written (into a closed pipe, past the size cap of `ulimit -f`) is a
  // failed write, reported as such, not the end of the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return runReveal(args, stdout, stderr, outputClosed);
}
