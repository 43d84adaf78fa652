/*
 * Turns option texts, one string per slot with an empty one meaning "not given", into RunSettings,
 * and prints the banner and usage screen. applyOptionSlots works through the numbers, then the
 * stretching letters, then the flags, and touches only settings whose slot is filled. The
 * remaining functions stand alone: they shorten the program's name, split a colour number and
 * complete file names.
 */
#include "app/settings.h"

#include <cstddef>
#include <cstdint>

#include "app/option_parser.h"
#include "app/option_slots.h"

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Gives the index just after the last separator, 0 without one, or the full length if the name
// ends in one: "a/b.tga" gives 2. Counting `i` down to 1 and reading at i - 1 keeps the unsigned
// index from wrapping below zero.
size_t lastComponentStart(const std::string& name) {
  for (size_t i = name.size(); i > 0; --i) {
    if (isSeparator(name[i - 1])) return i;
  }
  return 0;
}

// A fixed set of characters, so the result does not depend on the locale as isspace does.
bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The number slots in the order in which they are applied, with the option as the usage screen
// writes it (for messages).
struct NumberSlot {
  int slot;
  const char* option;
  int32_t RunSettings::*field;
  int32_t widthInStripes;  // -1: leave widthInStripes alone
};

// Order matters for the two /PSiz rows, which write the same field: if both slots are filled, the
// stripe count is applied last and wins, together with its widthInStripes of 1.
constexpr NumberSlot kNumberSlots[] = {
    {kSlotPatT, "/PatT:", &RunSettings::patternType, -1},
    {kSlotPSizP, "/PSiz:P", &RunSettings::patternWidth, 0},
    {kSlotPSizS, "/PSiz:S", &RunSettings::patternWidth, 1},
    {kSlotPUse, "/PUse:", &RunSettings::patternUse, -1},
    {kSlotPPos, "/PPos:", &RunSettings::patternPos, -1},
    {kSlotDens, "/Dens:", &RunSettings::density, -1},
    {kSlotRand, "/Rand:", &RunSettings::randomSeed, -1},
    {kSlotFocP, "/FocP:", &RunSettings::focusPoints, -1},
    {kSlotTopF, "/TopF:", &RunSettings::topFore, -1},
    {kSlotBotF, "/BotF:", &RunSettings::bottomFore, -1},
    {kSlotTopB, "/TopB:", &RunSettings::topBack, -1},
    {kSlotBotB, "/BotB:", &RunSettings::bottomBack, -1},
};

struct FlagSlot {
  int slot;
  int32_t RunSettings::*field;
};

constexpr FlagSlot kFlagSlots[] = {
    {kSlotNoRD, &RunSettings::noRandomDots},
    {kSlotTrueOut, &RunSettings::trueOut},
    {kSlotVInc, &RunSettings::virtualIncrease},
    {kSlotInv, &RunSettings::invert},
    {kSlotCutOff, &RunSettings::cutOff},
    {kSlotHidden, &RunSettings::hidden},
    {kSlotDouble, &RunSettings::doubleRes},
};

}  // namespace

std::string programName(const std::string& programPath) {
  std::string name = programPath.substr(lastComponentStart(programPath));
  // Only the last dot counts, so "tool.v2.exe" becomes "TOOL.V2". The directory is already gone,
  // so a dot in it cannot cut the name, and the limit of 30 applies to what remains without the
  // extension.
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  if (name.size() > 30) name.resize(30);
  upperCaseString(name);
  return name;
}

void printBanner(std::FILE* out, const std::string& name) {
  std::fprintf(out, "%s V2.0 - single image stereogram generator\n", name.c_str());
  std::fprintf(out, "Turns a TGA height map into a stereogram; free software, without warranty.\n");
}

// `slots` must be long enough for every slot index used here, even where the options are absent.
bool usageRequested(int parseStatus, const std::vector<std::string>& slots) {
  return parseStatus == 1 || slots[kSlotInput].empty() || slots[kSlotOutput].empty() ||
         !slots[kSlotHelp].empty() || !slots[kSlotQuestion].empty();
}

