#include "app/option_table.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/colour_text.h"
#include "app/number_parsing.h"
#include "app/run_decisions.h"
#include "app/stretch_letters.h"
#include "app/viewing_geometry.h"
#include "formats/output_formats.h"
#include "patterns/pattern_types.h"

namespace {

// What a /PSiz: value counts: a width option says whether it is pixels or stripes.
enum class WidthUnit : uint8_t { kNone, kPixels, kStripes };

// How a number slot's value is read.
enum class NumberKind : uint8_t {
  kPatternType,  // a whole number, or the name of a pattern file
  kWhole,        // a whole number
  kDepth,        // a whole percentage; in the GNU spelling also a length or a fraction
  kPosition,     // 1, 2 or 3; in the GNU spelling also left, centre, right
  kFocus,        // 0, 1 or 2; in the GNU spelling also none, above, inside
  kColour,       // a colour
};

// The number slots in the order in which they are applied, with the option as the usage screen
// writes it and what it takes (for messages).
struct NumberSlot {
  int slot;
  const char* option;
  int32_t RunSettings::*field;
  WidthUnit unit;  // kNone: leave widthInStripes alone
  NumberKind kind;
  const char* takes;     // in the table's spelling
  const char* gnuTakes;  // in the GNU spelling
};

constexpr char kColourTakes[] =
    "a colour: rrrgggbbb, #rrggbb, rrr,ggg,bbb or a name such as red or navy";

// clang-format off
constexpr NumberSlot kNumberSlots[] = {
    {kSlotPatT, "/PatT:", &RunSettings::patternType, WidthUnit::kNone, NumberKind::kPatternType,
     "a pattern type from 1 to 7 or the name of a pattern image",
     "a pattern type (dots, bars, strokes, colour-dots, ramp-dots, discs, soft-discs or 1 to 7) "
     "or the name of a pattern image"},
    {kSlotPSizP, "/PSiz:P", &RunSettings::patternWidth, WidthUnit::kPixels, NumberKind::kWhole,
     "a whole number, the strip width in pixels", "a strip width of at least 6 pixels"},
    {kSlotPSizS, "/PSiz:S", &RunSettings::patternWidth, WidthUnit::kStripes, NumberKind::kWhole,
     "a whole number, the stripes across the picture", "a number of stripes, at least 1"},
    {kSlotPUse, "/PUse:", &RunSettings::patternUse, WidthUnit::kNone, NumberKind::kDepth,
     "a whole number, the usage percentage",
     "0 to 99 (per cent of the strip width), a length in mm, cm or in, or a fraction of the "
     "viewing distance up to 0.99 (0.3)"},
    {kSlotPPos, "/PPos:", &RunSettings::patternPos, WidthUnit::kNone, NumberKind::kPosition,
     "a whole number, the pattern position", "left, centre or right (or 1, 2, 3)"},
    {kSlotDens, "/Dens:", &RunSettings::density, WidthUnit::kNone, NumberKind::kWhole,
     "a whole number, the density", "a whole number, the density"},
    {kSlotRand, "/Rand:", &RunSettings::randomSeed, WidthUnit::kNone, NumberKind::kWhole,
     "a whole number, the random seed (0 takes the clock)",
     "a whole number, the random seed (0 takes the clock)"},
    {kSlotFocP, "/FocP:", &RunSettings::focusPoints, WidthUnit::kNone, NumberKind::kFocus,
     "0 (none), 1 (above the picture) or 2 (in the picture)",
     "none, above or inside (or 0, 1, 2)"},
    {kSlotTopF, "/TopF:", &RunSettings::topFore, WidthUnit::kNone, NumberKind::kColour,
     kColourTakes, kColourTakes},
    {kSlotBotF, "/BotF:", &RunSettings::bottomFore, WidthUnit::kNone, NumberKind::kColour,
     kColourTakes, kColourTakes},
    {kSlotTopB, "/TopB:", &RunSettings::topBack, WidthUnit::kNone, NumberKind::kColour,
     kColourTakes, kColourTakes},
    {kSlotBotB, "/BotB:", &RunSettings::bottomBack, WidthUnit::kNone, NumberKind::kColour,
     kColourTakes, kColourTakes},
};
// clang-format on

struct FlagSlot {
  int slot;
  bool RunSettings::*field;
};

constexpr FlagSlot kFlagSlots[] = {
    {kSlotNoRD, &RunSettings::noRandomDots},    {kSlotTrueOut, &RunSettings::trueOut},
    {kSlotVInc, &RunSettings::virtualIncrease}, {kSlotInv, &RunSettings::invert},
    {kSlotCutOff, &RunSettings::cutOff},        {kSlotHidden, &RunSettings::hidden},
    {kSlotDouble, &RunSettings::doubleRes},     {kSlotQuiet, &RunSettings::quiet},
    {kSlotDryRun, &RunSettings::dryRun},        {kSlotDist, &RunSettings::distance},
};

// A value that is one of a few words, each standing for a number.
struct Word {
  const char* word;
  int32_t value;
};

constexpr Word kPositionWords[] = {{"left", 1}, {"centre", 2}, {"center", 2}, {"right", 3}};
constexpr Word kFocusWords[] = {{"none", 0}, {"above", 1}, {"inside", 2}};

template <size_t N>
bool findWord(const Word (&words)[N], const std::string& text, int32_t& value) {
  for (const Word& word : words) {
    if (text == word.word) {
      value = word.value;
      return true;
    }
  }
  return false;
}

// The slots read into the settings, with the refusals counted.
class SlotReader {
 public:
  SlotReader(RunSettings& settings, std::vector<std::string>& slots,
             const std::vector<std::string>& gnuNames, std::FILE* err)
      : settings_(settings), slots_(slots), gnuNames_(gnuNames), err_(err) {}

