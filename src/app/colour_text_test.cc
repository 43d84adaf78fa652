/*
 * Runs tables of colour texts through parseColour and compares both the verdict and the number it
 * leaves behind. One table holds the texts on which the two number rules agree and is run under
 * each; two more hold plain numbers, mostly ones on which the rules part. The last test walks the
 * name table itself, so a name added there is covered without a new case.
 */
#include "app/colour_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct ColourCase {
  std::string text;
  ColourText kind;
  int32_t value;
};

void expectColours(const ColourCase* cases, size_t count, ColourNumber numbers) {
  for (size_t i = 0; i < count; ++i) {
    const ColourCase& c = cases[i];
    // No case expects -99, so a refusal that wrote to the value, or a success that didn't, shows
    // up.
    int32_t value = -99;
    EXPECT_EQ(parseColour(c.text, numbers, value), c.kind) << c.text;
    EXPECT_EQ(value, c.kind == ColourText::kColour ? c.value : -99) << c.text;
  }
}

TEST(ColourText, ReadsEveryFormInBothSpellings) {
  // clang-format off
  const ColourCase cases[] = {
      {"255000000", ColourText::kColour, 255000000},
      {"090060255", ColourText::kColour, 90060255},
      {"140095", ColourText::kColour, 140095},
      {"#ff8000", ColourText::kColour, 255128000},
      {"#FFfFfF", ColourText::kColour, 255255255},
      {"#000000", ColourText::kColour, 0},
      {"255,128,0", ColourText::kColour, 255128000},
      {"0, 0, 255", ColourText::kColour, 255},
      {"red", ColourText::kColour, 255000000},
      {"Navy", ColourText::kColour, 128},
      {"GREY", ColourText::kColour, 128128128},
      {"gray", ColourText::kColour, 128128128},
      // Not colours in any spelling.
      {"", ColourText::kNotAColour, 0},
      {"reddish", ColourText::kNotAColour, 0},
      {"#ff80", ColourText::kNotAColour, 0},
      {"#ff80001", ColourText::kNotAColour, 0},
      {"#gg0000", ColourText::kNotAColour, 0},
      {"ff8000", ColourText::kNotAColour, 0},
      {"256,0,0", ColourText::kNotAColour, 0},
      {"-1,0,0", ColourText::kNotAColour, 0},
      {"1,2", ColourText::kNotAColour, 0},
      {"1,2,3,4", ColourText::kNotAColour, 0},
      {"1,,3", ColourText::kNotAColour, 0},
      {"255000000x", ColourText::kNotAColour, 0},
  };
  // clang-format on
  expectColours(cases, std::size(cases), ColourNumber::kAnyNumber);
  // A case belongs in this table only if both rules give it the same answer; 300300300 would fail
  // in one of the two runs.
  expectColours(cases, std::size(cases), ColourNumber::kComponents);
}

TEST(ColourText, TheTablesSpellingTakesAnyNumberTheGnuOneOnlyColours) {
  // Beyond 255 a part is no colour component; the table's spelling has always split any number.
  const ColourCase anyNumber[] = {
      {"999999999", ColourText::kColour, 999999999}, {"300300300", ColourText::kColour, 300300300},
      {"-1234567", ColourText::kColour, -1234567},   {" 12", ColourText::kColour, 12},
      {"-3000000000", ColourText::kTooLarge, 0},
  };
  // -3000000000 is below the 32-bit minimum of -2147483648, and must be told apart from text that
  // is no number.
  expectColours(anyNumber, std::size(anyNumber), ColourNumber::kAnyNumber);
  // 255256255 and 255255256 each put one part a single step over the limit, next to the accepted
  // 255255255. A sign or a space is not a digit, so "-1234567" and " 12" are refused here although
  // the other rule takes them.
  const ColourCase components[] = {
      {"999999999", ColourText::kNotAColour, 0},     {"300300300", ColourText::kNotAColour, 0},
      {"255256255", ColourText::kNotAColour, 0},     {"255255256", ColourText::kNotAColour, 0},
      {"255255255", ColourText::kColour, 255255255}, {"-1234567", ColourText::kNotAColour, 0},
      {" 12", ColourText::kNotAColour, 0},           {"1234567890", ColourText::kNotAColour, 0},
  };
  expectColours(components, std::size(components), ColourNumber::kComponents);
}

TEST(ColourText, EveryNameIsLowerCaseAndAColour) {
  for (const NamedColour& colour : colourNames()) {
    const std::string name = colour.name;
    for (char c : name) EXPECT_TRUE(c >= 'a' && c <= 'z') << name;
    // Starting from -1 shows that the value was written even for black, whose number is 0.
    int32_t value = -1;
    EXPECT_EQ(parseColour(name, ColourNumber::kComponents, value), ColourText::kColour) << name;
    EXPECT_EQ(value, colour.rrrgggbbb) << name;
  }
}

}  // namespace
