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
  imagePatternRow(request.buffer, request.width, request.row, source.image, *source.patternImage,
                  source.pictureRows);
}

void dotRow(const PatternSource& source, const RowColours&, const PatternRequest& request,
            PatternState&, RandomState& random) {
  dotPatternRow(request.buffer, request.width, source.density, random);
}

void barRow(const PatternSource& source, const RowColours&, const PatternRequest& request,
            PatternState& state, RandomState& random) {
  barPatternRow(request.buffer, request.width, request.row, stateOf<BarState>(state),
                source.density, random);
}

void strokeRow(const PatternSource&, const RowColours& colours, const PatternRequest& request,
               PatternState& state, RandomState& random) {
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

template <bool kHard>
void discRow(const PatternSource& source, const RowColours& colours, const PatternRequest& request,
             PatternState& state, RandomState& random) {
  discPatternRow(request.buffer, request.width, request.row, stateOf<DiscState>(state), kHard,
                 source.density, colours.rowFore, colours.rowBack, random);
}

// Hard discs of a strip below 20 pixels would have radius 0.
constexpr int32_t kMinHardDiscStripWidth = 20;

using enum ColourRampUse;

constexpr PatternType kPatternTypes[] = {
    // number, ramps, grey, narrowest strip, row function
    {0, kNone, false, kMinStripWidth, patternImageRow},
    {1, kNone, true, kMinStripWidth, dotRow},
    {2, kNone, true, kMinStripWidth, barRow},
    {3, kBackground, false, kMinStripWidth, strokeRow},
    {4, kNone, false, kMinStripWidth, colourDotRow},
    {5, kForegroundAndBackground, false, kMinStripWidth, rampDotRow},
    {6, kForegroundAndBackground, false, kMinHardDiscStripWidth, discRow<true>},
    {7, kForegroundAndBackground, false, kMinStripWidth, discRow<false>},
};

}  // namespace

std::span<const PatternType> patternTypes() { return kPatternTypes; }

const PatternType* findPatternType(int32_t number) {
  for (const PatternType& type : kPatternTypes) {
    if (type.number == number) return &type;
  }
  return nullptr;
}

const PatternType& patternType(int32_t number) { return *findPatternType(number); }

bool usesColourRamps(const PatternType& type) { return type.colourRamps != ColourRampUse::kNone; }
