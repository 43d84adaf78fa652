/*
 * Defines the GNU spellings of the options, has them parsed together with the table's spellings,
 * and prints the help and the version. An entry leads to a slot or an answer, and two names may
 * share one, as "invert" and "cross-eyed" do. The help rows are data of their own that nothing
 * ties to kGnuOptions, so an option added or changed in one has to be changed by hand in the
 * other. For the help, printRows sets the two columns of spellings and leaves the description to
 * printWrapped.
 */
#include "app/gnu_options.h"

#include <algorithm>
#include <cstddef>

#include "app/colour_text.h"
#include "app/file_names.h"
#include "app/option_table.h"

namespace {

// clang-format off
constexpr GnuOption kGnuOptions[] = {
    // name, short letter, slot, whether it takes a value
    {"output", 'o', kSlotOutput, true},
    {"pattern", 'p', kSlotPatT, true},
    {"strip-width", 0, kSlotPSizP, true},
    {"stripes", 0, kSlotPSizS, true},
    {"depth", 0, kSlotPUse, true},
    {"pattern-position", 0, kSlotPPos, true},
    {"density", 0, kSlotDens, true},
    {"seed", 's', kSlotRand, true},
    {"focus", 0, kSlotFocP, true},
    {"top-fore", 0, kSlotTopF, true},
    {"bottom-fore", 0, kSlotBotF, true},
    {"top-back", 0, kSlotTopB, true},
    {"bottom-back", 0, kSlotBotB, true},
    {"stretch", 0, kSlotStret, true},
    {"no-random-fill", 0, kSlotNoRD, false},
    {"true-colour", 0, kSlotTrueOut, false},
    {"true-color", 0, kSlotTrueOut, false},
    {"fine", 0, kSlotVInc, false},
    {"invert", 0, kSlotInv, false},
    {"cross-eyed", 0, kSlotInv, false},
    {"cut-off", 0, kSlotCutOff, false},
    {"hidden", 0, kSlotHidden, false},
    {"double", 0, kSlotDouble, false},
    {"dpi", 0, kSlotDpi, true},
    {"eye-separation", 0, kSlotEyeSeparation, true},
    {"viewing-distance", 0, kSlotViewingDistance, true},
    {"quiet", 'q', kSlotQuiet, false},
    {"dry-run", 0, kSlotDryRun, false},
    {"distance", 0, kSlotDist, false},
    {"far", 0, kSlotFar, true},
    {"format", 0, kSlotFormat, true},
    {"help", 0, kAnswerHelp, false},
    {"version", 'V', kAnswerVersion, false},
};
// clang-format on

}  // namespace

// The view stays valid for the whole run, since the array has static storage.
std::span<const GnuOption> gnuOptions() { return kGnuOptions; }

// Both sets of spellings go into one call, so that they can be mixed on a line and the order
// between them is kept.
ParsedArguments parseCommandLine(int argc, const char* const* argv) {
  return parseArguments(kOptionTable, kGnuOptions, kSlotAllCount, argc, argv);
}

