/*
 * Connects pattern type numbers and names to the code that makes their rows. Thin adapters give
 * the generators one common signature, so that a table entry can hold them as plain function
 * pointers; a caller looks an entry up by number or name and calls through it. The adapters hold
 * no data of their own: what lasts between rows lives in the caller's PatternState and
 * RandomState. Image and disc types also offer an advance and a draw half, where the advance must
 * run first because it fills the copy that the draw reads.
 */
#include "patterns/pattern_types.h"

#include "patterns/bar_pattern.h"
#include "patterns/disc_patterns.h"
#include "patterns/dot_patterns.h"
#include "patterns/image_pattern.h"
#include "patterns/stroke_pattern.h"

namespace {

// One row function per type: each hands its generator the options, the state and the inputs it
// uses, and nothing else.

void patternImageRow(const PatternSource& source, const RowColours&, const PatternRequest& request,
                     PatternState&, RandomState&) {
  // The pattern image is dereferenced here, so source.patternImage, nullptr by default, must be
  // set before a type 0 row is made.
  imagePatternRow(request.buffer, request.width, request.row, source.image, *source.patternImage,
                  source.pictureRows);
}

// An image row follows from the source and the row number alone, so there is no draw to take, no
// state to move on and nothing to copy into `drawing`.
void advanceNothing(const PatternSource&, const PatternRequest&, PatternState&, RandomState&,
                    PatternState&) {}

void drawPatternImageRow(const PatternSource& source, const RowColours& colours,
                         const PatternRequest& request, const PatternState&) {
  // Placeholders to satisfy the row function's signature; patternImageRow reads neither, so the
  // caller's random sequence stays untouched.
  PatternState none;
  RandomState unused;
  patternImageRow(source, colours, request, none, unused);
}

void dotRow(const PatternSource& source, const RowColours&, const PatternRequest& request,
            PatternState&, RandomState& random) {
  dotPatternRow(request.buffer, request.width, source.density, random);
}

void barRow(const PatternSource& source, const RowColours&, const PatternRequest& request,
            PatternState& state, RandomState& random) {
  // stateOf switches the variant to BarState if it held something else; a BarState already there
  // is handed on as it is, and row 0 sets it up.
  barPatternRow(request.buffer, request.width, request.row, stateOf<BarState>(state),
                source.density, random);
}

void strokeRow(const PatternSource&, const RowColours& colours, const PatternRequest& request,
               PatternState& state, RandomState& random) {
  // Only rowBack is passed on, which is why the table lists this type with kBackground.
  strokePatternRow(request.buffer, request.width, request.row, stateOf<StrokeState>(state),
                   colours.rowBack, random);
}

void colourDotRow(const PatternSource&, const RowColours&, const PatternRequest& request,
                  PatternState&, RandomState& random) {
  colourDotPatternRow(request.buffer, request.width, random);
}

void rampDotRow(const PatternSource& source, const RowColours& colours,
                const PatternRequest& request, PatternState&, RandomState& random) {
  rampDotPatternRow(request.buffer, request.width, source.density, colours.rowFore, colours.rowBack,
                    random);
}

// Hardness is a template argument because a table entry holds a bare function pointer: types 6 and
// 7 each get their own instantiation with the same signature.
template <bool kHard>
void discRow(const PatternSource& source, const RowColours& colours, const PatternRequest& request,
             PatternState& state, RandomState& random) {
  discPatternRow(request.buffer, request.width, request.row, stateOf<DiscState>(state), kHard,
                 source.density, colours.rowFore, colours.rowBack, random);
}

template <bool kHard>
void advanceDiscRow(const PatternSource& source, const PatternRequest& request, PatternState& state,
                    RandomState& random, PatternState& drawing) {
  // stateOf on `drawing` makes it hold a DiscState, which the draw half looks for. `state` and
  // `drawing` must be separate objects, as one carries on to the next row while the other stays
  // with this one.
  advanceDiscs(request.width, request.row, stateOf<DiscState>(state), kHard, source.density, random,
               stateOf<DiscState>(drawing));
}

template <bool kHard>
void drawDiscRowFrom(const PatternSource&, const RowColours& colours, const PatternRequest& request,
                     const PatternState& drawing) {
  // The drawing is const, so it can't be switched to DiscState here; if it holds anything else,
  // the buffer is left unwritten.
  if (const DiscState* drawn = std::get_if<DiscState>(&drawing)) {
    drawDiscRow(request.buffer, request.width, request.row, *drawn, kHard, colours.rowFore,
                colours.rowBack);
  }
}

// Hard discs of a strip below 20 pixels would have radius 0.
constexpr int32_t kMinHardDiscStripWidth = 20;

using enum ColourRampUse;

// clang-format off
constexpr PatternType kPatternTypes[] = {
    // number, name, ramps, grey, narrowest strip, densities, row function, and its halves where
    // it splits
    {0, "", kNone, false, kMinStripWidth, kDensityUnused, "",
     patternImageRow, advanceNothing, drawPatternImageRow},
    {1, "dots", kNone, true, kMinStripWidth, kLargestDotDensity, "the per cent of black dots",
     dotRow, nullptr, nullptr},
    {2, "bars", kNone, true, kMinStripWidth, kLargestBarDensity, "how many bars there are",
     barRow, nullptr, nullptr},
    {3, "strokes", kBackground, false, kMinStripWidth, kDensityUnused, "",
     strokeRow, nullptr, nullptr},
    {4, "colour-dots", kNone, false, kMinStripWidth, kDensityUnused, "",
     colourDotRow, nullptr, nullptr},
    {5, "ramp-dots", kForegroundAndBackground, false, kMinStripWidth, kLargestDotDensity,
     "the per cent of white among the black and white dots",
     rampDotRow, nullptr, nullptr},
    {6, "discs", kForegroundAndBackground, false, kMinHardDiscStripWidth, kLargestHardDiscDensity,
     "the number of discs, a third of it",
     discRow<true>, advanceDiscRow<true>, drawDiscRowFrom<true>},
    {7, "soft-discs", kForegroundAndBackground, false, kMinStripWidth, kLargestSoftDiscDensity,
     "the number of discs, about a third of it",
     discRow<false>, advanceDiscRow<false>, drawDiscRowFrom<false>},
};
// clang-format on

}  // namespace

std::span<const PatternType> patternTypes() { return kPatternTypes; }

const PatternType* findPatternType(int32_t number) {
  for (const PatternType& type : kPatternTypes) {
    // The address of the table entry itself, valid for the whole run, so two lookups of one number
    // give equal pointers.
    if (type.number == number) return &type;
  }
  return nullptr;
}

const PatternType* findPatternTypeNamed(const std::string& name) {
  for (const PatternType& type : kPatternTypes) {
    // The pattern image is passed over, so a match is always a generated type. The whole name must
    // match, case included.
    if (type.number != 0 && name == type.name) return &type;
  }
  return nullptr;
}

const PatternType& patternType(int32_t number) { return *findPatternType(number); }

// A type that needs only the background ramp counts too: true for 3, 5, 6 and 7.
bool usesColourRamps(const PatternType& type) { return type.colourRamps != ColourRampUse::kNone; }
