/*
 * Runs the three number readers over tables of texts, naming the failing text in each message. The
 * first table accepts a numeric prefix, the second demands a whole number, and the third reads
 * unsigned decimals into scaled units. Each output starts at -99, a result no row expects, so a
 * missing or unwanted write shows up.
 */
#include "app/number_parsing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(Conversion, WorksLikeAtoiAndRefusesOverflow) {
  struct Case {
    std::string text;
    int status;
    int32_t value;
  };
  // The limits differ by sign: a magnitude of 2147483648 fits only when negative, and 2147483649
  // fits neither way. Leading zeros add nothing to the magnitude, so a long run of them is no
  // overflow.
  const Case cases[] = {
      {"12", 0, 12},
      {"  \t+7", 0, 7},
      {"-3", 0, -3},
      {"12abc", 0, 12},
      {"3x", 0, 3},
      {">", 0, 0},
      {"", 0, 0},
      {"abc", 0, 0},
      {"- 5", 0, 0},
      {"+-5", 0, 0},
      {"007", 0, 7},
      {"2147483647", 0, 2147483647},
      {"-2147483648", 0, INT32_MIN},
      {"2147483648", 1, 0},
      {"-2147483649", 1, 0},
      {"99999999999", 1, 0},
      {"000000000000000000000001", 0, 1},
      {"123456789012345678901234567890", 1, 0},
  };
  for (const Case& c : cases) {
    int32_t value = -99;
    EXPECT_EQ(convertNumber(c.text, value), c.status) << c.text;
    // After an overflow only the status is checked, not what was left in the output.
    if (c.status == 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(WholeNumber, IsANumberAndNothingElse) {
  struct Case {
    std::string text;
    NumberText kind;
    int32_t value;
  };
  // In "99999999999x" the reader stops early at the overflow; the remaining digits are then
  // skipped and the x decides for kNotANumber.
  const Case cases[] = {
      {"12", NumberText::kNumber, 12},
      {"  \t+7", NumberText::kNumber, 7},
      {"-3", NumberText::kNumber, -3},
      {"007", NumberText::kNumber, 7},
      {"-2147483648", NumberText::kNumber, INT32_MIN},
      {"12abc", NumberText::kNotANumber, 0},
      {"3x", NumberText::kNotANumber, 0},
      {"12 ", NumberText::kNotANumber, 0},
      {"", NumberText::kNotANumber, 0},
      {" ", NumberText::kNotANumber, 0},
      {"+", NumberText::kNotANumber, 0},
      {"abc", NumberText::kNotANumber, 0},
      {"- 5", NumberText::kNotANumber, 0},
      {"1.5", NumberText::kNotANumber, 0},
      {"2147483648", NumberText::kTooLarge, 0},
      {"-99999999999999999999", NumberText::kTooLarge, 0},
      // Too large to fit, and not a number either.
      {"99999999999x", NumberText::kNotANumber, 0},
  };
  for (const Case& c : cases) {
    int32_t value = -99;
    EXPECT_EQ(parseWholeNumber(c.text, value), c.kind) << c.text;
    // Any result but kNumber must leave the caller's variable untouched.
    EXPECT_EQ(value, c.kind == NumberText::kNumber ? c.value : -99) << c.text;
  }
}

TEST(Decimal, ReadsUnitsOfTheScaleRounded) {
  struct Case {
    std::string text;
    int64_t scale;
    int64_t largest;
    bool ok;
    int64_t value;
  };
  // With scale 1000, "1.9999" gives 1000 + 999 units and its fourth decimal rounds that up to
  // 2000. "100000.001" comes to 100000001 units, one above the limit, and is refused.
  const Case cases[] = {
      {"96", 1000, 100000000, true, 96000},
      {"2.5", 1000, 100000000, true, 2500},
      {".5", 1000, 100000000, true, 500},
      {"5.", 1000, 100000000, true, 5000},
      {"0.0004", 1000, 100000000, true, 0},
      {"0.0005", 1000, 100000000, true, 1},
      {"1.9999", 1000, 100000000, true, 2000},
      {"0.123456789", 1000000, 999999, true, 123457},
      {"7", 1, 10, true, 7},
      {"7.5", 1, 10, true, 8},
      {"100000", 1000, 100000000, true, 100000000},
      {"100000.001", 1000, 100000000, false, 0},
      {"999999999999999999999", 1000, 100000000, false, 0},
      {"1", 1000000, 999999, false, 0},
      {"", 1000, 100000000, false, 0},
      {".", 1000, 100000000, false, 0},
      {"-1", 1000, 100000000, false, 0},
      {"+1", 1000, 100000000, false, 0},
      {" 1", 1000, 100000000, false, 0},
      {"1.2.3", 1000, 100000000, false, 0},
      {"1e3", 1000, 100000000, false, 0},
  };
  for (const Case& c : cases) {
    int64_t value = -99;
    EXPECT_EQ(parseDecimal(c.text, c.scale, c.largest, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;
  }
}

}  // namespace
