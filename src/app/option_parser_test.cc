#include "app/option_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "testing/captured_file.h"
#include "testing/command_line_text.h"

namespace {

struct ParseResult {
  int status = -1;
  std::vector<std::string> slots;
  std::string err;
};

ParseResult parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"stereogram"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  ParseResult result;
  CapturedFile err;
  result.status = parseOptions(result.slots, kOptionTable, static_cast<int>(argv.size()),
                               argv.data(), err.file());
  result.err = err.text();
  return result;
}

struct ParseCase {
  std::vector<std::string> args;
  std::map<int, std::string> filled;  // every other slot must be empty
  int status;
  std::string err;
};

// clang-format off
const ParseCase kParseCases[] = {
    {{"in.tga", "out.tga"}, {{kSlotInput, "in.tga"}, {kSlotOutput, "out.tga"}}, 0, ""},
    // A lone "-" is a standard stream, a file name; "-x" and "--x" stay options.
    {{"-", "-"}, {{kSlotInput, "-"}, {kSlotOutput, "-"}}, 0, ""},
    {{"/PatT:-", "in", "-"}, {{kSlotPatT, "-"}, {kSlotInput, "in"}, {kSlotOutput, "-"}}, 0, ""},
    {{"--help"}, {}, 1, "ERROR: Unknown option: --help\n"},
    {{"/PSiz:P30"}, {{kSlotPSizP, "30"}}, 0, ""},
    {{"-PSiz:S5"}, {{kSlotPSizS, "5"}}, 0, ""},
    // Only the part before the colon is upper-cased: the P/S letter must be typed in capitals.
    {{"/psiz:s5"}, {}, 1, "ERROR: Unknown option: /psiz:s5\n"},
    {{"/psiz:P7"}, {{kSlotPSizP, "7"}}, 0, ""},
    {{"/NoRD"}, {{kSlotNoRD, ">"}}, 0, ""},
    {{"/nord", "/trueout", "/vinc", "/INV", "/cutoff", "/hidden", "/double"},
     {{kSlotNoRD, ">"}, {kSlotTrueOut, ">"}, {kSlotVInc, ">"}, {kSlotInv, ">"},
      {kSlotCutOff, ">"}, {kSlotHidden, ">"}, {kSlotDouble, ">"}},
     0,
     ""},
    // Flags compare exactly.
    {{"/NORDX"}, {}, 1, "ERROR: Unknown option: /NORDX\n"},
    {{"/?"}, {{kSlotQuestion, ">"}}, 0, ""},
    {{"-h"}, {{kSlotHelp, ">"}}, 0, ""},
    {{"/HELP"}, {}, 1, "ERROR: Unknown option: /HELP\n"},
    {{"/PatT:MyPat.tga"}, {{kSlotPatT, "MyPat.tga"}}, 0, ""},
    {{"/PatT:"}, {{kSlotPatT, ">"}}, 0, ""},
    {{"/PATTERN:2"}, {}, 1, "ERROR: Unknown option: /PATTERN:2\n"},
    {{"/Dens:10", "/dens:20"}, {{kSlotDens, "20"}}, 0, ""},
    {{"/TopF:1", "/BotF:2", "/TopB:3", "/BotB:4", "/Rand:5", "/FocP:0", "/PUse:6", "/PPos:1",
      "/Stret:xz"},
     {{kSlotTopF, "1"}, {kSlotBotF, "2"}, {kSlotTopB, "3"}, {kSlotBotB, "4"}, {kSlotRand, "5"},
      {kSlotFocP, "0"}, {kSlotPUse, "6"}, {kSlotPPos, "1"}, {kSlotStret, "xz"}},
     0,
     ""},
    // Clearing: exact case, the entry's final colon dropped, later arguments win.
    {{"/NoRD", "!NORD"}, {}, 0, ""},
    {{"!NORD", "/NoRD"}, {{kSlotNoRD, ">"}}, 0, ""},
    {{"/NoRD", "!NoRD"}, {{kSlotNoRD, ">"}}, 1, "ERROR: Unknown option: !NoRD\n"},
    {{"/PatT:3", "!PATT"}, {}, 0, ""},
    {{"/PatT:3", "!PATT:3"}, {}, 0, ""},
    {{"/PSiz:S4", "!PSIZ:S"}, {}, 0, ""},
    {{"a", "b", "more.tga"},
     {{kSlotInput, "a"}, {kSlotOutput, "b"}},
     1,
     "ERROR: Too many arguments at: more.tga\n"},
    // An empty argument takes a positional slot and leaves it empty.
    {{"", "out.tga"}, {{kSlotOutput, "out.tga"}}, 0, ""},
    // Every refused argument is reported; the others still fill their slots.
    {{"/X", "in", "/Y", "/Inv", "out", "extra"},
     {{kSlotInput, "in"}, {kSlotOutput, "out"}, {kSlotInv, ">"}},
     1,
     "ERROR: Unknown option: /X\nERROR: Unknown option: /Y\nERROR: Too many arguments at: extra\n"},
    // Absolute paths are file names; an option whose value is a path still works.
    {{"/home/me/in.tga", "/tmp/out.tga"},
     {{kSlotInput, "/home/me/in.tga"}, {kSlotOutput, "/tmp/out.tga"}},
     0,
     ""},
    {{"/PatT:/home/me/pat.tga"}, {{kSlotPatT, "/home/me/pat.tga"}}, 0, ""},
    {{"/nosuch"}, {}, 1, "ERROR: Unknown option: /nosuch\n"},
    {{"-home/me/in.tga"}, {}, 1, "ERROR: Unknown option: -home/me/in.tga\n"},
    {{"/"}, {}, 1, "ERROR: Unknown option: /\n"},
    // "--" ends the options, once.
    {{"--", "-in.tga", "/Inv"}, {{kSlotInput, "-in.tga"}, {kSlotOutput, "/Inv"}}, 0, ""},
    {{"/Inv", "--", "--", "!x"}, {{kSlotInv, ">"}, {kSlotInput, "--"}, {kSlotOutput, "!x"}}, 0, ""},
};
// clang-format on

