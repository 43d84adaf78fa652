#pragma once

#include <cstdint>
#include <ctime>

#include "app/run_settings.h"
#include "patterns/colour_ramps.h"
#include "support/colour.h"

// The rules by which a run's plan follows from the settings as given, each on its own so that it
// can be checked alone. planRun applies them; none changes the settings.

// The pattern type of the run: a /PatT: number that names no pattern type selects a pattern
// file, type 0.
int32_t correctedPatternType(const RunSettings& settings);

// Whether the run reads a pattern image: its corrected pattern type is 0.
bool readsPatternImage(const RunSettings& settings);

// Whether the output is true colour: only the pattern types that write grey (black and white dots
// and bars) may keep grey output; every other type forces true colour, whatever /TrueOut says.
// REQUIRES: type names a pattern type (correctedPatternType).
bool trueColourOutput(const RunSettings& settings, int32_t type);

// Splits an rrrgggbbb number into red, green and blue; nothing is clamped.
void decodeColour(int32_t value, Colour& colour);

// The colour ramps from the four rrrgggbbb colours: the top colours, and bottom minus top.
ColourRamps decodeColourRamps(const RunSettings& settings);

// The seed of the run: the /Rand: value, or when it is 0 the clock's seconds, kept to 32 bits.
uint32_t takeRandomSeed(const RunSettings& settings, std::time_t now);

// The strip's width in pixels: a /PSiz:S stripe count becomes heightWidth divided by the count,
// to the nearest whole pixel with halves going up; a width in pixels stays as it is.
// REQUIRES: a stripe count of at least 1 (checkOptionRanges).
int32_t convertStripeCount(const RunSettings& settings, int32_t heightWidth);