  int status() const { return status_; }

  const std::string& text(int slot) const {
    static const std::string kNotGiven;
    return static_cast<size_t>(slot) < slots_.size() ? slots_[static_cast<size_t>(slot)]
                                                     : kNotGiven;
  }
  bool given(int slot) const { return !text(slot).empty(); }
  bool gnu(int slot) const {
    return static_cast<size_t>(slot) < gnuNames_.size() &&
           !gnuNames_[static_cast<size_t>(slot)].empty();
  }
  // The option as messages name it: "--depth" or the table's "/PUse:".
  std::string name(int slot, const char* option) const {
    return gnu(slot) ? "--" + gnuNames_[static_cast<size_t>(slot)] : std::string(option);
  }
  // The value as typed: "" for an option given without one.
  std::string value(int slot) const { return text(slot) == kEmptyValue ? "" : text(slot); }

  void refuse(int slot, const char* option, const std::string& takes) {
    std::fprintf(err_, "ERROR: %s takes %s, not '%s'.\n", name(slot, option).c_str(), takes.c_str(),
                 value(slot).c_str());
    status_ = 1;
  }

  void refuseTooLarge(int slot, const char* option) {
    std::fprintf(err_, "ERROR: The value '%s' of option %s does not fit in 32 bits.\n",
                 value(slot).c_str(), name(slot, option).c_str());
    status_ = 1;
  }

  // The places where the picture is seen, which only the GNU spelling gives. They come first:
  // a depth given as a length is a share of the viewing distance.
  void readViewing() {
    if (given(kSlotDpi) && !parseResolution(value(kSlotDpi), settings_.dpi)) {
      refuse(kSlotDpi, "--dpi", "a resolution in dots per inch, more than 0 and at most 100000");
    }
    if (given(kSlotEyeSeparation) &&
        !parseLength(value(kSlotEyeSeparation), settings_.eyeSeparation)) {
      refuse(kSlotEyeSeparation, "--eye-separation",
             "a length in mm, cm or in, more than 0 and at most 10 m (63mm)");
    }
    if (given(kSlotViewingDistance) &&
        !parseLength(value(kSlotViewingDistance), settings_.viewingDistance)) {
      refuse(kSlotViewingDistance, "--viewing-distance",
             "a length in mm, cm or in, more than 0 and at most 10 m (60cm)");
    }
  }

