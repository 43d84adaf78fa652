// The GNU spelling of the command line as users meet it: every option beside its twin of the
// table's spelling makes the same file byte for byte, and every value that either spelling
// refuses ends the run with its message, exit status 1 and no file.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/command_line_text.h"
#include "testing/option_twins.h"
#include "testing/run_program.h"
#include "testing/tga_builder.h"

namespace {

// A sloping floor with a raised block.
std::string heightMap() {
  // The fixture is 96 x 48 pixels. Tests below depend on that size: the expected output sizes,
  // such as 164 x 49 and 215 x 49, are worked out from it, so changing it means changing those
  // texts too.
  std::vector<std::vector<uint8_t>> rows(48, std::vector<uint8_t>(96));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      // The block covers x 30 to 65 and y 12 to 35. The floor rises from 0 to 95 * 2 = 190, so it
      // stays within a byte and below the block's 220 even at its right end.
      const bool block = x >= 30 && x < 66 && y >= 12 && y < 36;
      rows[y][x] = static_cast<uint8_t>(block ? 220 : x * 2);
    }
  }
  return greyTga(rows);
}

// A true-colour pattern image 24 x 20 with a colour for every pixel.
std::string patternImage() {
  // The cast keeps the product modulo 256. As 7 is odd, 256 successive indices give 256 different
  // byte values, so a shifted or rescaled pattern is unlikely to pass for the right one.
  return trueColourTga(24, 20, [](int i) { return static_cast<uint8_t>(i * 7); });
}

// What one run leaves behind, copied out before its directory is removed. Tests can therefore
// compare two runs after both directories are gone.
struct OptionRun {
  ProgramResult result;
  std::string picture;               // out.tga, or "" when there is none
  std::vector<std::string> entries;  // the directory afterwards
};

// A run in a fresh directory holding in.tga and pat.tga; the seed comes first, so that a seed on
// the line wins over it.
OptionRun run(std::vector<std::string> args, bool namesFiles) {
  // The directory lives only as long as this call, so everything a test needs from it must be read
  // into the result before the return.
  TempDir dir;
  writeFileBytes(dir.file("in.tga"), heightMap());
  writeFileBytes(dir.file("pat.tga"), patternImage());
  // Without a fixed seed two runs could draw different random patterns, and comparing their
  // pictures byte for byte would mean nothing.
  args.insert(args.begin(), "/Rand:5");
  // With namesFiles false the usual names are appended behind the options. A caller passes true
  // when its arguments already name the files, or when a trailing option without its value must
  // not swallow in.tga as that value.
  if (!namesFiles) {
    args.push_back("in.tga");
    args.push_back("out.tga");
  }
  OptionRun r;
  r.result = runProgram(args, dir.path());
  r.picture = readFileBytes(dir.file("out.tga"));
  // The whole directory is listed, not just out.tga, so a file left under some other name is
  // noticed as well.
  r.entries = directoryEntries(dir.path());
  return r;
}

TEST(GnuOptionsEndToEnd, EveryOptionMakesTheFileOfItsTwin) {
  for (const OptionTwins& twins : kOptionTwins) {
    // Both spellings go through the same helper with the same namesFiles flag, so the runs differ
    // only in how the options are written.
    const OptionRun gnu = run(twins.gnu, twins.namesFiles);
    const OptionRun table = run(twins.table, twins.namesFiles);
    const std::string what = describeArgs(twins.gnu);
    // Comparing the two statuses alone would pass if both spellings failed alike, so success is
    // required of the GNU run first.
    EXPECT_EQ(gnu.result.exitStatus, 0) << what << gnu.result.err;
    EXPECT_EQ(gnu.result.exitStatus, table.result.exitStatus) << what;
    EXPECT_EQ(gnu.result.out, table.result.out) << what;
    EXPECT_EQ(gnu.result.err, table.result.err) << what;
    // A missing out.tga reads as an empty string, and two empty strings are equal. This check
    // keeps the comparison below from passing when neither run wrote a picture.
    EXPECT_FALSE(gnu.picture.empty()) << what;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary pictures into the
    // test log.
    EXPECT_TRUE(gnu.picture == table.picture) << what;
  }
}

