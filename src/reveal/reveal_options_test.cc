/*
 * Runs parseRevealOptions over tables of argument lists and compares the resulting fields, the
 * help and version flags, or the exact error line. Every row starts from a fresh RevealOptions, so
 * fields the arguments don't mention must keep their defaults. The last test prints the help into
 * a captured file and looks for each option in it.
 */
#include "reveal/reveal_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/captured_file.h"

namespace {

using Args = std::vector<std::string>;

// Puts a command line back together, with a space before each argument, so that a failure shows
// which row of the table it came from.
std::string joined(const Args& args) {
  std::string text;
  for (const std::string& a : args) text += " " + a;
  return text;
}

// In the expected values, a strip or depth range of 0 and an unknown value of -1 are the defaults
// of RevealOptions, meaning that the option was not given.
TEST(RevealOptions, AcceptsGnuForms) {
  struct Case {
    Args args;
    std::string stereogram, depthMap, overlay;
    int32_t strip, depthRange;
    bool raw;
    int32_t unknownValue;
  } cases[] = {
      {{"in.tga", "out.tga"}, "in.tga", "out.tga", "", 0, 0, false, -1},
      {{"-", "-"}, "-", "-", "", 0, 0, false, -1},
      {{"--strip=68", "in.tga", "out.tga"}, "in.tga", "out.tga", "", 68, 0, false, -1},
      {{"--strip", "68", "in.tga", "out.tga"}, "in.tga", "out.tga", "", 68, 0, false, -1},
      {{"in.tga", "-s", "90", "out.tga"}, "in.tga", "out.tga", "", 90, 0, false, -1},
      {{"-s90", "in.tga", "out.tga"}, "in.tga", "out.tga", "", 90, 0, false, -1},
      {{"in.tga", "out.tga", "--depth-range=20", "--raw"},
       "in.tga",
       "out.tga",
       "",
       0,
       20,
       true,
       -1},
      // Abbreviations, and bundled short options with the value last.
      {{"--dep", "20", "--r", "in.tga", "out.tga"}, "in.tga", "out.tga", "", 0, 20, true, -1},
      {{"-rd20", "in.tga", "out.tga"}, "in.tga", "out.tga", "", 0, 20, true, -1},
      {{"--unknown=128", "-o", "over.tga", "in.tga", "out.tga"},
       "in.tga",
       "out.tga",
       "over.tga",
       0,
       0,
       false,
       128},
      {{"--overlay=-", "in.tga", "out.tga"}, "in.tga", "out.tga", "-", 0, 0, false, -1},
      {{"in.tga", "--", "-odd.tga"}, "in.tga", "-odd.tga", "", 0, 0, false, -1},
      // A later option overrides an earlier one.
      {{"-s", "60", "--strip=70", "a", "b"}, "a", "b", "", 70, 0, false, -1},
  };
  for (const Case& c : cases) {
    RevealOptions options;
    const Status parsed = parseRevealOptions(c.args, options);
    // Stops the test here on a refusal, since the file names would not have been set and the
    // comparisons below would only add noise.
    ASSERT_TRUE(parsed.ok()) << joined(c.args) << ": " << parsed.message();
    EXPECT_EQ(options.stereogram, c.stereogram) << joined(c.args);
    EXPECT_EQ(options.depthMap, c.depthMap) << joined(c.args);
    EXPECT_EQ(options.overlay, c.overlay) << joined(c.args);
    EXPECT_EQ(options.strip, c.strip) << joined(c.args);
    EXPECT_EQ(options.depthRange, c.depthRange) << joined(c.args);
    EXPECT_EQ(options.raw, c.raw) << joined(c.args);
    EXPECT_EQ(options.unknownValue, c.unknownValue) << joined(c.args);
  }
}

// Parsing returns as soon as either flag is set. That is why "--help" passes without file names,
// although their number is otherwise checked, and why "-h" hides the unknown "--bogus" after it.
// "--he" shows that an abbreviation stops it as well, here after a file name has been read.
TEST(RevealOptions, HelpAndVersionStopTheParsing) {
  struct Case {
    Args args;
    bool help;
    bool version;
  } cases[] = {
      {{"--help"}, true, false},
      {{"-h", "--bogus"}, true, false},
      {{"in.tga", "--he"}, true, false},
      {{"--version"}, false, true},
      {{"-V"}, false, true},
  };
  for (const Case& c : cases) {
    RevealOptions options;
    const Status parsed = parseRevealOptions(c.args, options);
    EXPECT_TRUE(parsed.ok()) << joined(c.args) << ": " << parsed.message();
    EXPECT_EQ(options.help, c.help) << joined(c.args);
    EXPECT_EQ(options.version, c.version) << joined(c.args);
  }
}

// The strip rows test both sides of the accepted range, 1 and 16384, and text that isn't made of
// digits alone, where "-5" already fails at its sign. "--strip" as the last argument lacks a
// value, whereas "--depth-range=" has an empty one and is refused by the number check, hence the
// '' in its message.
TEST(RevealOptions, RefusesWithAMessage) {
  struct Case {
    Args args;
    std::string message;
  } cases[] = {
      {{}, "ERROR: missing file names: a stereogram and a depth map to write.\n"},
      {{"in.tga"}, "ERROR: missing the name of the depth map to write.\n"},
      {{"a", "b", "c", "d"}, "ERROR: too many file names, from 'c' on.\n"},
      {{"--bogus", "a", "b"}, "ERROR: unrecognized option '--bogus'.\n"},
      {{"-x", "a", "b"}, "ERROR: unrecognized option '-x'.\n"},
      {{"--strip"}, "ERROR: option '--strip' needs a value.\n"},
      {{"a", "b", "-s"}, "ERROR: option '-s' needs a value.\n"},
      {{"--raw=1", "a", "b"}, "ERROR: option '--raw' takes no value.\n"},
      {{"--strip=abc", "a", "b"},
       "ERROR: --strip takes a width in pixels from 2 to 16383, not 'abc'.\n"},
      {{"--strip=1", "a", "b"},
       "ERROR: --strip takes a width in pixels from 2 to 16383, not '1'.\n"},
      {{"--strip=16384", "a", "b"},
       "ERROR: --strip takes a width in pixels from 2 to 16383, not '16384'.\n"},
      {{"--strip=-5", "a", "b"},
       "ERROR: --strip takes a width in pixels from 2 to 16383, not '-5'.\n"},
      {{"--depth-range=0", "a", "b"},
       "ERROR: --depth-range takes a depth in pixels from 1 up, not '0'.\n"},
      {{"--depth-range=", "a", "b"},
       "ERROR: --depth-range takes a depth in pixels from 1 up, not ''.\n"},
      {{"-u", "256", "a", "b"}, "ERROR: --unknown takes a grey value from 0 to 255, not '256'.\n"},
      {{"--overlay=", "a", "b"}, "ERROR: --overlay takes a file name, not an empty one.\n"},
      {{"-o", "-", "a", "-"},
       "ERROR: the depth map and the overlay can't both go to standard output.\n"},
  };
  for (const Case& c : cases) {
    RevealOptions options;
    const Status parsed = parseRevealOptions(c.args, options);
    EXPECT_FALSE(parsed.ok()) << joined(c.args);
    // The table holds the whole line to be printed: the "ERROR: " in front and the newline come
    // from errorLine(), not from the texts in parseRevealOptions.
    EXPECT_EQ(parsed.errorLine(), c.message) << joined(c.args);
  }
}

TEST(RevealOptions, HelpNamesEveryOption) {
  CapturedFile out;
  printRevealHelp(out.file());
  const std::string help = out.text();
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // help begins with the usage line.
  EXPECT_EQ(help.rfind("Usage: stereogram-reveal [OPTION]... STEREOGRAM DEPTHMAP\n", 0), 0u);
  // This list is kept by hand, not taken from the parser's table, so a new option has to be added
  // here to be covered. Each entry ties the short letter to the long name and its value, in the
  // spelling of the help text.
  for (const char* option : {"-s, --strip=N", "-d, --depth-range=N", "-r, --raw", "-u, --unknown=N",
                             "-o, --overlay=FILE", "-h, --help", "-V, --version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
