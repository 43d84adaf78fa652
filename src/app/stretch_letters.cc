#include "app/stretch_letters.h"

#include "app/option_parser.h"

void parseStretchLetters(RunSettings& settings, std::string& text, std::FILE* out) {
  upperCaseString(text);
  clearImageStretching(settings);

  struct Letter {
    char letter;
    bool RunSettings::*field;
  };
  static constexpr Letter kLetters[] = {
      {'A', &RunSettings::stretchAuto},        {'X', &RunSettings::stretchX},
      {'Y', &RunSettings::stretchY},           {'R', &RunSettings::stretchRatio},
      {'P', &RunSettings::stretchAdjustWidth}, {'Z', &RunSettings::stretchZ},
  };
  // A letter found is replaced by the last character and the text shortened by one, so what is
  // left at the end are the letters not understood (and repeats), in that shuffled order.
  for (const Letter& letter : kLetters) {
    const size_t position = text.find(letter.letter);
    if (position == std::string::npos) continue;
    text[position] = text.back();
    text.pop_back();
    settings.*letter.field = true;
  }

  if (!text.empty() && text.front() == kEmptyValue[0]) {
    // An empty value: nothing was meant to be left over.
  } else if (!text.empty()) {
    std::fprintf(out, "WARNING: Unknown '/Stret=' option(s) '%s' ignored.\n", text.c_str());
  }
  if (settings.stretchX && settings.stretchAdjustWidth) {
    settings.stretchX = false;
    std::fprintf(out,
                 "WARNING: The stretching option 'P' and 'X' may not be used together.\n"
                 "         Option 'X' ignored.\n");
  }
  if (settings.stretchY && settings.stretchRatio) {
    settings.stretchRatio = false;
    std::fprintf(out,
                 "WARNING: The stretching option 'Y' and 'R' may not be used together.\n"
                 "         Option 'R' ignored.\n");
  }
  if (!settings.stretchX && settings.stretchRatio) {
    settings.stretchRatio = false;
    std::fprintf(out,
                 "WARNING: The stretching option 'R' has no effect without the 'X' option.\n"
                 "         Option 'R' ignored.\n");
  }
}

void clearImageStretching(RunSettings& settings) {
  settings.stretchAuto = false;
  settings.stretchX = false;
  settings.stretchY = false;
  settings.stretchRatio = false;
  settings.stretchAdjustWidth = false;
}