namespace {

// One option of the help: its GNU spelling, the table's, and what it does.
struct HelpRow {
  // Printed after two blanks. A row without a short letter starts with four blanks of its own,
  // which puts its "--" under that of rows such as "-p, --pattern".
  const char* gnu;
  // Empty for an option that has only a GNU spelling; the column then stays blank. Ten characters
  // would fill the space up to kTextColumn and touch the description; the longest here have eight.
  const char* table;
  const char* text;
};

// clang-format off
constexpr HelpRow kPatternRows[] = {
    {"-p, --pattern=TYPE", "/PatT:n", "dots (1, the default), bars (2), strokes (3), colour-dots "
     "(4), ramp-dots (5), discs (6), soft-discs (7), or a pattern image FILE"},
    {"    --strip-width=PX", "/PSiz:Pn", "width of the pattern strip (default 68 pixels)"},
    {"    --stripes=N", "/PSiz:Sn", "the strip width as N stripes across the height map"},
    {"    --pattern-position=WHERE", "/PPos:n", "left (1), centre (2, the default) or right (3)"},
    {"    --density=N", "/Dens:n", "dots: per cent black (0-100); ramp-dots: per cent white "
     "(0-100); bars: more with more (0-228); discs (0-209), soft-discs (0-220): a disc per 3"},
    {"-s, --seed=N", "/Rand:n", "random seed: the same seed gives the same picture (default 0: "
     "the clock)"},
    {"    --top-fore=COLOUR", "/TopF:n", "foreground at the top (ramp-dots, discs)"},
    {"    --bottom-fore=COLOUR", "/BotF:n", "foreground at the bottom"},
    {"    --top-back=COLOUR", "/TopB:n", "background at the top (also strokes)"},
    {"    --bottom-back=COLOUR", "/BotB:n", "background at the bottom"},
    {"    --stretch=LETTERS", "/Stret:x", "how a pattern image is stretched: A automatic (the "
     "default), X to the strip, Y to the picture, R keep its ratio, P make the strip as wide; Z "
     "spread the heights present over the depth"},
    {"    --no-random-fill", "/NoRD", "fill beside raised edges from the pattern, not from "
     "nearby pixels (for colour and image patterns)"},
};
constexpr HelpRow kDepthRows[] = {
    {"    --depth=DEPTH", "/PUse:n", "0 to 99 per cent of the strip width (default 24); or how "
     "far the nearest surface lies in front of the background: a LENGTH, or a fraction of the "
     "viewing distance (0.3)"},
    {"    --dpi=N", "", "the resolution where the picture is seen, in dots per inch: the strip "
     "width is then half the eye separation"},
    {"    --eye-separation=LENGTH", "", "with --dpi (default 63mm)"},
    {"    --viewing-distance=LENGTH", "", "for a --depth given as a length (default 60cm)"},
    {"    --invert, --cross-eyed", "/Inv", "reverse the depth, for cross-eyed viewing"},
    {"    --fine", "/VInc", "twice the depth steps at the same size"},
    {"    --double", "/Double", "twice the size and twice the depth steps"},
    {"    --hidden", "/Hidden", "hidden-surface checking (best with left)"},
    {"    --distance", "/Dist", "a float depth map (float TIFF, OpenEXR, PFM) holds distances "
     "from the camera, nearer when smaller, as a Z pass does; by default its values are heights"},
    {"    --far=VALUE", "/Far:v", "float depth beyond VALUE (greater distances, or smaller "
     "heights) is no height, as are values that are not finite"},
};
// "help" has no short letter in kGnuOptions, so -h does not belong to it and has a row of its own,
// with a different screen and exit status.
constexpr HelpRow kOutputRows[] = {
    {"-o, --output=FILE", "", "the output, in place of the second name"},
    {"    --true-colour", "/TrueOut", "24-bit colour also for dots and bars (or --true-color)"},
    {"    --focus=WHERE", "/FocP:n", "focus marks: none (0), above (1, the default) or inside "
     "(2) the picture"},
    {"    --cut-off", "/CutOff", "the output as large as the height map"},
    {"    --format=FORMAT", "/Form:x", "write png, webp, pam or tga, whatever the output's name "
     "(and on standard output); by default the name's ending chooses, TGA for any other"},
    {"-q, --quiet", "", "print only errors and warnings (on standard error)"},
    {"    --dry-run", "", "check everything and print the geometry, but read no pixel and write "
     "nothing"},
    {"-h", "/h, /?", "the classic usage screen (exit status 1)"},
    {"    --help", "", "this help"},
    {"-V, --version", "", "the version"},
};
// clang-format on

constexpr size_t kTableColumn = 32;  // where the table's spelling begins
// Leaves 79 - 42 = 37 characters a line for the description.
constexpr size_t kTextColumn = 42;   // where the description begins
constexpr size_t kLineWidth = 79;

// The words of `text` from column `column` on, after `line`, wrapped at kLineWidth.
void printWrapped(std::FILE* out, std::string line, size_t column, const std::string& text) {
  // Pads up to the column but never cuts: a `line` that is already longer keeps its text, and the
  // first word follows it directly.
  line.resize(std::max(line.size(), column), ' ');
  bool lineEmpty = true;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the blank before the word: after 70 characters a word of 8 still fits (79), one of
    // 9 goes to the next line. The first word of a line skips the test, so a word wider than the
    // space is printed whole and overruns the width instead of wrapping for ever.
    if (!lineEmpty && line.size() + 1 + word.size() > kLineWidth) {
      std::fprintf(out, "%s\n", line.c_str());
      line.assign(column, ' ');
      lineEmpty = true;
    }
    line += (lineEmpty ? "" : " ") + word;
    lineEmpty = false;
    // Steps over one blank. At the last word `end` is the size of the text, so `start` passes it
    // and the loop ends. Two blanks in a row give an empty word, which adds a blank to the output,
    // so the texts should use single ones.
    start = end + 1;
  }
  // The loop prints a line only when the next word needs a new one, so the last line is still
  // waiting here.
  std::fprintf(out, "%s\n", line.c_str());
}

