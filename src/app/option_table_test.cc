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
      // Pattern types that do not read the density take any number.
      {{{kSlotDens, "-4"}, {kSlotPatT, "3"}}, &RunSettings::density, -4},
      {{{kSlotDens, "100"}}, &RunSettings::density, 100},
      {{{kSlotRand, " 12"}}, &RunSettings::randomSeed, 12},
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
      {{{kSlotDist, ">"}}, &RunSettings::distance, true},
      {{{kSlotFar, "10"}}, &RunSettings::farGiven, true},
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

struct Applied {
  int status = -1;
  RunSettings settings;
  std::string out;
  std::string err;
};

// Applies the filled slots, those in `gnu` as filled by that GNU option.
Applied apply(const std::map<int, std::string>& filled,
              const std::map<int, std::string>& gnu = {}) {
  Applied applied;
  std::vector<std::string> slots = makeSlots(filled);
  std::vector<std::string> gnuNames(slots.size());
  for (const auto& [slot, name] : gnu) gnuNames[static_cast<size_t>(slot)] = name;
  CapturedFile out;
  CapturedFile err;
  applied.status = applyOptionSlots(applied.settings, slots, out.file(), err.file(), gnuNames);
  applied.out = out.text();
  applied.err = err.text();
  return applied;
}

std::string describe(const std::map<int, std::string>& filled) {
  std::string text;
  for (const auto& [slot, value] : filled) text += std::to_string(slot) + "=[" + value + "] ";
  return text;
}

