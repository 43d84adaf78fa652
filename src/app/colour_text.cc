/*
 * Turns the text of a colour into one decimal number by trying one written form after another.
 * parseColour takes the text as a plain number first, under the rule its caller picks, then as
 * hexadecimal, as a comma triple and as a name. The parsers here share no state, and each writes
 * its result only once the whole text has passed, so a failed attempt leaves nothing for the next
 * to undo.
 */
#include "app/colour_text.h"

#include <cstddef>

#include "app/number_parsing.h"

namespace {

// Each part takes three decimal digits, so 255, 128 and 0 give 255128000; the largest colour,
// 255255255, fits in 32 bits.
constexpr int32_t rgb(int32_t red, int32_t green, int32_t blue) {
  return red * 1000000 + green * 1000 + blue;
}

// clang-format off
constexpr NamedColour kColourNames[] = {
    {"black", rgb(0, 0, 0)},          {"white", rgb(255, 255, 255)},
    {"grey", rgb(128, 128, 128)},     {"gray", rgb(128, 128, 128)},
    {"silver", rgb(192, 192, 192)},   {"red", rgb(255, 0, 0)},
    {"maroon", rgb(128, 0, 0)},       {"orange", rgb(255, 165, 0)},
    {"yellow", rgb(255, 255, 0)},     {"olive", rgb(128, 128, 0)},
    {"lime", rgb(0, 255, 0)},         {"green", rgb(0, 128, 0)},
    {"cyan", rgb(0, 255, 255)},       {"teal", rgb(0, 128, 128)},
    {"blue", rgb(0, 0, 255)},         {"navy", rgb(0, 0, 128)},
    {"magenta", rgb(255, 0, 255)},    {"purple", rgb(128, 0, 128)},
    {"pink", rgb(255, 192, 203)},     {"brown", rgb(165, 42, 42)},
};
// clang-format on

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lowerCase(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool isComponent(int32_t value) { return value >= 0 && value <= 255; }

// "#rrggbb".
bool parseHex(const std::string& text, int32_t& value) {
  if (text.size() != 7 || text[0] != '#') return false;
  int32_t parts[3] = {};
  for (size_t p = 0; p < 3; ++p) {
    const int high = hexDigit(text[1 + 2 * p]);
    const int low = hexDigit(text[2 + 2 * p]);
    if (high < 0 || low < 0) return false;
    parts[p] = high * 16 + low;
  }
  value = rgb(parts[0], parts[1], parts[2]);
  return true;
}

// "rrr,ggg,bbb", each part a whole number from 0 to 255.
bool parseTriple(const std::string& text, int32_t& value) {
  int32_t parts[3] = {};
  size_t start = 0;
  for (size_t p = 0; p < 3; ++p) {
    const size_t comma = text.find(',', start);
    // True for a missing comma after either of the first two parts and for an extra one after the
    // third: "1,2" stops at p = 1, "1,2,3,4" at p = 2.
    if ((p < 2) == (comma == std::string::npos)) return false;
    const std::string part = text.substr(start, p < 2 ? comma - start : std::string::npos);
    if (parseWholeNumber(part, parts[p]) != NumberText::kNumber || !isComponent(parts[p])) {
      return false;
    }
    start = comma + 1;
  }
  value = rgb(parts[0], parts[1], parts[2]);
  return true;
}

bool parseName(const std::string& text, int32_t& value) {
  for (const NamedColour& colour : kColourNames) {
    const std::string name = colour.name;
    if (name.size() != text.size()) continue;
    bool same = true;
    // Only the typed text is lowered, so a table name with a capital letter could never match.
    for (size_t i = 0; i < name.size() && same; ++i) same = lowerCase(text[i]) == name[i];
    if (same) {
      value = colour.rrrgggbbb;
      return true;
    }
  }
  return false;
}

// Up to nine digits, nothing else, whose parts rrr, ggg and bbb are each 0 to 255.
bool parseComponentDigits(const std::string& text, int32_t& value) {
  // Nine digits reach at most 999999999, so the sum below can't overflow.
  if (text.empty() || text.size() > 9) return false;
  int32_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  // The parts are counted from the right: 140095 splits into 0, 140 and 95, while 255256255 fails
  // on its middle part, 256.
  if (!isComponent(number / 1000000) || !isComponent(number / 1000 % 1000) ||
      !isComponent(number % 1000)) {
    return false;
  }
  value = number;
  return true;
}

}  // namespace

std::span<const NamedColour> colourNames() { return kColourNames; }

ColourText parseColour(const std::string& text, ColourNumber numbers, int32_t& value) {
  if (numbers == ColourNumber::kAnyNumber) {
    switch (parseWholeNumber(text, value)) {
      case NumberText::kNumber:
        return ColourText::kColour;
      case NumberText::kTooLarge:
        return ColourText::kTooLarge;
      case NumberText::kNotANumber:
        break;
    }
  } else if (parseComponentDigits(text, value)) {
    return ColourText::kColour;
  }
  // Digits refused as components come here too and fail again, having no '#', no comma and no name
  // that contains a digit.
  if (parseHex(text, value) || parseTriple(text, value) || parseName(text, value)) {
    return ColourText::kColour;
  }
  return ColourText::kNotAColour;
}
