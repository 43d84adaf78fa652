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
    if (c.status == 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
