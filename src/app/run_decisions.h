#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "app/run_settings.h"
#include "engine/row_plan.h"
#include "formats/output_image.h"
#include "patterns/colour_ramps.h"

// The decisions the run driver takes between reading the options and making the rows, each on
// its own so that it can be checked alone.

// A /PatT: number that names no pattern type selects a pattern file: type 0.
void correctPatternType(RunSettings& settings);

// Only the pattern types that write grey (black and white dots and bars) may keep grey output;
// every other type forces true colour, whatever /TrueOut says.
// REQUIRES: settings.patternType names a pattern type.
void applyTrueColourRule(RunSettings& settings);

// Splits an rrrgggbbb number into red, green and blue; nothing is clamped.
void decodeColour(int32_t value, Colour& colour);

// The colour ramps from the four rrrgggbbb colours: the top colours, and bottom minus top.
ColourRamps decodeColourRamps(const RunSettings& settings);

// The seed of the run: the /Rand: value, or when it is 0 the clock's seconds, kept to 32 bits.
// Sets settings.randomSeed to the seed taken.
uint32_t takeRandomSeed(RunSettings& settings, std::time_t now);

// Turns a /PSiz:S stripe count into pixels: heightWidth divided by the count, to the nearest
// whole pixel with halves going up. Nothing changes for a width in pixels.
// REQUIRES: a stripe count of at least 1 (checkOptionRanges).
void convertStripeCount(RunSettings& settings, int32_t heightWidth);

// The option warnings, in order, on `out`: /CutOff with /FocP:1 (which then becomes /FocP:2),
// then /Hidden with /PPos:2 or /PPos:3.
void printOptionWarnings(RunSettings& settings, std::FILE* out);

// The output record before it is created: grey or true colour, and the plan's size.
// REQUIRES: the plan fits the file (checkPatternGeometry).
void prepareOutputImage(OutputImage& outputImage, const RunSettings& settings, const RowPlan& plan);
