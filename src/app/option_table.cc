#include "app/option_table.h"

#include <cstdint>
#include <cstdio>

#include "app/number_parsing.h"
#include "app/stretch_letters.h"

namespace {

// The number slots in the order in which they are applied, with the option as the usage screen
// writes it (for messages).
// What a /PSiz: value counts: a width option says whether it is pixels or stripes.
enum class WidthUnit : uint8_t { kNone, kPixels, kStripes };

struct NumberSlot {
  int slot;
  const char* option;
  int32_t RunSettings::*field;
  WidthUnit unit;  // kNone: leave widthInStripes alone
};

constexpr NumberSlot kNumberSlots[] = {
    {kSlotPatT, "/PatT:", &RunSettings::patternType, WidthUnit::kNone},
    {kSlotPSizP, "/PSiz:P", &RunSettings::patternWidth, WidthUnit::kPixels},
    {kSlotPSizS, "/PSiz:S", &RunSettings::patternWidth, WidthUnit::kStripes},
    {kSlotPUse, "/PUse:", &RunSettings::patternUse, WidthUnit::kNone},
    {kSlotPPos, "/PPos:", &RunSettings::patternPos, WidthUnit::kNone},
    {kSlotDens, "/Dens:", &RunSettings::density, WidthUnit::kNone},
    {kSlotRand, "/Rand:", &RunSettings::randomSeed, WidthUnit::kNone},
    {kSlotFocP, "/FocP:", &RunSettings::focusPoints, WidthUnit::kNone},
    {kSlotTopF, "/TopF:", &RunSettings::topFore, WidthUnit::kNone},
    {kSlotBotF, "/BotF:", &RunSettings::bottomFore, WidthUnit::kNone},
    {kSlotTopB, "/TopB:", &RunSettings::topBack, WidthUnit::kNone},
    {kSlotBotB, "/BotB:", &RunSettings::bottomBack, WidthUnit::kNone},
};

struct FlagSlot {
  int slot;
  bool RunSettings::*field;
};

constexpr FlagSlot kFlagSlots[] = {
    {kSlotNoRD, &RunSettings::noRandomDots},    {kSlotTrueOut, &RunSettings::trueOut},
    {kSlotVInc, &RunSettings::virtualIncrease}, {kSlotInv, &RunSettings::invert},
    {kSlotCutOff, &RunSettings::cutOff},        {kSlotHidden, &RunSettings::hidden},
    {kSlotDouble, &RunSettings::doubleRes},
};

}  // namespace

int applyOptionSlots(RunSettings& settings, std::vector<std::string>& slots, std::FILE* out,
                     std::FILE* err) {
  int status = 0;
  settings.inputName = slots[kSlotInput];
  settings.outputName = slots[kSlotOutput];
  settings.patternName = slots[kSlotPatT];
  // Whether the user asked for a width, whatever its value: a pattern image then never gives the
  // strip its own width.
  settings.patternWidthGiven = !slots[kSlotPSizP].empty() || !slots[kSlotPSizS].empty();
  for (const NumberSlot& number : kNumberSlots) {
    const std::string& text = slots[static_cast<size_t>(number.slot)];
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
      status = 1;
      continue;
    }
    settings.*number.field = value;
    if (number.unit != WidthUnit::kNone)
      settings.widthInStripes = number.unit == WidthUnit::kStripes;
  }
  if (!slots[kSlotStret].empty()) parseStretchLetters(settings, slots[kSlotStret], out);
  for (const FlagSlot& flag : kFlagSlots) {
    const std::string& text = slots[static_cast<size_t>(flag.slot)];
    if (!text.empty() && text.front() == kEmptyValue[0]) settings.*flag.field = true;
  }
  return status;
}