TEST(GnuOptionsEndToEnd, EveryRefusedValueEndsTheRunWithoutAFile) {
  // The wording shared by the colour options of both spellings; a case adds the option's name in
  // front and the refused value behind.
  const std::string colour =
      "a colour: rrrgggbbb, #rrggbb, rrr,ggg,bbb or a name such as red or navy";
  // The upper limit also applies to lengths: seen from the default 60 cm, 0.99 of the distance is
  // 59.4 cm, which is why 70cm is among the refused values below. A plain 1.5 is refused as a
  // fraction above 0.99.
  const std::string depth =
      "0 to 99 (per cent of the strip width), a length in mm, cm or in, or a fraction of the "
      "viewing distance up to 0.99 (0.3)";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // clang-format off
  const Case cases[] = {
      // The table's spelling: values it took without a meaning.
      {{"/Dens:abc"}, "ERROR: /Dens: takes a whole number, the density, not 'abc'.\n"},
      {{"/PUse:abc"}, "ERROR: /PUse: takes a whole number, the usage percentage, not 'abc'.\n"},
      {{"/Rand:abc"},
       "ERROR: /Rand: takes a whole number, the random seed (0 takes the clock), not 'abc'.\n"},
      {{"/Rand:12abc"},
       "ERROR: /Rand: takes a whole number, the random seed (0 takes the clock), not '12abc'.\n"},
      {{"/PSiz:P90x"},
       "ERROR: /PSiz:P takes a whole number, the strip width in pixels, not '90x'.\n"},
      {{"/PSiz:S4.5"},
       "ERROR: /PSiz:S takes a whole number, the stripes across the picture, not '4.5'.\n"},
      {{"/PPos:right"}, "ERROR: /PPos: takes a whole number, the pattern position, not 'right'.\n"},
      {{"/TopF:reddish"}, "ERROR: /TopF: takes " + colour + ", not 'reddish'.\n"},
      {{"/BotF:#12"}, "ERROR: /BotF: takes " + colour + ", not '#12'.\n"},
      {{"/TopB:1,2"}, "ERROR: /TopB: takes " + colour + ", not '1,2'.\n"},
      {{"/BotB:none"}, "ERROR: /BotB: takes " + colour + ", not 'none'.\n"},
      {{"/FocP:5"},
       "ERROR: /FocP: takes 0 (none), 1 (above the picture) or 2 (in the picture), not '5'.\n"},
      {{"/FocP:-1"},
       "ERROR: /FocP: takes 0 (none), 1 (above the picture) or 2 (in the picture), not '-1'.\n"},
      {{"/Dens:-5"},
       "ERROR: /Dens: takes 0 to 100 for pattern type 1 (the per cent of black dots), not '-5'.\n"},
      {{"/PatT:2", "/Dens:1000"},
       "ERROR: /Dens: takes 0 to 228 for pattern type 2 (how many bars there are), not '1000'.\n"},
      {{"/PatT:5", "/Dens:101"},
       "ERROR: /Dens: takes 0 to 100 for pattern type 5 (the per cent of white among the black "
       "and white dots), not '101'.\n"},
      {{"/PatT:6", "/Dens:-5"},
       "ERROR: /Dens: takes 0 to 209 for pattern type 6 (the number of discs, a third of it), "
       "not '-5'.\n"},
      {{"/PatT:7", "/Dens:250"},
       "ERROR: /Dens: takes 0 to 220 for pattern type 7 (the number of discs, about a third of "
       "it), not '250'.\n"},
      // The GNU spelling.
      {{"--seed=abc"},
       "ERROR: --seed takes a whole number, the random seed (0 takes the clock), not 'abc'.\n"},
      {{"-s", "4x"},
       "ERROR: --seed takes a whole number, the random seed (0 takes the clock), not '4x'.\n"},
      {{"--seed="},
       "ERROR: --seed takes a whole number, the random seed (0 takes the clock), not ''.\n"},
      {{"--density=many"}, "ERROR: --density takes a whole number, the density, not 'many'.\n"},
      {{"--pattern=discs", "--density=210"},
       "ERROR: --density takes 0 to 209 for pattern type 6 (the number of discs, a third of "
       "it), not '210'.\n"},
      {{"--pattern="},
       "ERROR: --pattern takes a pattern type (dots, bars, strokes, colour-dots, ramp-dots, "
       "discs, soft-discs or 1 to 7) or the name of a pattern image, not ''.\n"},
      {{"--strip-width=5"}, "ERROR: --strip-width takes a strip width of at least 6 pixels, not '5'.\n"},
      {{"--stripes=0"}, "ERROR: --stripes takes a number of stripes, at least 1, not '0'.\n"},
      {{"--depth=100"}, "ERROR: --depth takes " + depth + ", not '100'.\n"},
      {{"--depth=-1"}, "ERROR: --depth takes " + depth + ", not '-1'.\n"},
      {{"--depth=70cm"}, "ERROR: --depth takes " + depth + ", not '70cm'.\n"},
      {{"--depth=1.5"}, "ERROR: --depth takes " + depth + ", not '1.5'.\n"},
      {{"--pattern-position=middle"},
       "ERROR: --pattern-position takes left, centre or right (or 1, 2, 3), not 'middle'.\n"},
      {{"--focus=3"}, "ERROR: --focus takes none, above or inside (or 0, 1, 2), not '3'.\n"},
      {{"--focus=top"}, "ERROR: --focus takes none, above or inside (or 0, 1, 2), not 'top'.\n"},
      {{"--top-fore=300300300"}, "ERROR: --top-fore takes " + colour + ", not '300300300'.\n"},
      {{"--bottom-back=#gg0000"}, "ERROR: --bottom-back takes " + colour + ", not '#gg0000'.\n"},
      {{"--dpi=0"},
       "ERROR: --dpi takes a resolution in dots per inch, more than 0 and at most 100000, not "
       "'0'.\n"},
      {{"--dpi=3"}, "ERROR: --dpi=3 gives a strip width of 4 pixels: it must be at least 6 "
                    "pixels.\n"},
      {{"--dpi=96", "--eye-separation=63"},
       "ERROR: --eye-separation takes a length in mm, cm or in, more than 0 and at most 10 m "
       "(63mm), not '63'.\n"},
      {{"--eye-separation=63mm"},
       "ERROR: --eye-separation=63mm needs --dpi: together they give the strip width in "
       "pixels.\n"},
      {{"--viewing-distance=0cm"},
       "ERROR: --viewing-distance takes a length in mm, cm or in, more than 0 and at most 10 m "
       "(60cm), not '0cm'.\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The file names are valid and appended by the helper, so the option under test is the only
    // reason for the run to fail.
    const OptionRun r = run(c.args, false);
    const std::string what = describeArgs(c.args);
    EXPECT_EQ(r.result.exitStatus, 1) << what;
    EXPECT_EQ(r.result.err, c.err) << what;
    // Standard output must stop after the banner. A bad value gets its message only, whereas a
    // malformed argument, tested further below, also brings up the usage screen.
    EXPECT_EQ(r.result.out, expectedBanner("STEREOGRAM")) << what;
    EXPECT_EQ(r.entries, (std::vector<std::string>{"in.tga", "pat.tga"})) << what;
  }
}

// These arguments fail as the line is taken apart: a missing or unwanted value, an ambiguous or
// unknown name, one file name too many. Abbreviations are resolved first, so --dens is reported as
// --density. With -o other.tga the output is already named, which makes out.tga the surplus
// argument.
TEST(GnuOptionsEndToEnd, ArgumentsTheGnuSpellingRefusesShowTheUsageScreen) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The file names come first, so that a value left out is not taken from them.
  const Case cases[] = {
      {{"in.tga", "out.tga", "--dens"}, "ERROR: Option --density needs a value.\n"},
      {{"in.tga", "out.tga", "-o"}, "ERROR: Option -o needs a value.\n"},
      {{"in.tga", "out.tga", "--fine=yes"}, "ERROR: Option --fine takes no value (--fine=yes).\n"},
      {{"in.tga", "out.tga", "--d=1"},
       "ERROR: Ambiguous option: --d could be --depth, --density, --double, --dpi, --dry-run or "
       "--distance.\n"},
      {{"in.tga", "out.tga", "--bogus"}, "ERROR: Unknown option: --bogus\n"},
      {{"in.tga", "out.tga", "-x"}, "ERROR: Unknown option: -x\n"},
      {{"in.tga", "out.tga", "-o", "other.tga"}, "ERROR: Too many arguments at: out.tga\n"},
  };
  for (const Case& c : cases) {
    // The flag is true because the cases carry their own file names; appending them again would
    // give a bare --dens or -o its value and hide the error.
    const OptionRun r = run(c.args, true);
    const std::string what = describeArgs(c.args);
    EXPECT_EQ(r.result.exitStatus, 1) << what;
    EXPECT_EQ(r.result.err, c.err) << what;
    EXPECT_EQ(r.result.out, expectedBanner("STEREOGRAM") + expectedUsageScreen("STEREOGRAM"))
        << what;
    EXPECT_EQ(r.entries, (std::vector<std::string>{"in.tga", "pat.tga"})) << what;
  }
}