void printUsage(std::FILE* out, std::FILE* err, const std::string& name,
                const RunSettings& settings, const std::vector<std::string>& slots) {
  // A request for help suppresses both error messages. The two conditions below exclude each
  // other, since one needs an input name and the other needs it empty, so at most one error is
  // printed.
  const bool help = !slots[kSlotHelp].empty() || !slots[kSlotQuestion].empty();
  if (!help && !slots[kSlotInput].empty() && slots[kSlotOutput].empty()) {
    std::fprintf(err, "ERROR: missing output filename.\n");
    std::fprintf(out, "\n");
  }
  if (!help && slots[kSlotInput].empty()) {
    std::fprintf(err, "ERROR: missing input and output filename.\n");
    std::fprintf(out, "\n");
  }
  std::fprintf(out, "USAGE: %s input[.tga] output[.tga] /options [/?]\n", name.c_str());
  // The bracketed values come from `settings` as passed, so they are the defaults only if no
  // options have been applied to it yet.
  std::fprintf(out, "  /PatT:n [%2i]  pattern type (1,2,3,4,5,6,7 or tga filename)\n",
               settings.patternType);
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
  // Nine digits with leading zeros keep the three colour parts readable: 140095 prints as
  // 000140095. The cast to long matches the `l` in the format.
  std::fprintf(out, "  /TopF:n [%09li] top foreground color for p-type 5&6&7 (rrrgggbbb)\n",
               static_cast<long>(settings.topFore));
  std::fprintf(out, "  /BotF:n [%09li] bottom foreground color for p-type 5&6&7 (rrrgggbbb)\n",
               static_cast<long>(settings.bottomFore));
  std::fprintf(out, "  /TopB:n [%09li] top background color for p-type 3&5&6&7 (rrrgggbbb)\n",
               static_cast<long>(settings.topBack));
  std::fprintf(out, "  /BotB:n [%09li] bottom background color for p-type 3&5&6&7 (rrrgggbbb)\n",
               static_cast<long>(settings.bottomBack));
  std::fputs("  /Stret:n [A]  stretch pattern image: A)utomatic,X,Y,Z,keep R)atio,adj. P)Siz\n"
             "  /NoRD         no Random Dots; insert parts of pattern insted\n"
             "  /TrueOut      force output image to TARGA type 3 (true color)\n"
             "  /VInc         virtually increase Resolution (for more depth planes)\n"
             "  /Inv          reverse elevations (invert the input image)\n"
             "  /CutOff       cut output image to the size of the input image\n"
             "  /Hidden       enable hidden surface checking (don't know if it helps)\n"
             "  /Double       double output image resolution (for better 3D effect)\n",
             out);
}

// Returns 0 on success and 1, with `value` set to 0, if the number does not fit. Reading stops at
// the first character that is not a digit, so "12abc" gives 12, and text without leading digits
// gives 0 and still succeeds. That is how a name such as "wood.tga" in /PatT: becomes pattern type
// 0.
int convertNumber(const std::string& text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && isWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulated as a magnitude in 64 bits and stopped once past 2^31, so it never overflows.
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Exactly 2^31 must pass here because -2147483648 is a valid result; the test after the loop
    // then refuses +2147483648.
    if (magnitude > (int64_t{1} << 31)) {
      value = 0;
      return 1;
    }
  }
  const int64_t result = negative ? -magnitude : magnitude;
  if (result > INT32_MAX) {
    value = 0;
    return 1;
  }
  value = static_cast<int32_t>(result);
  return 0;
}

int applyOptionSlots(RunSettings& settings, std::vector<std::string>& slots, std::FILE* out,
                     std::FILE* err) {
  int status = 0;
  for (const NumberSlot& number : kNumberSlots) {
    const std::string& text = slots[static_cast<size_t>(number.slot)];
    // An option that was not given keeps its present value.
    if (text.empty()) continue;
    int32_t value = 0;
    if (convertNumber(text, value) != 0) {
      if (number.slot == kSlotPatT) {
        // Only 1 to 7 are pattern numbers: a longer number names a pattern file.
        settings.patternType = 0;
        continue;
      }
      std::fprintf(err, "ERROR: The value '%s' of option %s does not fit in 32 bits.\n",
                   text.c_str(), number.option);
      // The loop goes on after a failure, so one run reports every number that does not fit; the
      // field concerned stays unchanged.
      status = 1;
      continue;
    }
    settings.*number.field = value;
    if (number.widthInStripes >= 0) settings.widthInStripes = number.widthInStripes;
  }
  // Called only for a filled slot, because it begins by switching automatic stretching off. It
  // also alters the slot's text.
  if (!slots[kSlotStret].empty()) parseStretchLetters(settings, slots[kSlotStret], out);
  for (const FlagSlot& flag : kFlagSlots) {
    const std::string& text = slots[static_cast<size_t>(flag.slot)];
    // A flag counts as given only if its text starts with '>'; nothing here switches a flag off.
    if (!text.empty() && text.front() == '>') settings.*flag.field = 1;
  }
  return status;
}

