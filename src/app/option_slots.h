#pragma once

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
