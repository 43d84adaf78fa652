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
    // The letter after the colon of /PSiz: is matched in either case; the value keeps its case.
    {{"/psiz:s5"}, {{kSlotPSizS, "5"}}, 0, ""},
    {{"/PSiz:p40"}, {{kSlotPSizP, "40"}}, 0, ""},
    {{"/psiz:P7"}, {{kSlotPSizP, "7"}}, 0, ""},
    {{"/PSiz:40"}, {}, 1, "ERROR: Unknown option: /PSiz:40\n"},
    {{"/PatT:Ab"}, {{kSlotPatT, "Ab"}}, 0, ""},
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

// A small table with GNU twins: two positional slots, the flag !Q (slot 2) and the value option
// Size: (slot 3); the GNU options add slot 4 (two spellings of one option) and slot 5.
constexpr char kSmallTable[] = "__,!Q,Size:";
// clang-format off
constexpr GnuOption kSmallGnuOptions[] = {
    {"quick", 'q', 2, false},
    {"size", 's', 3, true},
    {"output", 'o', 1, true},
    {"colour", 0, 4, true},
    {"color", 0, 4, true},
    {"count", 'c', 5, true},
    {"help", 0, kAnswerHelp, false},
    {"version", 'V', kAnswerVersion, false},
};
// clang-format on

struct GnuCase {
  std::vector<std::string> args;
  std::map<int, std::string> filled;    // every other slot must be empty
  std::map<int, std::string> gnuNames;  // every other slot's name must be empty
  std::string refusals;
  Answer answer = Answer::kNone;
};

// clang-format off
const GnuCase kGnuCases[] = {
    {{"--size=9", "a", "b"}, {{0, "a"}, {1, "b"}, {3, "9"}}, {{3, "size"}}, ""},
    {{"--size", "9"}, {{3, "9"}}, {{3, "size"}}, ""},
    // The value may begin with '-', and an empty one is marked as the table marks it.
    {{"--size", "-9"}, {{3, "-9"}}, {{3, "size"}}, ""},
    {{"--size", "--"}, {{3, "--"}}, {{3, "size"}}, ""},
    {{"--size="}, {{3, ">"}}, {{3, "size"}}, ""},
    // Any beginning that no other option shares; two spellings of one option are no choice.
    {{"--si=9"}, {{3, "9"}}, {{3, "size"}}, ""},
    {{"--col=red"}, {{4, "red"}}, {{4, "colour"}}, ""},
    {{"--color=red"}, {{4, "red"}}, {{4, "color"}}, ""},
    {{"--c=1"}, {}, {}, "ERROR: Ambiguous option: --c could be --colour, --color or --count.\n"},
    // The later spelling wins, and a '!' argument clears what either spelling set.
    {{"/Size:5", "--size=6"}, {{3, "6"}}, {{3, "size"}}, ""},
    {{"--size=6", "/SIZE:5"}, {{3, "5"}}, {}, ""},
    {{"--size=6", "!SIZE"}, {}, {}, ""},
    {{"--quick"}, {{2, ">"}}, {{2, "quick"}}, ""},
    // Short options, bundled, their values attached or the next argument.
    {{"-s9"}, {{3, "9"}}, {{3, "size"}}, ""},
    {{"-s", "9"}, {{3, "9"}}, {{3, "size"}}, ""},
    {{"-cs9"}, {{5, "s9"}}, {{5, "count"}}, ""},
    {{"-Vqs", "9"}, {{2, ">"}, {3, "9"}}, {{2, "quick"}, {3, "size"}}, "", Answer::kVersion},
    // The table is tried first: -q is its flag !Q, so its own spelling.
    {{"-q"}, {{2, ">"}}, {}, ""},
    {{"--quick=yes"}, {}, {}, "ERROR: Option --quick takes no value (--quick=yes).\n"},
    {{"--size"}, {}, {}, "ERROR: Option --size needs a value.\n"},
    {{"-s"}, {}, {}, "ERROR: Option -s needs a value.\n"},
    {{"-x"}, {}, {}, "ERROR: Unknown option: -x\n"},
    {{"-Vx"}, {}, {}, "ERROR: Unknown option: -Vx\n"},
    {{"--bogus", "--"}, {}, {}, "ERROR: Unknown option: --bogus\n"},
    {{"--", "--size=3", "-s"}, {{0, "--size=3"}, {1, "-s"}}, {}, ""},
    // A positional slot that an option filled is skipped by the file names, wherever it stands.
    {{"-o", "out", "in"}, {{0, "in"}, {1, "out"}}, {{1, "output"}}, ""},
    {{"--output=", "in"}, {{0, "in"}}, {}, "ERROR: Option --output needs a value.\n"},
    {{"-o", "", "in"}, {{0, "in"}}, {}, "ERROR: Option --output needs a value.\n"},
    {{"in", "b", "-o", "out"}, {{0, "in"}, {1, "out"}}, {{1, "output"}},
     "ERROR: Too many arguments at: b\n"},
    // Refusals come in the order of their arguments.
    {{"in", "/Y", "b", "--output=out", "c", "/Z"}, {{0, "in"}, {1, "out"}}, {{1, "output"}},
     "ERROR: Unknown option: /Y\nERROR: Too many arguments at: b\n"
     "ERROR: Too many arguments at: c\nERROR: Unknown option: /Z\n"},
    // The first of --help and --version answers; the rest is still read.
    {{"--help", "--version", "/Y"}, {}, {}, "ERROR: Unknown option: /Y\n", Answer::kHelp},
    {{"--he", "-V"}, {}, {}, "", Answer::kHelp},
    {{"--", "--help"}, {{0, "--help"}}, {}, ""},
};
// clang-format on

TEST(OptionParser, ReadsGnuOptionsBesideTheTable) {
  for (const GnuCase& c : kGnuCases) {
    std::vector<const char*> argv{"prog"};
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    const ParsedArguments parsed = parseArguments(kSmallTable, kSmallGnuOptions, 0,
                                                  static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(parsed.slots.size(), 6u) << describeArgs(c.args);
    ASSERT_EQ(parsed.gnuNames.size(), 6u) << describeArgs(c.args);
    std::string refusals;
    for (const std::string& line : parsed.refusals) refusals += line;
    EXPECT_EQ(refusals, c.refusals) << describeArgs(c.args);
    EXPECT_EQ(parsed.answer, c.answer) << describeArgs(c.args);
    for (int slot = 0; slot < 6; ++slot) {
      const auto text = c.filled.find(slot);
      EXPECT_EQ(parsed.slots[static_cast<size_t>(slot)],
                text == c.filled.end() ? std::string() : text->second)
          << describeArgs(c.args) << " slot " << slot;
      const auto name = c.gnuNames.find(slot);
      EXPECT_EQ(parsed.gnuNames[static_cast<size_t>(slot)],
                name == c.gnuNames.end() ? std::string() : name->second)
          << describeArgs(c.args) << " slot " << slot;
    }
  }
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