  void readNumber(const NumberSlot& number) {
    if (!given(number.slot)) return;
    const bool gnuSpelling = gnu(number.slot);
    const char* takes = gnuSpelling ? number.gnuTakes : number.takes;
    // The table's spelling gives an empty value the meaning 0; in the GNU spelling it is none.
    const std::string& slotText = text(number.slot);
    const std::string typed = slotText == kEmptyValue && !gnuSpelling ? "0" : value(number.slot);
    int32_t value = 0;
    switch (number.kind) {
      case NumberKind::kPatternType:
        readPatternType(number, typed, takes);
        return;
      case NumberKind::kColour:
        switch (parseColour(
            typed, gnuSpelling ? ColourNumber::kComponents : ColourNumber::kAnyNumber, value)) {
          case ColourText::kColour:
            break;
          case ColourText::kTooLarge:
            refuseTooLarge(number.slot, number.option);
            return;
          case ColourText::kNotAColour:
            refuse(number.slot, number.option, takes);
            return;
        }
        break;
      case NumberKind::kDepth:
        if (gnuSpelling) {
          readGnuDepth(number, typed, takes);
          return;
        }
        if (!readWhole(number, typed, takes, value)) return;
        break;
      case NumberKind::kPosition:
        if (gnuSpelling && findWord(kPositionWords, typed, value)) break;
        if (!readWhole(number, typed, takes, value)) return;
        // The table's spelling has its range checked with the other settings.
        if (gnuSpelling && (value < 1 || value > 3)) {
          refuse(number.slot, number.option, takes);
          return;
        }
        break;
      case NumberKind::kFocus:
        if (gnuSpelling && findWord(kFocusWords, typed, value)) break;
        if (!readWhole(number, typed, takes, value)) return;
        if (value < 0 || value > 2) {
          refuse(number.slot, number.option, takes);
          return;
        }
        break;
      case NumberKind::kWhole:
        if (!readWhole(number, typed, takes, value)) return;
        if (gnuSpelling && number.unit == WidthUnit::kPixels && value < kMinStripWidth) {
          refuse(number.slot, number.option, takes);
          return;
        }
        if (gnuSpelling && number.unit == WidthUnit::kStripes && value < 1) {
          refuse(number.slot, number.option, takes);
          return;
        }
        break;
    }
    settings_.*number.field = value;
    if (number.unit != WidthUnit::kNone) {
      settings_.widthInStripes = number.unit == WidthUnit::kStripes;
    }
  }

  // The far value of float depth, and the output's format by name.
  void readFloatDepthAndFormat() {
    if (given(kSlotFar)) {
      const std::string typed = value(kSlotFar);
      char* end = nullptr;
      const double far = std::strtod(typed.c_str(), &end);
      if (typed.empty() || end != typed.c_str() + typed.size() || !std::isfinite(far)) {
        refuse(kSlotFar, "/Far:",
               "a finite number, the farthest distance (or the lowest height) "
               "of a float depth map that is still a height");
      } else {
        settings_.farGiven = true;
        settings_.farValue = far;
      }
    }
    if (given(kSlotFormat)) {
      const OutputFormat* format = outputFormatNamed(value(kSlotFormat));
      if (format == nullptr) {
        refuse(kSlotFormat, "/Form:", outputFormatOptionNames());
      } else {
        settings_.outputFormat = format->optionName;
      }
    }
  }

  // The strip width that a resolution gives, unless a width was given; and the density, which
  // the pattern type reads.
  void readLast() {
    if (settings_.dpi != 0 && !given(kSlotPSizP) && !given(kSlotPSizS)) {
      const int64_t width = stripWidthForResolution(settings_.dpi, settings_.eyeSeparation);
      if (width < kMinStripWidth) {
        std::fprintf(err_,
                     "ERROR: --dpi=%s gives a strip width of %lld pixels: it must be at least %i "
                     "pixels.\n",
                     value(kSlotDpi).c_str(), static_cast<long long>(width), kMinStripWidth);
        status_ = 1;
      } else {
        // At most 10 m at 100000 dpi: about 2 x 10^7 pixels, which the geometry check refuses.
        settings_.patternWidth = static_cast<int32_t>(width);
        settings_.widthInStripes = false;
        settings_.patternWidthGiven = true;
      }
    }
    if (given(kSlotEyeSeparation) && settings_.dpi == 0) {
      std::fprintf(err_,
                   "ERROR: --eye-separation=%s needs --dpi: together they give the strip width in "
                   "pixels.\n",
                   value(kSlotEyeSeparation).c_str());
      status_ = 1;
    }
    const PatternType& type = patternType(correctedPatternType(settings_));
    const int32_t density = settings_.density;
    if (given(kSlotDens) && type.largestDensity != kDensityUnused &&
        (density < 0 || density > type.largestDensity)) {
      std::fprintf(err_, "ERROR: %s takes 0 to %i for pattern type %i (%s), not '%s'.\n",
                   name(kSlotDens, "/Dens:").c_str(), type.largestDensity, type.number,
                   type.densityMeaning, value(kSlotDens).c_str());
      status_ = 1;
    }
  }