TEST(ApplyOptionSlots, RefusesWhatAnOptionDoesNotTake) {
  const std::string colour =
      "a colour: rrrgggbbb, #rrggbb, rrr,ggg,bbb or a name such as red or navy";
  struct Case {
    std::map<int, std::string> filled;
    std::string err;
  };
  // clang-format off
  const Case cases[] = {
      // Not entirely a number.
      {{{kSlotRand, "12abc"}},
       "ERROR: /Rand: takes a whole number, the random seed (0 takes the clock), not '12abc'.\n"},
      {{{kSlotDens, "abc"}}, "ERROR: /Dens: takes a whole number, the density, not 'abc'.\n"},
      {{{kSlotPUse, "abc"}}, "ERROR: /PUse: takes a whole number, the usage percentage, not 'abc'.\n"},
      {{{kSlotPSizP, "30px"}},
       "ERROR: /PSiz:P takes a whole number, the strip width in pixels, not '30px'.\n"},
      {{{kSlotPSizS, "8.5"}},
       "ERROR: /PSiz:S takes a whole number, the stripes across the picture, not '8.5'.\n"},
      {{{kSlotPPos, "left"}},
       "ERROR: /PPos: takes a whole number, the pattern position, not 'left'.\n"},
      {{{kSlotRand, " "}},
       "ERROR: /Rand: takes a whole number, the random seed (0 takes the clock), not ' '.\n"},
      // Focus points other than 0, 1 and 2.
      {{{kSlotFocP, "5"}},
       "ERROR: /FocP: takes 0 (none), 1 (above the picture) or 2 (in the picture), not '5'.\n"},
      {{{kSlotFocP, "-1"}},
       "ERROR: /FocP: takes 0 (none), 1 (above the picture) or 2 (in the picture), not '-1'.\n"},
      {{{kSlotFocP, "above"}},
       "ERROR: /FocP: takes 0 (none), 1 (above the picture) or 2 (in the picture), not 'above'.\n"},
      // A colour that is not one.
      {{{kSlotTopF, "reddish"}}, "ERROR: /TopF: takes " + colour + ", not 'reddish'.\n"},
      {{{kSlotBotB, "#12345"}}, "ERROR: /BotB: takes " + colour + ", not '#12345'.\n"},
      // A density outside what the pattern type tells apart.
      {{{kSlotDens, "101"}},
       "ERROR: /Dens: takes 0 to 100 for pattern type 1 (the per cent of black dots), not '101'.\n"},
      {{{kSlotDens, "-1"}, {kSlotPatT, "5"}},
       "ERROR: /Dens: takes 0 to 100 for pattern type 5 (the per cent of white among the black and "
       "white dots), not '-1'.\n"},
      {{{kSlotDens, "229"}, {kSlotPatT, "2"}},
       "ERROR: /Dens: takes 0 to 228 for pattern type 2 (how many bars there are), not '229'.\n"},
      {{{kSlotDens, "210"}, {kSlotPatT, "6"}},
       "ERROR: /Dens: takes 0 to 209 for pattern type 6 (the number of discs, a third of it), not "
       "'210'.\n"},
      {{{kSlotDens, "1000"}, {kSlotPatT, "7"}},
       "ERROR: /Dens: takes 0 to 220 for pattern type 7 (the number of discs, about a third of it), "
       "not '1000'.\n"},
      // Every refusal is reported.
      {{{kSlotRand, "x"}, {kSlotFocP, "9"}, {kSlotTopB, "blue-ish"}},
       "ERROR: /Rand: takes a whole number, the random seed (0 takes the clock), not 'x'.\n"
       "ERROR: /FocP: takes 0 (none), 1 (above the picture) or 2 (in the picture), not '9'.\n"
       "ERROR: /TopB: takes " + colour + ", not 'blue-ish'.\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Applied applied = apply(c.filled);
    EXPECT_EQ(applied.status, 1) << describe(c.filled);
    EXPECT_EQ(applied.err, c.err) << describe(c.filled);
  }
}

TEST(ApplyOptionSlots, TakesWhatTheTablesSpellingGaveAMeaning) {
  struct Case {
    std::map<int, std::string> filled;
    int32_t RunSettings::*field;
    int32_t value;
  };
  // clang-format off
  const Case cases[] = {
      // An empty value is 0; leading white space and a sign are part of a number.
      {{{kSlotDens, ">"}}, &RunSettings::density, 0},
      {{{kSlotFocP, ">"}}, &RunSettings::focusPoints, 0},
      {{{kSlotTopF, ">"}}, &RunSettings::topFore, 0},
      {{{kSlotRand, "+7"}}, &RunSettings::randomSeed, 7},
      // /PatT: still reads the number its value begins with.
      {{{kSlotPatT, "3d.tga"}}, &RunSettings::patternType, 3},
      // Colours: any 32-bit number, and the new forms.
      {{{kSlotTopF, "999999999"}}, &RunSettings::topFore, 999999999},
      {{{kSlotTopF, "-1234567"}}, &RunSettings::topFore, -1234567},
      {{{kSlotBotF, "#ff8000"}}, &RunSettings::bottomFore, 255128000},
      {{{kSlotTopB, "0,0,128"}}, &RunSettings::topBack, 128},
      {{{kSlotBotB, "Navy"}}, &RunSettings::bottomBack, 128},
      // The largest density of each type, and any density for a type that reads none.
      {{{kSlotDens, "100"}, {kSlotPatT, "5"}}, &RunSettings::density, 100},
      {{{kSlotDens, "228"}, {kSlotPatT, "2"}}, &RunSettings::density, 228},
      {{{kSlotDens, "209"}, {kSlotPatT, "6"}}, &RunSettings::density, 209},
      {{{kSlotDens, "220"}, {kSlotPatT, "7"}}, &RunSettings::density, 220},
      {{{kSlotDens, "5000"}, {kSlotPatT, "4"}}, &RunSettings::density, 5000},
      {{{kSlotDens, "-5"}, {kSlotPatT, "pattern.tga"}}, &RunSettings::density, -5},
      {{{kSlotFocP, "2"}}, &RunSettings::focusPoints, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Applied applied = apply(c.filled);
    EXPECT_EQ(applied.status, 0) << describe(c.filled) << applied.err;
    EXPECT_EQ(applied.settings.*c.field, c.value) << describe(c.filled);
  }
}

TEST(ApplyOptionSlots, ReadsTheGnuSpellingsValues) {
  struct Case {
    std::map<int, std::string> filled;
    std::map<int, std::string> gnu;
    int32_t RunSettings::*field;
    int32_t value;
  };
  // clang-format off
  const Case cases[] = {
      {{{kSlotPatT, "soft-discs"}}, {{kSlotPatT, "pattern"}}, &RunSettings::patternType, 7},
      {{{kSlotPatT, "3"}}, {{kSlotPatT, "pattern"}}, &RunSettings::patternType, 3},
      // A name that is not wholly a number is a pattern file's, whatever it begins with.
      {{{kSlotPatT, "3d.tga"}}, {{kSlotPatT, "pattern"}}, &RunSettings::patternType, 0},
      {{{kSlotPatT, "9"}}, {{kSlotPatT, "pattern"}}, &RunSettings::patternType, 9},
      {{{kSlotPPos, "left"}}, {{kSlotPPos, "pattern-position"}}, &RunSettings::patternPos, 1},
      {{{kSlotPPos, "center"}}, {{kSlotPPos, "pattern-position"}}, &RunSettings::patternPos, 2},
      {{{kSlotPPos, "right"}}, {{kSlotPPos, "pattern-position"}}, &RunSettings::patternPos, 3},
      {{{kSlotPPos, "2"}}, {{kSlotPPos, "pattern-position"}}, &RunSettings::patternPos, 2},
      {{{kSlotFocP, "none"}}, {{kSlotFocP, "focus"}}, &RunSettings::focusPoints, 0},
      {{{kSlotFocP, "inside"}}, {{kSlotFocP, "focus"}}, &RunSettings::focusPoints, 2},
      {{{kSlotPUse, "30%"}}, {{kSlotPUse, "depth"}}, &RunSettings::patternUse, 30},
      // 5 cm in front of the background seen from 60 cm: 5 / 115 of the strip.
      {{{kSlotPUse, "5cm"}}, {{kSlotPUse, "depth"}}, &RunSettings::patternUse, 4},
      {{{kSlotPUse, "5cm"}, {kSlotViewingDistance, "20cm"}},
       {{kSlotPUse, "depth"}, {kSlotViewingDistance, "viewing-distance"}},
       &RunSettings::patternUse, 14},
      {{{kSlotPUse, "0.3"}}, {{kSlotPUse, "depth"}}, &RunSettings::patternUse, 18},
      {{{kSlotTopF, "090060255"}}, {{kSlotTopF, "top-fore"}}, &RunSettings::topFore, 90060255},
      {{{kSlotTopF, "lime"}}, {{kSlotTopF, "top-fore"}}, &RunSettings::topFore, 255000},
      {{{kSlotPSizP, "6"}}, {{kSlotPSizP, "strip-width"}}, &RunSettings::patternWidth, 6},
      // The strip width from the resolution and the eye separation; a width given wins.
      {{{kSlotDpi, "96"}}, {{kSlotDpi, "dpi"}}, &RunSettings::patternWidth, 119},
      {{{kSlotDpi, "96"}, {kSlotEyeSeparation, "65mm"}},
       {{kSlotDpi, "dpi"}, {kSlotEyeSeparation, "eye-separation"}},
       &RunSettings::patternWidth, 123},
      {{{kSlotDpi, "96"}, {kSlotPSizP, "80"}}, {{kSlotDpi, "dpi"}}, &RunSettings::patternWidth, 80},
      {{{kSlotDpi, "96"}, {kSlotPSizS, "8"}}, {{kSlotDpi, "dpi"}}, &RunSettings::patternWidth, 8},
      {{{kSlotDpi, "299.7"}}, {{kSlotDpi, "dpi"}}, &RunSettings::dpi, 299700},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Applied applied = apply(c.filled, c.gnu);
    EXPECT_EQ(applied.status, 0) << describe(c.filled) << applied.err;
    EXPECT_EQ(applied.settings.*c.field, c.value) << describe(c.filled);
  }
  const Applied file = apply({{kSlotPatT, "3d.tga"}}, {{kSlotPatT, "pattern"}});
  EXPECT_EQ(file.settings.patternName, "3d.tga");
  const Applied length = apply({{kSlotPUse, "5cm"}}, {{kSlotPUse, "depth"}});
  EXPECT_TRUE(length.settings.depthAsDistance);
  EXPECT_FALSE(apply({{kSlotPUse, "5"}}, {{kSlotPUse, "depth"}}).settings.depthAsDistance);
  const Applied dpi = apply({{kSlotDpi, "96"}}, {{kSlotDpi, "dpi"}});
  EXPECT_TRUE(dpi.settings.patternWidthGiven);
  EXPECT_FALSE(dpi.settings.widthInStripes);
}

// A far value in either spelling is any finite number; a format is named in any case.
TEST(ApplyOptionSlots, ReadsTheFarValueAndTheFormat) {
  const struct Case {
    const char* far;
    double value;
  } fars[] = {{"10", 10.0}, {"-2.5", -2.5}, {"1e3", 1000.0}, {"0", 0.0}};
  for (const Case& c : fars) {
    const Applied table = apply({{kSlotFar, c.far}});
    const Applied gnu = apply({{kSlotFar, c.far}}, {{kSlotFar, "far"}});
    EXPECT_EQ(table.status, 0) << c.far << table.err;
    EXPECT_TRUE(table.settings.farGiven) << c.far;
    EXPECT_EQ(table.settings.farValue, c.value) << c.far;
    EXPECT_TRUE(gnu.settings == table.settings) << c.far;
  }
  EXPECT_FALSE(apply({}).settings.farGiven);
  EXPECT_EQ(apply({{kSlotFormat, "WEBP"}}).settings.outputFormat, "webp");
  EXPECT_EQ(apply({{kSlotFormat, "tga"}}, {{kSlotFormat, "format"}}).settings.outputFormat, "tga");
  EXPECT_EQ(apply({}).settings.outputFormat, "");
  const std::string far =
      "a finite number, the farthest distance (or the lowest height) of a float depth map that is "
      "still a height";
  const struct Refused {
    std::map<int, std::string> filled;
    std::map<int, std::string> gnu;
    std::string err;
  } refused[] = {
      {{{kSlotFar, "near"}}, {}, "ERROR: /Far: takes " + far + ", not 'near'.\n"},
      {{{kSlotFar, ">"}}, {}, "ERROR: /Far: takes " + far + ", not ''.\n"},
      {{{kSlotFar, "inf"}}, {{kSlotFar, "far"}}, "ERROR: --far takes " + far + ", not 'inf'.\n"},
      {{{kSlotFar, "nan"}}, {{kSlotFar, "far"}}, "ERROR: --far takes " + far + ", not 'nan'.\n"},
      {{{kSlotFar, "5m"}}, {{kSlotFar, "far"}}, "ERROR: --far takes " + far + ", not '5m'.\n"},
      {{{kSlotFormat, "jpg"}}, {}, "ERROR: /Form: takes png, webp, pam or tga, not 'jpg'.\n"},
      {{{kSlotFormat, "ppm"}},
       {{kSlotFormat, "format"}},
       "ERROR: --format takes png, webp, pam or tga, not 'ppm'.\n"},
  };
  for (const Refused& c : refused) {
    const Applied applied = apply(c.filled, c.gnu);
    EXPECT_EQ(applied.status, 1) << describe(c.filled);
    EXPECT_EQ(applied.err, c.err) << describe(c.filled);
  }
}

TEST(ApplyOptionSlots, RefusesWhatTheGnuSpellingDoesNotTake) {
  struct Case {
    std::map<int, std::string> filled;
    std::map<int, std::string> gnu;
    std::string err;
  };
  // clang-format off
  const Case cases[] = {
      // No empty values, and no number where a word or a colour is meant.
      {{{kSlotRand, ">"}}, {{kSlotRand, "seed"}},
       "ERROR: --seed takes a whole number, the random seed (0 takes the clock), not ''.\n"},
      {{{kSlotPatT, ">"}}, {{kSlotPatT, "pattern"}},
       "ERROR: --pattern takes a pattern type (dots, bars, strokes, colour-dots, ramp-dots, discs, "
       "soft-discs or 1 to 7) or the name of a pattern image, not ''.\n"},
      {{{kSlotPPos, "middle"}}, {{kSlotPPos, "pattern-position"}},
       "ERROR: --pattern-position takes left, centre or right (or 1, 2, 3), not 'middle'.\n"},
      {{{kSlotPPos, "4"}}, {{kSlotPPos, "pattern-position"}},
       "ERROR: --pattern-position takes left, centre or right (or 1, 2, 3), not '4'.\n"},
      {{{kSlotFocP, "3"}}, {{kSlotFocP, "focus"}},
       "ERROR: --focus takes none, above or inside (or 0, 1, 2), not '3'.\n"},
      {{{kSlotTopB, "300300300"}}, {{kSlotTopB, "top-back"}},
       "ERROR: --top-back takes a colour: rrrgggbbb, #rrggbb, rrr,ggg,bbb or a name such as red or "
       "navy, not '300300300'.\n"},
      {{{kSlotPSizP, "5"}}, {{kSlotPSizP, "strip-width"}},
       "ERROR: --strip-width takes a strip width of at least 6 pixels, not '5'.\n"},
      {{{kSlotPSizS, "0"}}, {{kSlotPSizS, "stripes"}},
       "ERROR: --stripes takes a number of stripes, at least 1, not '0'.\n"},
      {{{kSlotDens, "99999999999"}}, {{kSlotDens, "density"}},
       "ERROR: The value '99999999999' of option --density does not fit in 32 bits.\n"},
      {{{kSlotDens, "101"}}, {{kSlotDens, "density"}},
       "ERROR: --density takes 0 to 100 for pattern type 1 (the per cent of black dots), not "
       "'101'.\n"},
      // Depths beyond 99 per cent, or at or before the picture.
      {{{kSlotPUse, "100"}}, {{kSlotPUse, "depth"}},
       "ERROR: --depth takes 0 to 99 (per cent of the strip width), a length in mm, cm or in, or "
       "a fraction of the viewing distance up to 0.99 (0.3), not '100'.\n"},
      {{{kSlotPUse, "60cm"}}, {{kSlotPUse, "depth"}},
       "ERROR: --depth takes 0 to 99 (per cent of the strip width), a length in mm, cm or in, or "
       "a fraction of the viewing distance up to 0.99 (0.3), not '60cm'.\n"},
      {{{kSlotPUse, "0.998"}}, {{kSlotPUse, "depth"}},
       "ERROR: --depth takes 0 to 99 (per cent of the strip width), a length in mm, cm or in, or "
       "a fraction of the viewing distance up to 0.99 (0.3), not '0.998'.\n"},
      {{{kSlotPUse, "deep"}}, {{kSlotPUse, "depth"}},
       "ERROR: --depth takes 0 to 99 (per cent of the strip width), a length in mm, cm or in, or "
       "a fraction of the viewing distance up to 0.99 (0.3), not 'deep'.\n"},
      // Where the picture is seen.
      {{{kSlotDpi, "0"}}, {{kSlotDpi, "dpi"}},
       "ERROR: --dpi takes a resolution in dots per inch, more than 0 and at most 100000, not "
       "'0'.\n"},
      {{{kSlotDpi, "3"}}, {{kSlotDpi, "dpi"}},
       "ERROR: --dpi=3 gives a strip width of 4 pixels: it must be at least 6 pixels.\n"},
      {{{kSlotEyeSeparation, "63"}, {kSlotDpi, "96"}},
       {{kSlotEyeSeparation, "eye-separation"}, {kSlotDpi, "dpi"}},
       "ERROR: --eye-separation takes a length in mm, cm or in, more than 0 and at most 10 m "
       "(63mm), not '63'.\n"},
      {{{kSlotEyeSeparation, "63mm"}}, {{kSlotEyeSeparation, "eye-separation"}},
       "ERROR: --eye-separation=63mm needs --dpi: together they give the strip width in "
       "pixels.\n"},
      {{{kSlotViewingDistance, "far"}}, {{kSlotViewingDistance, "viewing-distance"}},
       "ERROR: --viewing-distance takes a length in mm, cm or in, more than 0 and at most 10 m "
       "(60cm), not 'far'.\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Applied applied = apply(c.filled, c.gnu);
    EXPECT_EQ(applied.status, 1) << describe(c.filled);
    EXPECT_EQ(applied.err, c.err) << describe(c.filled);
  }
}

}  // namespace
