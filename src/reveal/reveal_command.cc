#include "reveal/reveal_command.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <new>

#include "image/image.h"
#include "reveal/overlay.h"
#include "reveal/reveal_depth.h"
#include "reveal/reveal_files.h"
#include "reveal/reveal_options.h"
#include "reveal/row_match.h"
#include "reveal/strip_width.h"
#include "support/memory_message.h"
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

// Tells why the stereogram could not be read. A picture that memory can't hold, found once its
// file is open, is not told: that message belongs where the reading's progress text stands, and
// this program shows no progress text.
void reportReadFailure(const StereogramRead& read, std::FILE* err) {
  if (read.opened && read.status.kind() == Status::Kind::kNoMemory) return;
  std::fputs(read.status.errorLine().c_str(), err);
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

int reveal(const RevealOptions& options, std::FILE* out, std::FILE* err) {
  Image picture;
  if (const StereogramRead read = readStereogram(picture, options.stereogram); !read.status.ok()) {
    reportReadFailure(read, err);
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

  const int32_t unknownValue =
      options.unknownValue >= 0 ? options.unknownValue : (options.raw ? 255 : 0);
  if (reportWrite(
          writePicture(depthMapImage(revealed, options.raw, unknownValue), options.depthMap, out),
          out, err) != 0) {
    return 1;
  }
  if (!options.overlay.empty() &&
      reportWrite(writePicture(overlayImage(picture, settings.strip), options.overlay, out), out,
                  err) != 0) {
    return 1;
  }
  return 0;
}

}  // namespace

int runReveal(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  RevealOptions options;
  if (parseRevealOptions(args, options, err) != 0) {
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
    return reveal(options, out, err);
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "ERROR: %s\n", kNoMemoryMessage);
    return 1;
  }
}

int revealMain(int argc, char** argv) {
  // A closed standard descriptor would be handed to the next file opened, and messages meant for
  // the console would go into it.
  if (reopenClosedStandardDescriptors() != 0) return 1;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return runReveal(args, stdout, stderr);
}
