/*
 * Checks how well depth can be recovered from a stereogram. Each of the two run functions makes a
 * picture with an external program in a temporary directory, reads it back, and computes the true
 * repeat distances from the same height map. Both then hand picture and truth to one helper, which
 * finds the strip, reveals the depth and scores it. Steps that fail put a message in the result's
 * error and return early, so the accuracy means something only when error is empty.
 */
#include "testing/reveal_runs.h"

#include <cstdio>
#include <cstdlib>

#include "image/image.h"
#include "reveal/reveal_depth.h"
#include "reveal/reveal_files.h"
#include "reveal/strip_width.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"

namespace {

constexpr char kPamstereogram[] = "/usr/bin/pamstereogram";
constexpr char kPamToTga[] = "/usr/bin/pamtotga";

// Reveals `picture` with the strip found in it and the default range, and compares.
void revealAndCompare(const Image& picture, const RepeatTruth& truth, RevealRun& result) {
  result.foundStrip = findStripWidth(picture, 0);
  RevealSettings settings;
  // Without a found strip the expected width stands in, so accuracy is still measured while
  // foundStrip stays 0 for the caller to see. The caller must therefore set expectedStrip before
  // this call.
  settings.strip = result.foundStrip != 0 ? result.foundStrip : result.expectedStrip;
  settings.depthRange = defaultDepthRange(settings.strip);
  const RevealedDepth revealed = revealDepth(picture, settings);
  result.unknownCount = revealed.unknownCount;
  result.accuracy = compareWithTruth(revealed, truth);
}

}  // namespace

// The entries change only the fields they name, so apply one to a fresh StereogramRun; applied in
// turn to the same run, they would add up.
const std::vector<RunOptions>& accuracyOptions() {
  static const std::vector<RunOptions> options = {
      {"defaults", [](StereogramRun&) {}},
      {"/VInc", [](StereogramRun& r) { r.virtualIncrease = true; }},
      {"/Double", [](StereogramRun& r) { r.doubleRes = true; }},
      {"/Hidden", [](StereogramRun& r) { r.hidden = true; }},
      {"/Hidden /PPos:1",
       [](StereogramRun& r) {
         r.hidden = true;
         r.patternPos = 1;
       }},
  };
  return options;
}

RevealRun revealStereogramRun(const std::string& heightFile, const StereogramRun& run,
                              const std::string& patternFile, int jpegQuality) {
  RevealRun result;
  TempDir dir;
  writeFileBytes(dir.file("height.tga"), heightFile);
  // The pattern is stored under the very name that /PatT: passes, and the program runs in this
  // directory, so the relative name finds it.
  if (!patternFile.empty()) writeFileBytes(dir.file(run.patternType), patternFile);
  const ProgramResult made =
      runProgram(stereogramArguments(run, "height.tga", "out.tga"), dir.path());
  if (made.exitStatus != 0) {
    result.error = "stereogram failed: " + made.err;
    return result;
  }
  std::string stereogram = dir.file("out.tga");
  if (jpegQuality > 0) {
    std::string ignored;
    stereogram = dir.file("out.jpg");
    if (runCommand(std::string(kImageMagickConvert) + " tga:" + dir.file("out.tga") + " -quality " +
                       std::to_string(jpegQuality) + " " + stereogram,
                   ignored) != 0) {
      result.error = "ImageMagick could not make the JPEG";
      return result;
    }
  }
  Image picture;
  if (const Status read = readStereogram(picture, stereogram); !read.ok()) {
    result.error = "the stereogram could not be read back: " + read.message();
    return result;
  }
  RepeatTruth truth;
  if (!stereogramTruth(heightFile, run, truth)) {
    result.error = "the height map could not be read";
    return result;
  }
  // compareWithTruth indexes both by the truth's width and needs equal sizes, so a mismatch has to
  // stop here.
  if (truth.width != picture.width || truth.height != picture.height) {
    result.error = "the stereogram is " + std::to_string(picture.width) + " x " +
                   std::to_string(picture.height) + ", the truth " + std::to_string(truth.width) +
                   " x " + std::to_string(truth.height);
    return result;
  }
  // Doubling the resolution doubles the strip in output pixels: a pattern width of 68 gives 136
  // under /Double.
  result.expectedStrip = run.patternWidth * (run.doubleRes ? 2 : 1);
  revealAndCompare(picture, truth, result);
  return result;
}

// Both programs are needed, since the run pipes one into the other.
bool pamstereogramAvailable() {
  return access(kPamstereogram, X_OK) == 0 && access(kPamToTga, X_OK) == 0;
}

// Expects an uncompressed 8-bit TGA with no image ID or colour map, at least 18 bytes long:
// everything after the header is taken as grey values.
RevealRun revealPamstereogramRun(const std::string& heightFile, int32_t nearSeparation,
                                 int32_t farSeparation) {
  RevealRun result;
  // Height 0 lies on the far plane, where the separation is exactly farSeparation, the widest
  // repeat.
  result.expectedStrip = farSeparation;
  // The height map as a PGM file: its grey values follow the 18-byte TGA header.
  const int32_t width =
      static_cast<uint8_t>(heightFile[12]) + 256 * static_cast<uint8_t>(heightFile[13]);
  // Sizes are stored low byte first: bytes 44 and 1 give 44 + 256 = 300. The casts keep bytes
  // above 127 from turning negative.
  const int32_t height =
      static_cast<uint8_t>(heightFile[14]) + 256 * static_cast<uint8_t>(heightFile[15]);
  const std::vector<uint8_t> heights(heightFile.begin() + 18, heightFile.end());
  TempDir dir;
  writeFileBytes(dir.file("height.pgm"), "P5 " + std::to_string(width) + " " +
                                             std::to_string(height) + " 255\n" +
                                             std::string(heights.begin(), heights.end()));
  std::string ignored;
  const std::string command = std::string(kPamstereogram) +
                              " -quiet -randomseed=1 -planes=" + std::to_string(nearSeparation) +
                              "," + std::to_string(farSeparation) + " " + dir.file("height.pgm") +
                              " | " + kPamToTga + " -quiet -norle > " + dir.file("out.tga");
  if (runCommand(command, ignored) != 0) {
    result.error = "pamstereogram failed";
    return result;
  }
  Image picture;
  if (const Status read = readStereogram(picture, dir.file("out.tga")); !read.ok()) {
    result.error = "pamstereogram's stereogram could not be read: " + read.message();
    return result;
  }
  revealAndCompare(
      picture, pamstereogramTruth(heights, width, height, nearSeparation, farSeparation), result);
  return result;
}
