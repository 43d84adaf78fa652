/*
 * Holds the two spellings of the command line to one meaning: argument lists paired in a shared
 * table are each parsed and applied to fresh settings, and the results of a pair must be equal. A
 * second check walks the option tables to see that the pairs leave out no option that should have
 * a twin. The last checks capture the help and version output in files and search the text.
 */
#include "app/gnu_options.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "testing/captured_file.h"
#include "testing/command_line_text.h"
#include "testing/option_twins.h"

namespace {

struct Taken {
  ParsedArguments parsed;
  RunSettings settings;
  int status = -1;
  std::string err;
};

// `args` is taken by value because the two file names are appended here, unless the caller's list
// already names the files.
Taken take(std::vector<std::string> args, bool namesFiles) {
  if (!namesFiles) {
    args.push_back("in.tga");
    args.push_back("out.tga");
  }
  std::vector<const char*> argv{"stereogram"};
  // These pointers look into the strings of `args`, which must not be changed from here until
  // parsing is done.
  for (const std::string& a : args) argv.push_back(a.c_str());
  Taken taken;
  taken.parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data());
  CapturedFile out;
  CapturedFile err;
  taken.status = applyOptionSlots(taken.settings, taken.parsed.slots, out.file(), err.file(),
                                  taken.parsed.gnuNames);
  taken.err = err.text();
  return taken;
}

TEST(GnuOptions, EveryOptionGivesTheSettingsOfItsTwin) {
  for (const OptionTwins& twins : kOptionTwins) {
    const Taken gnu = take(twins.gnu, twins.namesFiles);
    const Taken table = take(twins.table, twins.namesFiles);
    // Two spellings that both fail could still leave equal settings, so refusals and status are
    // checked on each side too.
    EXPECT_TRUE(gnu.parsed.refusals.empty()) << describeArgs(twins.gnu);
    EXPECT_TRUE(table.parsed.refusals.empty()) << describeArgs(twins.table);
    EXPECT_EQ(gnu.status, 0) << describeArgs(twins.gnu) << gnu.err;
    EXPECT_EQ(table.status, 0) << describeArgs(twins.table) << table.err;
    EXPECT_TRUE(gnu.settings == table.settings) << describeArgs(twins.gnu);
  }
}

TEST(GnuOptions, EveryOptionOfTheTableHasATwin) {
  // Every slot of the table but the usage screen's, and every GNU option, is in a pair above.
  std::set<int> twinned;
  for (const GnuOption& option : gnuOptions()) {
    if (option.slot >= 0) twinned.insert(option.slot);
  }
  for (int slot = kSlotInput; slot < kSlotCount; ++slot) {
    if (slot == kSlotHelp || slot == kSlotQuestion || slot == kSlotInput) continue;
    // A set counts a slot once at most, so several GNU options may share one slot.
    EXPECT_EQ(twinned.count(slot), 1u) << "slot " << slot;
  }
  for (const GnuOption& option : gnuOptions()) {
    if (option.slot < 0 || option.slot >= kSlotCount) continue;
    bool inAPair = false;
    for (const OptionTwins& twins : kOptionTwins) {
      for (const std::string& arg : twins.gnu) {
        const std::string longForm = std::string("--") + option.name;
        // `rfind` from position 0 is a prefix test: an argument with "=value" behind the name
        // still counts.
        inAPair = inAPair || arg.rfind(longForm, 0) == 0;
      }
    }
    EXPECT_TRUE(inAPair) << option.name;
  }
}

TEST(GnuOptions, TheHelpListsBothSpellingsOfEveryOption) {
  CapturedFile help;
  printGnuHelp(help.file(), "/usr/local/bin/stereogram");
  const std::string text = help.text();
  EXPECT_EQ(text.rfind("Usage: stereogram [OPTION]... HEIGHTMAP OUTPUT\n"
                       "  or:  stereogram [OPTION]... -o OUTPUT HEIGHTMAP\n",
                       0),
            0u);
  for (const GnuOption& option : gnuOptions()) {
    EXPECT_NE(text.find(std::string("--") + option.name), std::string::npos) << option.name;
    // Letter 0 means no short form; letter 'x' with name "abc" must appear as "-x, --abc".
    if (option.letter != 0) {
      EXPECT_NE(text.find(std::string("-") + option.letter + ", --" + option.name),
                std::string::npos)
          << option.name;
    }
  }
  // This list is kept by hand, so a new table spelling is checked only once it is added here.
  for (const char* twin :
       {"/PatT:",   "/PSiz:P", "/PSiz:S", "/PUse:",  "/PPos:",  "/Dens:",  "/Rand:",
        "/FocP:",   "/TopF:",  "/BotF:",  "/TopB:",  "/BotB:",  "/Stret:", "/NoRD",
        "/TrueOut", "/VInc",   "/Inv",    "/CutOff", "/Hidden", "/Double"}) {
    EXPECT_NE(text.find(twin), std::string::npos) << twin;
  }
  EXPECT_NE(text.find("'!DOUBLE'"), std::string::npos);
  // Lines fit an 80-column terminal.
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    // The newline is not counted: 79 characters pass, 80 fail.
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
    start = end + 1;
  }
}

TEST(GnuOptions, TheVersionComesFirstAsGnuToolsPrintIt) {
  CapturedFile version;
  printVersion(version.file());
  // Only the start is compared, so the text after the first line may change freely.
  EXPECT_EQ(version.text().rfind("stereogram 2.0\n", 0), 0u) << version.text();
}

}  // namespace
