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
    "!NoRD,!TrueOut,!VInc,!Inv,!CutOff,!Hidden,!Double";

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
  kSlotCount  // 24
};

// Takes the settings from the filled slots in their fixed order: the file names as typed, the
// numbers, the /Stret: letters (the slot is changed by parseStretchLetters), then the flags. The
// slots are read here and nowhere later in the run. Returns 0, or 1 after an
// "ERROR: " line on err for each number that does not fit in 32 bits. A /PatT: number that does
// not fit is no pattern type and selects a pattern file (type 0), as every number that names no
// pattern type does.
int applyOptionSlots(RunSettings& settings, std::vector<std::string>& slots, std::FILE* out,
                     std::FILE* err);
