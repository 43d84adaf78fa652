#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/run_settings.h"
#include "support/colour.h"

// The name shown in the banner and the usage line: the last component of the program path ('/'
// and '\' both separate directories), cut at its last '.', at most 30 characters, upper-cased.
std::string programName(const std::string& programPath);

// The two banner lines.
void printBanner(std::FILE* out, const std::string& name);

// True when the usage screen is to be shown: the parser refused an argument, a file name is
// missing, or /h or /? was given.
bool usageRequested(int parseStatus, const std::vector<std::string>& slots);

// The missing-name errors (on err, each followed by an empty line on out) unless /h or /? was
// given, then the usage screen with the values of settings.
void printUsage(std::FILE* out, std::FILE* err, const std::string& name,
                const RunSettings& settings, const std::vector<std::string>& slots);

// Takes the settings from the filled slots in their fixed order; the /Stret: slot is changed by
// parseStretchLetters. Returns 0, or 1 after an "ERROR: " line on err for each number that does
// not fit in 32 bits. A /PatT: number that does not fit is no pattern type and selects a pattern
// file (type 0), as every value outside 1 to 7 does.
int applyOptionSlots(RunSettings& settings, std::vector<std::string>& slots, std::FILE* out,
                     std::FILE* err);

// Sets the six stretch letters from the /Stret: text (upper-cased and consumed in place), with
// the warnings about unknown letters and conflicting ones on out.
void parseStretchLetters(RunSettings& settings, std::string& text, std::FILE* out);

// Clears the five letters that stretch a pattern image (A, X, Y, R, P); Z, which governs the depth
// scaling of every pattern type, stays.
void clearImageStretching(RunSettings& settings);

// Splits an rrrgggbbb number into red, green and blue; nothing is clamped.
void decodeColour(int32_t value, Colour& colour);

// Appends the extension to a name whose last component holds no '.'. With openTest 1 a name that
// opens for reading as it stands is left unchanged.
void addDefaultExtension(std::string& name, const std::string& extension, int openTest);

// atoi-style conversion: leading white space, one optional sign, decimal digits up to the first
// other byte; no digits give 0. Returns 0 with the value, or 1 when it does not fit in 32 bits.
int convertNumber(const std::string& text, int32_t& value);