// Quiet mode moves warnings to standard error instead of dropping them, and must not alter the
// picture. One case puts -q last, to show that a warning about an earlier option is redirected
// too.
TEST(GnuOptionsEndToEnd, QuietLeavesStandardOutputEmpty) {
  struct Case {
    std::vector<std::string> args;
    std::string err;  // the warnings, which go to standard error under -q
  };
  const Case cases[] = {
      {{"-q"}, ""},
      {{"--quiet", "/Stret:Z"}, ""},
      {{"-q", "--pattern=pat.tga", "--stretch=", "--no-random-fill"},
       "WARNING: Pattern input image too small in width. Stretching option 'X' assumed.\n"},
      {{"-q", "/CutOff", "/Hidden"},
       "WARNING: 'CutOff' option may not be used with 'FocP=1'. '/FocP=2' assumed.\n"
       "WARNING: combining '/Hidden' and '/PPos=2' may cause funny results.\n"
       "         You should better use it with the '/PPos=1' option.\n"},
      {{"/Stret:XQ", "-q"}, "WARNING: Unknown '/Stret=' option(s) 'Q' ignored.\n"},
  };
  for (const Case& c : cases) {
    const OptionRun quiet = run(c.args, false);
    const std::string what = describeArgs(c.args);
    EXPECT_EQ(quiet.result.exitStatus, 0) << what;
    EXPECT_EQ(quiet.result.out, "") << what;
    EXPECT_EQ(quiet.result.err, c.err) << what;
    // The same picture as without -q.
    std::vector<std::string> loud;
    for (const std::string& arg : c.args) {
      // Both spellings of the quiet option are dropped and the rest keeps its order, so the second
      // run differs from the first in nothing else.
      if (arg != "-q" && arg != "--quiet") loud.push_back(arg);
    }
    EXPECT_TRUE(quiet.picture == run(loud, false).picture) << what;
  }
  // A picture on standard output is all that standard output holds; errors still show.
  const OptionRun piped = run({"-q", "in.tga", "-"}, true);
  EXPECT_EQ(piped.result.exitStatus, 0);
  EXPECT_EQ(piped.result.err, "");
  // The bytes on standard output are compared with the file written by an ordinary run. One stray
  // line of text in the stream would make them differ.
  EXPECT_TRUE(piped.result.out == run({"in.tga", "out.tga"}, true).picture);
  const OptionRun failed = run({"-q", "missing.tga", "out.tga"}, true);
  EXPECT_EQ(failed.result.exitStatus, 1);
  EXPECT_EQ(failed.result.out, "");
  EXPECT_EQ(failed.result.err, "ERROR: Can't open input file 'missing.tga'.\n");
}

