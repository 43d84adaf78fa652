#pragma once

#include <cstdio>
#include <string>

#include "app/run_settings.h"

// Sets the six stretch letters from the /Stret: text (upper-cased and consumed in place), with
// the warnings about unknown letters and conflicting ones on out.
void parseStretchLetters(RunSettings& settings, std::string& text, std::FILE* out);

// Clears the five letters that stretch a pattern image (A, X, Y, R, P); Z, which governs the depth
// scaling of every pattern type, stays.
void clearImageStretching(RunSettings& settings);
