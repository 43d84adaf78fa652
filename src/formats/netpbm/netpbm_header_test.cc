#include "formats/netpbm/netpbm_header.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/pipe_stream.h"
#include "testing/reference_image.h"

namespace {

// The tokens of `text` as "text/end" strings, the end byte shown as a character (or "EOF").
std::vector<std::string> tokensOf(const std::string& text, bool comments) {
  OpenFile file = openBytes(text);
  std::vector<std::string> tokens;
  for (HeaderToken token;;) {
    readNetpbmToken(file.get(), comments, token);
    if (token.text.empty()) break;
    tokens.push_back(
        shownToken(token) + "/" +
        (token.end == EOF ? std::string("EOF") : std::string(1, static_cast<char>(token.end))));
  }
  return tokens;
}

TEST(NetpbmHeader, ReadsTokensWithTheByteThatEndsEach) {
  using Tokens = std::vector<std::string>;
  // A comment ends a token and stands for its own line end, which is read with it.
  EXPECT_EQ(tokensOf("P5 12#note\n34\t56\r", true), (Tokens{"P5/ ", "12/\n", "34/\t", "56/\r"}));
  EXPECT_EQ(tokensOf("# only\n  #more\r7", true), Tokens{"7/EOF"});
  EXPECT_EQ(tokensOf("1 #unended", true), Tokens{"1/ "});
  EXPECT_EQ(tokensOf("2#unended", true), Tokens{"2/EOF"});
  // Without comments, '#' is a byte like any other.
  EXPECT_EQ(tokensOf("Pf #c\n", false), (Tokens{"Pf/ ", "#c/\n"}));
  // A long token is kept in part and shown cut; bytes outside printable ASCII are escaped.
  EXPECT_EQ(tokensOf(std::string(25, '9') + " \x01\x7f", true),
            (Tokens{"99999999999999999999.../ ", "\\x01\\x7f/EOF"}));
}

TEST(NetpbmHeader, ChecksNumberFields) {
  const struct Case {
    std::string text;
    std::string problem;
    uint32_t value;
  } cases[] = {
      {"1", "", 1},
      {"00065535", "", 65535},
      {"0", "width 0 is not 1 to 65535", 0},
      {"65536", "width 65536 is not 1 to 65535", 65536},
      {"4294967296", "width 4294967296 is not 1 to 65535", UINT32_MAX},
      {std::string(21, '1'), "width 11111111111111111111... is not 1 to 65535", UINT32_MAX},
      {"+5", "width '+5' is not a number", 0},
      {"5 5", "width '5 5' is not a number", 0},
      {"", "width '' is not a number", 0},
  };
  for (const Case& c : cases) {
    uint32_t value = 0;
    EXPECT_EQ(readNumberField("width", tokenOfText(c.text), 1, 65535, value), c.problem) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(NetpbmHeader, MeasuresOnlyFilesThatCanSeek) {
  const std::string bytes = "P5\n2 2\n255\n\x01\x02\x03";
  OpenFile file = openBytes(bytes);
  ASSERT_EQ(std::fseek(file.get(), 11, SEEK_SET), 0);
  EXPECT_TRUE(fileMayHold(file.get(), 3));
  EXPECT_FALSE(fileMayHold(file.get(), 4));
  EXPECT_EQ(std::ftell(file.get()), 11);
  OpenFile pipe = openPipe(bytes);
  EXPECT_TRUE(fileMayHold(pipe.get(), 1000));
}

}  // namespace