TEST(GnuOptionsEndToEnd, ADryRunWritesNothing) {
  const std::string banner = expectedBanner("STEREOGRAM");
  // The height map is 96 x 48: the output 164 x 49 with the strip and the focus band.
  const OptionRun dry = run({"--dry-run"}, false);
  EXPECT_EQ(dry.result.exitStatus, 0);
  EXPECT_EQ(dry.result.err, "");
  EXPECT_EQ(dry.result.out, banner +
                                "Output 164 x 49 pixels.\n"
                                "Strip width 68 pixels, 16 depth planes.\n"
                                "Depth 24 per cent of the strip width: the nearest surface 23.2 cm "
                                "in front of the background, seen from 60.0 cm.\n");
  EXPECT_EQ(dry.entries, (std::vector<std::string>{"in.tga", "pat.tga"}));
  // With the sizes where the picture is seen; its warnings; under -q nothing at all.
  const OptionRun print =
      run({"--dry-run", "--dpi=300", "--depth=0.33", "--fine", "/CutOff"}, false);
  EXPECT_EQ(print.result.exitStatus, 0);
  EXPECT_EQ(print.result.out,
            banner +
                "WARNING: 'CutOff' option may not be used with 'FocP=1'. '/FocP=2' assumed.\n"
                "Output 96 x 48 pixels (8.1 x 4.1 mm at 300 dpi).\n"
                "Strip width 372 pixels (31.5 mm at 300 dpi), 149 depth planes.\n"
                "Depth 20 per cent of the strip width: the nearest surface 20.0 cm in front of "
                "the background, seen from 60.0 cm.\n");
  EXPECT_EQ(print.entries, (std::vector<std::string>{"in.tga", "pat.tga"}));
  const OptionRun quiet = run({"--dry-run", "-q", "-p", "pat.tga"}, false);
  EXPECT_EQ(quiet.result.exitStatus, 0);
  EXPECT_EQ(quiet.result.out + quiet.result.err, "");
  EXPECT_EQ(quiet.entries, (std::vector<std::string>{"in.tga", "pat.tga"}));
  // What the run would refuse, the dry run refuses too.
  const OptionRun refused = run({"--dry-run", "in.tga", "in.tga"}, true);
  EXPECT_EQ(refused.result.exitStatus, 1);
  EXPECT_NE(refused.result.err.find("ERROR: "), std::string::npos);
}