void parseStretchLetters(RunSettings& settings, std::string& text, std::FILE* out) {
  upperCaseString(text);
  // The letters replace the earlier choice instead of adding to it, so automatic stretching stays
  // on only if 'A' is among them.
  clearImageStretching(settings);

  struct Letter {
    char letter;
    int32_t RunSettings::*field;
  };
  static constexpr Letter kLetters[] = {
      {'A', &RunSettings::stretchAuto},  {'X', &RunSettings::stretchX},
      {'Y', &RunSettings::stretchY},     {'R', &RunSettings::stretchRatio},
      {'P', &RunSettings::stretchAdjustWidth},
      {'Z', &RunSettings::stretchZ},
  };
  // A letter found is replaced by the last character and the text shortened by one, so what is
  // left at the end are the letters not understood (and repeats), in that shuffled order.
  for (const Letter& letter : kLetters) {
    // Only the first occurrence is taken. "XQYX" loses one X and the Y and ends as "XQ", which the
    // warning below then shows.
    const size_t position = text.find(letter.letter);
    if (position == std::string::npos) continue;
    text[position] = text.back();
    text.pop_back();
    settings.*letter.field = 1;
  }

  if (!text.empty() && text[0] == '>') {
    // An empty value: nothing was meant to be left over.
  } else if (!text.empty()) {
    std::fprintf(out, "WARNING: Unknown '/Stret=' option(s) '%s' ignored.\n", text.c_str());
  }
  // The order of these three checks matters. "XPR" first loses X to P and then R, which needs X,
  // with two warnings; "XYR" loses R to Y, so the last check finds nothing and only one warning
  // appears.
  if (settings.stretchX == 1 && settings.stretchAdjustWidth == 1) {
    settings.stretchX = 0;
    std::fprintf(out,
                 "WARNING: The stretching option 'P' and 'X' may not be used together.\n"
                 "         Option 'X' ignored.\n");
  }
  if (settings.stretchY == 1 && settings.stretchRatio == 1) {
    settings.stretchRatio = 0;
    std::fprintf(out,
                 "WARNING: The stretching option 'Y' and 'R' may not be used together.\n"
                 "         Option 'R' ignored.\n");
  }
  if (settings.stretchX == 0 && settings.stretchRatio == 1) {
    settings.stretchRatio = 0;
    std::fprintf(out,
                 "WARNING: The stretching option 'R' has no effect without the 'X' option.\n"
                 "         Option 'R' ignored.\n");
  }
}

// stretchZ is left alone, since it rescales the heights and not the pattern image.
void clearImageStretching(RunSettings& settings) {
  settings.stretchAuto = 0;
  settings.stretchX = 0;
  settings.stretchY = 0;
  settings.stretchRatio = 0;
  settings.stretchAdjustWidth = 0;
}

// Splits rrrgggbbb by decimal places: 255090140 gives 255, 90 and 140. Parts are not limited to
// 255, but red reaches at most 2147 and the others 999, so the 16-bit casts lose nothing. Division
// truncates towards zero, so a negative value gives parts that are negative or zero.
void decodeColour(int32_t value, Colour& colour) {
  // |red * 1000000| never exceeds |value|, so none of these steps can overflow.
  const int32_t red = value / 1000000;
  const int32_t green = (value - red * 1000000) / 1000;
  const int32_t blue = value - red * 1000000 - green * 1000;
  colour = {static_cast<int16_t>(red), static_cast<int16_t>(green), static_cast<int16_t>(blue)};
}

// With `openTest` 1, a name that opens for reading as it stands is kept, even without an
// extension.
void addDefaultExtension(std::string& name, const std::string& extension, int openTest) {
  if (openTest == 1) {
    if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
      std::fclose(file);
      return;
    }
  }
  // The search starts at the last component, so "maps.old/hill" still gets the extension, while
  // "hill." already has a dot and stays as it is.
  if (name.find('.', lastComponentStart(name)) == std::string::npos) name += extension;
}