TEST(OptionParser, FillsSlotsFromArguments) {
  for (const ParseCase& c : kParseCases) {
    const ParseResult result = parse(c.args);
    ASSERT_EQ(result.slots.size(), static_cast<size_t>(kSlotCount)) << describeArgs(c.args);
    EXPECT_EQ(result.status, c.status) << describeArgs(c.args);
    EXPECT_EQ(result.err, c.err) << describeArgs(c.args);
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const auto expected = c.filled.find(slot);
      EXPECT_EQ(result.slots[static_cast<size_t>(slot)],
                expected == c.filled.end() ? std::string() : expected->second)
          << describeArgs(c.args) << " slot " << slot;
    }
  }
}

TEST(OptionParser, TakesArgumentsOfAnyLength) {
  const std::string longName(5000, 'n');
  const std::string longValue(3000, 'v');
  const ParseResult result = parse({longName, "/PatT:" + longValue, "o"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.slots[kSlotInput], longName);
  EXPECT_EQ(result.slots[kSlotPatT], longValue);
}

TEST(OptionParser, ReadsTheTableItIsGiven) {
  // Three positional slots, one flag, one value option.
  std::vector<std::string> slots{"stale"};
  const char* argv[] = {"prog", "a", "/Q", "b", "/Size:9", "c", "d"};
  CapturedFile err;
  EXPECT_EQ(parseOptions(slots, "___,!q,Size:", 7, argv, err.file()), 1);
  EXPECT_EQ(slots, (std::vector<std::string>{"a", "b", "c", ">", "9"}));
  EXPECT_EQ(err.text(), "ERROR: Too many arguments at: d\n");
}

TEST(UpperCase, MapsLettersOfCodePage437) {
  const std::pair<unsigned, unsigned> mapped[] = {
      {'a', 'A'},   {'z', 'Z'},   {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
      {0x86, 0x8F}, {0x87, 0x80}, {0x94, 0x99}, {0xA4, 0xA5},
  };
  for (const auto& [from, to] : mapped) {
    EXPECT_EQ(upperCaseChar(static_cast<unsigned char>(from)), to) << from;
  }
  // Unmapped: capitals, digits, the letters just outside a-z, other accents, high bytes.
  for (unsigned byte :
       {0x41u, 0x5Au, 0x30u, 0x60u, 0x7Bu, 0x83u, 0x85u, 0x91u, 0x9Au, 0xA5u, 0xFFu, 0x00u}) {
    EXPECT_EQ(upperCaseChar(static_cast<unsigned char>(byte)), byte) << byte;
  }
  std::string text = "ab\x81z:y";
  upperCaseString(text);
  EXPECT_EQ(text, "AB\x9AZ:Y");
}

TEST(UpperCase, OptionNameStopsAtTheColon) {
  const std::pair<std::string, std::string> cases[] = {
      {"/psiz:p30", "/PSIZ:p30"}, {"-nord", "-NORD"},   {"/PatT:MyPat", "/PATT:MyPat"},
      {"!nord", "!nord"},         {"in.tga", "in.tga"}, {"", ""},
      {"/a:b:c", "/A:b:c"},
  };
  for (const auto& [from, to] : cases) {
    std::string text = from;
    upperCaseOptionName(text);
    EXPECT_EQ(text, to) << from;
  }
}

}  // namespace