TEST(GnuOptionsEndToEnd, SizesWhereThePictureIsSeenPrintTheGeometryBeforeTheRun) {
  // Half of the 63 mm eye separation is 31.5 mm, and 31.5 / 25.4 * 96 = 119.05 gives a strip of
  // 119 pixels. The output is then 96 + 119 = 215 pixels wide, or 56.9 mm.
  const OptionRun screen = run({"--dpi=96"}, false);
  EXPECT_EQ(screen.result.exitStatus, 0);
  const std::string geometry =
      "Output 215 x 49 pixels (56.9 x 13.0 mm at 96 dpi).\n"
      "Strip width 119 pixels (31.5 mm at 96 dpi), 29 depth planes.\n"
      "Depth 24 per cent of the strip width: the nearest surface 23.2 cm in front of the "
      "background, seen from 60.0 cm.\n";
  // Finding the text at exactly the banner's length proves that it follows the banner directly,
  // with nothing in between. If it is missing, find returns npos and the check fails as well.
  EXPECT_EQ(screen.result.out.find(geometry), expectedBanner("STEREOGRAM").size())
      << screen.result.out;
  // 119 pixels are the strip of /PSiz:P119.
  EXPECT_TRUE(screen.picture == run({"/PSiz:P119"}, false).picture);
  // The geometry lines are ordinary output, not warnings, so -q must suppress them.
  EXPECT_EQ(run({"--dpi=96", "-q"}, false).result.out, "");
}

}  // namespace