 private:
  // A whole number, or a refusal. Returns false after the refusal.
  bool readWhole(const NumberSlot& number, const std::string& typed, const char* takes,
                 int32_t& value) {
    switch (parseWholeNumber(typed, value)) {
      case NumberText::kNumber:
        return true;
      case NumberText::kTooLarge:
        refuseTooLarge(number.slot, number.option);
        return false;
      case NumberText::kNotANumber:
        refuse(number.slot, number.option, takes);
        return false;
    }
    return false;
  }

  // The table's spelling reads the number the value begins with, as the number of a type or,
  // when it names none, of a pattern file; the GNU spelling takes a name, a whole number, or
  // else the name of a file.
  void readPatternType(const NumberSlot& number, const std::string& typed, const char* takes) {
    int32_t value = 0;
    if (!gnu(number.slot)) {
      // Only 1 to 7 are pattern numbers: a longer number names a pattern file.
      settings_.patternType = convertNumber(typed, value) == 0 ? value : 0;
      return;
    }
    if (typed.empty()) {
      refuse(number.slot, number.option, takes);
    } else if (const PatternType* type = findPatternTypeNamed(typed)) {
      // As the table's spelling gives it: the name of a type is its number.
      settings_.patternType = type->number;
      settings_.patternName = std::to_string(type->number);
    } else if (parseWholeNumber(typed, value) == NumberText::kNumber) {
      settings_.patternType = value;
    } else {
      settings_.patternType = 0;
    }
  }

  // --depth: a percentage of the strip width, or where the nearest surface lies in front of the
  // far plane, as a length or a fraction of the viewing distance.
  void readGnuDepth(const NumberSlot& number, const std::string& typed, const char* takes) {
    int32_t value = 0;
    int32_t percent = -1;
    const DepthForm form = parseDepth(typed, value);
    switch (form) {
      case DepthForm::kPercent:
        percent = value;
        break;
      case DepthForm::kLength:
        if (value < settings_.viewingDistance) {
          percent = depthPercentForDistance(value, settings_.viewingDistance);
        }
        break;
      case DepthForm::kFraction:
        percent = depthPercentForDistance(value, 1000000);
        break;
      case DepthForm::kNotADepth:
        break;
    }
    if (percent < 0 || percent > 99) {
      refuse(number.slot, number.option, takes);
      return;
    }
    settings_.patternUse = percent;
    settings_.depthAsDistance = form != DepthForm::kPercent;
  }

  RunSettings& settings_;
  std::vector<std::string>& slots_;
  const std::vector<std::string>& gnuNames_;
  std::FILE* err_;
  int status_ = 0;
};

}  // namespace

int applyOptionSlots(RunSettings& settings, std::vector<std::string>& slots, std::FILE* out,
                     std::FILE* err, const std::vector<std::string>& gnuNames) {
  SlotReader reader(settings, slots, gnuNames, err);
  settings.inputName = reader.text(kSlotInput);
  settings.outputName = reader.text(kSlotOutput);
  settings.patternName = reader.text(kSlotPatT);
  // Whether the user asked for a width, whatever its value: a pattern image then never gives the
  // strip its own width.
  settings.patternWidthGiven = reader.given(kSlotPSizP) || reader.given(kSlotPSizS);
  reader.readViewing();
  for (const NumberSlot& number : kNumberSlots) reader.readNumber(number);
  if (reader.given(kSlotStret)) parseStretchLetters(settings, slots[kSlotStret], out);
  for (const FlagSlot& flag : kFlagSlots) {
    const std::string& text = reader.text(flag.slot);
    if (!text.empty() && text.front() == kEmptyValue[0]) settings.*flag.field = true;
  }
  reader.readFloatDepthAndFormat();
  reader.readLast();
  return reader.status();
}
