#include "app/option_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testing/captured_file.h"
#include "testing/option_slot_texts.h"

namespace {

// Applies the case's filled slots to the defaults and checks the one field the case names.
template <typename Case>
void expectSlotsSet(const Case& c, size_t i) {
  RunSettings settings;
  std::vector<std::string> slots = makeSlots(c.filled);
  CapturedFile out;
  CapturedFile err;
  EXPECT_EQ(applyOptionSlots(settings, slots, out.file(), err.file()), 0) << "case " << i;
  EXPECT_EQ(settings.*c.field, c.value) << "case " << i;
  EXPECT_EQ(err.text(), "") << "case " << i;
}

TEST(ApplyOptionSlots, EmptySlotsKeepTheDefaults) {
  RunSettings settings;
  std::vector<std::string> slots = makeSlots({{kSlotInput, "in"}, {kSlotOutput, "out"}});
  CapturedFile out;
  CapturedFile err;
  EXPECT_EQ(applyOptionSlots(settings, slots, out.file(), err.file()), 0);
  const RunSettings defaults;
  EXPECT_EQ(settings.patternType, defaults.patternType);
  EXPECT_EQ(settings.patternWidth, 68);
  EXPECT_TRUE(settings.stretchAuto);
  EXPECT_EQ(settings.topBack, 90060255);
  EXPECT_EQ(settings.bottomBack, 140095);
  EXPECT_EQ(out.text() + err.text(), "");
}

TEST(ApplyOptionSlots, KeepsTheNamesAsTyped) {
  RunSettings settings;
  std::vector<std::string> slots =
      makeSlots({{kSlotInput, "scene"}, {kSlotOutput, "Out.Tga"}, {kSlotPatT, "MyPat"}});
  CapturedFile out;
  CapturedFile err;
  EXPECT_EQ(applyOptionSlots(settings, slots, out.file(), err.file()), 0);
  EXPECT_EQ(settings.inputName, "scene");
  EXPECT_EQ(settings.outputName, "Out.Tga");
  EXPECT_EQ(settings.patternName, "MyPat");
  EXPECT_EQ(settings.patternType, 0);
}

TEST(ApplyOptionSlots, SetsEveryNumber) {
  struct Case {
    std::map<int, std::string> filled;
    int32_t RunSettings::*field;
    int32_t value;
  };
  const Case cases[] = {
      {{{kSlotPatT, "5"}}, &RunSettings::patternType, 5},
      {{{kSlotPatT, "3x"}}, &RunSettings::patternType, 3},
      {{{kSlotPatT, "abc"}}, &RunSettings::patternType, 0},
      {{{kSlotPatT, ">"}}, &RunSettings::patternType, 0},
      // A pattern file whose name begins with a long number is no pattern type.
      {{{kSlotPatT, "20240101123456.tga"}}, &RunSettings::patternType, 0},
      {{{kSlotPSizP, "30"}}, &RunSettings::patternWidth, 30},
      {{{kSlotPSizS, "8"}}, &RunSettings::patternWidth, 8},
      {{{kSlotPSizP, "30"}, {kSlotPSizS, "8"}}, &RunSettings::patternWidth, 8},
      {{{kSlotPUse, "50"}}, &RunSettings::patternUse, 50},
      {{{kSlotPPos, "3"}}, &RunSettings::patternPos, 3},
      {{{kSlotDens, "-4"}}, &RunSettings::density, -4},
      {{{kSlotRand, "-1"}}, &RunSettings::randomSeed, -1},
      {{{kSlotFocP, ">"}}, &RunSettings::focusPoints, 0},
      {{{kSlotTopF, "0"}}, &RunSettings::topFore, 0},
      {{{kSlotBotF, "1"}}, &RunSettings::bottomFore, 1},
      {{{kSlotTopB, "2"}}, &RunSettings::topBack, 2},
      {{{kSlotBotB, "255255255"}}, &RunSettings::bottomBack, 255255255},
  };
  for (size_t i = 0; i < std::size(cases); ++i) expectSlotsSet(cases[i], i);
}

TEST(ApplyOptionSlots, SetsEveryFlag) {
  struct Case {
    std::map<int, std::string> filled;
    bool RunSettings::*field;
    bool value;
  };
  const Case cases[] = {
      {{{kSlotPSizP, "30"}}, &RunSettings::widthInStripes, false},
      {{{kSlotPSizS, "8"}}, &RunSettings::widthInStripes, true},
      {{{kSlotPSizP, "30"}, {kSlotPSizS, "8"}}, &RunSettings::widthInStripes, true},
      // A width asked for, whatever its value: a pattern image then keeps the strip's width.
      {{{kSlotPSizP, "68"}}, &RunSettings::patternWidthGiven, true},
      {{{kSlotPSizS, "9"}}, &RunSettings::patternWidthGiven, true},
      {{{kSlotPSizP, ">"}}, &RunSettings::patternWidthGiven, true},
      {{{kSlotPSizS, ">"}}, &RunSettings::patternWidthGiven, true},
      {{{kSlotPatT, "80"}}, &RunSettings::patternWidthGiven, false},
      {{{kSlotStret, "XZ"}}, &RunSettings::stretchZ, true},
      {{{kSlotStret, "XZ"}}, &RunSettings::stretchAuto, false},
      {{{kSlotNoRD, ">"}}, &RunSettings::noRandomDots, true},
      {{{kSlotTrueOut, ">"}}, &RunSettings::trueOut, true},
      {{{kSlotVInc, ">"}}, &RunSettings::virtualIncrease, true},
      {{{kSlotInv, ">"}}, &RunSettings::invert, true},
      {{{kSlotCutOff, ">"}}, &RunSettings::cutOff, true},
      {{{kSlotHidden, ">"}}, &RunSettings::hidden, true},
      {{{kSlotDouble, ">"}}, &RunSettings::doubleRes, true},
      // A flag slot counts only when the parser marked it.
      {{{kSlotDouble, ""}}, &RunSettings::doubleRes, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) expectSlotsSet(cases[i], i);
}

TEST(ApplyOptionSlots, RefusesNumbersBeyond32Bits) {
  RunSettings settings;
  std::vector<std::string> slots =
      makeSlots({{kSlotDens, "99999999999"}, {kSlotTopF, "-3000000000"}, {kSlotPUse, "7"}});
  CapturedFile out;
  CapturedFile err;
  EXPECT_EQ(applyOptionSlots(settings, slots, out.file(), err.file()), 1);
  EXPECT_EQ(err.text(),
            "ERROR: The value '99999999999' of option /Dens: does not fit in 32 bits.\n"
            "ERROR: The value '-3000000000' of option /TopF: does not fit in 32 bits.\n");
  EXPECT_EQ(settings.density, 45);
  EXPECT_EQ(settings.patternUse, 7);
}

}  // namespace
