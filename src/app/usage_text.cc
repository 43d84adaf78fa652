/*
 * Works out the name the program goes by and prints its banner and usage screen. The caller gets
 * the name from programName and hands it to the two printing functions. usageRequested reads the
 * parser's status and the option slots; printUsage reads the slots again to pick an error message
 * before the screen. Nothing is kept between calls: the values shown come from the settings passed
 * in, the pattern type numbers from the table of types.
 */
#include "app/usage_text.h"

#include <cstddef>

#include "app/file_names.h"
#include "app/option_parser.h"
#include "app/option_table.h"
#include "patterns/pattern_types.h"

namespace {

// The numbers of the pattern types that pass the test, joined by `separator`: "1,2,3" or "5&6&7".
template <typename Test>
std::string patternNumbers(Test test, char separator) {
  std::string text;
  for (const PatternType& type : patternTypes()) {
    if (!test(type)) continue;
    // An empty text marks the first number, since to_string never gives an empty one, so no
    // separator leads or trails. If no type passes, the result is empty.
    if (!text.empty()) text += separator;
    text += std::to_string(type.number);
  }
  return text;
}

}  // namespace

std::string programName(const std::string& programPath) {
  std::string name = programPath.substr(lastComponentStart(programPath));
  const size_t dot = name.rfind('.');
  // The directories are already gone, so the dot in "dir.d/sirds" is not found and the name stays
  // whole; "my.stereo.exe" loses only ".exe".
  if (dot != std::string::npos) name.resize(dot);
  // Counted after the extension is dropped: a 36-character name followed by ".exe" keeps its first
  // 30 characters.
  if (name.size() > 30) name.resize(30);
  upperCaseString(name);
  return name;
}

void printBanner(std::FILE* out, const std::string& name) {
  std::fprintf(out, "%s V2.0 - single image stereogram generator\n", name.c_str());
  std::fprintf(out,
               "Turns a height map (TGA, PNG or JPEG) into a stereogram; free software, without "
               "warranty.\n");
}

bool usageRequested(int parseStatus, const std::vector<std::string>& slots) {
  // Status 1 settles the answer before a slot is read. Otherwise the vector must reach all four
  // indices, as operator[] does not check them.
  return parseStatus == 1 || slots[kSlotInput].empty() || slots[kSlotOutput].empty() ||
         !slots[kSlotHelp].empty() || !slots[kSlotQuestion].empty();
}

void printUsage(std::FILE* out, std::FILE* err, const std::string& name,
                const RunSettings& settings, const std::vector<std::string>& slots) {
  const bool help = !slots[kSlotHelp].empty() || !slots[kSlotQuestion].empty();
  // This test and the next exclude each other through the input slot, so at most one error is
  // printed; with both names given neither applies.
  if (!help && !slots[kSlotInput].empty() && slots[kSlotOutput].empty()) {
    std::fprintf(err, "ERROR: missing output filename.\n");
    std::fprintf(out, "\n");
  }
  if (!help && slots[kSlotInput].empty()) {
    std::fprintf(err, "ERROR: missing input and output filename.\n");
    std::fprintf(out, "\n");
  }
  // Type 0 is the pattern file itself; both ramps are in use where the foreground is.
  const std::string generated =
      patternNumbers([](const PatternType& type) { return type.number != 0; }, ',');
  const std::string foreground = patternNumbers(
      [](const PatternType& type) {
        return type.colourRamps == ColourRampUse::kForegroundAndBackground;
      },
      '&');
  const std::string background =
      patternNumbers([](const PatternType& type) { return usesColourRamps(type); }, '&');
  std::fprintf(out, "USAGE: %s input[.tga] output[.tga] /options [/?]\n", name.c_str());
  std::fprintf(out, "  /PatT:n [%2i]  pattern type (%s or tga filename)\n", settings.patternType,
               generated.c_str());
  // The P is fixed text. The 2 in %2i is a least width: 7 prints as "[P 7]" and 123 as "[P123]".
  std::fprintf(out, "  /PSiz:n [P%2i] pattern width (/PSiz:P# in pixels, /PSiz:S# in stripes)\n",
               settings.patternWidth);
  std::fprintf(out, "  /PUse:n [%2i]  usage percentage of pattern\n", settings.patternUse);
  std::fprintf(out, "  /PPos:n [%2i]  pattern position (1=left, 2=center, 3=right)\n",
               settings.patternPos);
  std::fprintf(out,
               "  /Dens:n [%2i]  set %% of black pixels (p-type 1&5) set # of dots (p-type 6&7)\n",
               settings.density);
  std::fprintf(out, "  /Rand:n [%2i]  set random seed (0=random)\n", settings.randomSeed);
  std::fprintf(out, "  /FocP:n [%2i]  focus points (0=none, 1=top of image; 2=in image)\n",
               settings.focusPoints);
  // Zero-filled to nine digits, three for each colour part, so 5 shows as 000000005. The cast
  // makes the argument match %li.
  std::fprintf(out, "  /TopF:n [%09li] top foreground color for p-type %s (rrrgggbbb)\n",
               static_cast<long>(settings.topFore), foreground.c_str());
  std::fprintf(out, "  /BotF:n [%09li] bottom foreground color for p-type %s (rrrgggbbb)\n",
               static_cast<long>(settings.bottomFore), foreground.c_str());
  std::fprintf(out, "  /TopB:n [%09li] top background color for p-type %s (rrrgggbbb)\n",
               static_cast<long>(settings.topBack), background.c_str());
  std::fprintf(out, "  /BotB:n [%09li] bottom background color for p-type %s (rrrgggbbb)\n",
               static_cast<long>(settings.bottomBack), background.c_str());
  std::fputs(
      "  /Stret:n [A]  stretch pattern image: A)utomatic,X,Y,Z,keep R)atio,adj. P)Siz\n"
      "  /NoRD         no Random Dots; insert parts of pattern insted\n"
      "  /TrueOut      force output image to TARGA type 3 (true color)\n"
      "  /VInc         virtually increase Resolution (for more depth planes)\n"
      "  /Inv          reverse elevations (invert the input image)\n"
      "  /CutOff       cut output image to the size of the input image\n"
      "  /Hidden       enable hidden surface checking (don't know if it helps)\n"
      "  /Double       double output image resolution (for better 3D effect)\n",
      out);
}