void printRows(std::FILE* out, const char* heading, std::span<const HelpRow> rows) {
  std::fprintf(out, "\n%s\n", heading);
  for (const HelpRow& row : rows) {
    std::string line = std::string("  ") + row.gnu;
    // At least one blank must stay before the table's spelling. The --viewing-distance row makes
    // 31 characters with its indent and just fits; one more, and the GNU spelling would take a
    // line of its own, with the rest of the row below it.
    if (line.size() + 1 > kTableColumn) {
      std::fprintf(out, "%s\n", line.c_str());
      line.clear();
    }
    // After the clear this gives 32 blanks, so the table's spelling starts at the same column in
    // both cases.
    line.resize(kTableColumn, ' ');
    line += row.table;
    printWrapped(out, line, kTextColumn, row.text);
  }
}

}  // namespace

void printGnuHelp(std::FILE* out, const std::string& programPath) {
  // Drops the directories: "dir/prog" is shown as "prog". The start is at most the size of the
  // path, so substr can't throw, even for an empty path.
  const std::string name = programPath.substr(lastComponentStart(programPath));
  std::fprintf(out,
               "Usage: %s [OPTION]... HEIGHTMAP OUTPUT\n"
               "  or:  %s [OPTION]... -o OUTPUT HEIGHTMAP\n",
               name.c_str(), name.c_str());
  // Wrapped by hand, as these lines do not pass through printWrapped; keep new ones within
  // kLineWidth.
  std::fputs(
      "Make a single-image stereogram (an autostereogram) of a height map, whose\n"
      "white is near and black far. HEIGHTMAP is a PNG, JPEG, TGA, Netpbm, TIFF,\n"
      "WebP or OpenEXR file. OUTPUT is written as PNG, WebP or Netpbm when its name\n"
      "ends in .png, .webp, or .pam, .ppm or .pgm (or as --format says), as TGA\n"
      "otherwise. A name of - is standard input or standard output.\n"
      "\n"
      "Every option has two spellings, the GNU one and the one of the second column,\n"
      "which may also begin with '-' and be written in any case. Both may stand on\n"
      "one line; the later one wins.\n",
      out);
  printRows(out, "The pattern:", kPatternRows);
  printRows(out, "The depth:", kDepthRows);
  printRows(out, "The output:", kOutputRows);
  std::fputs(
      "\n"
      "LENGTH is a number with mm, cm or in: 63mm, 2.5in. COLOUR is rrrgggbbb (red,\n"
      "green and blue of three digits each: 255000000), #rrggbb, rrr,ggg,bbb, or one\n"
      "of these names:\n",
      out);
  std::string names;
  for (const NamedColour& colour : colourNames()) {
    // The last name is known by its address, so the loop has to bind a reference, not a copy, and
    // colourNames() has to give the same elements at each call. The last one gets a full stop, the
    // others a comma.
    names += std::string(names.empty() ? "" : " ") + colour.name +
             (&colour == &colourNames().back() ? "." : ",");
  }
  // The comma is part of the word before it, so a line can break after a comma but not in front of
  // one.
  printWrapped(out, "", 2, names);
  std::fputs(
      "\n"
      "An option of the second column is cleared again by '!' and its name in\n"
      "capitals (!DOUBLE); in an interactive bash quote it ('!DOUBLE') or use the GNU\n"
      "form. Exit status: 0 when the picture was made (or stopped with ESC), 1\n"
      "otherwise.\n",
      out);
}

void printVersion(std::FILE* out) {
  // The version is joined to its neighbours as adjacent string literals, so STEREOGRAM_VERSION
  // must be defined as a quoted string; a bare number would not compile.
  std::fputs("stereogram " STEREOGRAM_VERSION
             "\n"
             "Single-image stereogram generator; free software, without warranty.\n",
             out);
}
