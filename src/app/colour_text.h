#pragma once

#include <cstdint>
#include <span>
#include <string>

// A colour as the options take it, turned into the rrrgggbbb number that the settings hold
// (red x 1000000 + green x 1000 + blue).

// What a colour text turned out to be.
enum class ColourText { kColour, kNotAColour, kTooLarge };

// How a plain number is read.
enum class ColourNumber {
  kAnyNumber,   // any 32-bit whole number, its digits split as rrrgggbbb without a check
  kComponents,  // up to 9 digits whose three parts are each 0 to 255
};

// One named colour.
struct NamedColour {
  const char* name;
  int32_t rrrgggbbb;
};

// The colour names, in the order the help lists them.
std::span<const NamedColour> colourNames();

// Reads a colour: a number (rrrgggbbb, as `numbers` says), "#rrggbb" in hexadecimal, three numbers
// from 0 to 255 as "rrr,ggg,bbb", or a name of colourNames() in any case. `value` is set only for
// kColour; kTooLarge is a plain number beyond 32 bits.
ColourText parseColour(const std::string& text, ColourNumber numbers, int32_t& value);
