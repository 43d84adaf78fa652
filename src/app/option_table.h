#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/option_parser.h"
#include "app/run_settings.h"

// The options of the program, in slot order. The first entry holds one '_' per positional slot;
// every later entry owns one slot: "!name" is a flag, any other entry is the prefix of a value
// option.
inline constexpr char kOptionTable[] =
    "__,!h,!?,PatT:,PSiz:P,PSiz:S,PUse:,PPos:,Dens:,Rand:,FocP:,TopF:,BotF:,TopB:,BotB:,Stret:,"
    "!NoRD,!TrueOut,!VInc,!Inv,!CutOff,!Hidden,!Double,!Dist,Far:,Form:";

// The slots that the option table gives, in table order: two positional ones, then one per option.
enum OptionSlot {
  kSlotInput = 0,
  kSlotOutput,
  kSlotHelp,
  kSlotQuestion,
  kSlotPatT,
  kSlotPSizP,
  kSlotPSizS,
  kSlotPUse,
  kSlotPPos,
  kSlotDens,
  kSlotRand,
  kSlotFocP,
  kSlotTopF,
  kSlotBotF,
  kSlotTopB,
  kSlotBotB,
  kSlotStret,
  kSlotNoRD,
  kSlotTrueOut,
  kSlotVInc,
  kSlotInv,
  kSlotCutOff,
  kSlotHidden,
  kSlotDouble,
  kSlotDist,    // float depth read as distances
  kSlotFar,     // the farthest float depth that is a height
  kSlotFormat,  // the output's format
  kSlotCount,   // 27: the slots of kOptionTable
  // The options that only the GNU spelling has.
  kSlotDpi = kSlotCount,
  kSlotEyeSeparation,
  kSlotViewingDistance,
  kSlotQuiet,
  kSlotDryRun,
  kSlotAllCount
};

// Takes the settings from the filled slots in their fixed order: the file names as typed, the
// places where the picture is seen, the numbers, the /Stret: letters (the slot is changed by
// parseStretchLetters), then the flags; and last the strip width that a resolution gives. The
// slots are read here and nowhere later in the run. gnuNames says, per slot, which GNU option
// filled it ("" or a missing entry: the table's own spelling): its values are read as that
// spelling takes them, and messages name it.
//
// Every value is checked as it is read: a number must be a whole number and fit in 32 bits (the
// table's spelling takes an empty value as 0), a colour must be a colour, /FocP: is 0, 1 or 2,
// and the density must lie in the range that the pattern type tells apart; a far value is a finite
// number, and a format one of outputFormatOptionNames(). A /PatT: number that
// does not fit is no pattern type and selects a pattern file (type 0), as every number that names
// no pattern type does. Returns 0, or 1 after an "ERROR: " line on err for each value refused.
int applyOptionSlots(RunSettings& settings, std::vector<std::string>& slots, std::FILE* out,
                     std::FILE* err, const std::vector<std::string>& gnuNames = {});
