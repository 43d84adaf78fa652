#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/run_settings.h"

// The name shown in the banner and the usage line: the last component of the program path ('/'
// and '\' both separate directories), cut at its last '.', at most 30 characters, upper-cased.
std::string programName(const std::string& programPath);

// The two banner lines.
void printBanner(std::FILE* out, const std::string& name);

// True when the usage screen is to be shown: the parser refused an argument, a file name is
// missing, or /h or /? was given.
bool usageRequested(int parseStatus, const std::vector<std::string>& slots);

// The missing-name errors (on err, each followed by an empty line on out) unless /h or /? was
// given, then the usage screen with the values of settings. The pattern type numbers and the
// types that use the colour ramps come from the table of pattern types.
void printUsage(std::FILE* out, std::FILE* err, const std::string& name,
                const RunSettings& settings, const std::vector<std::string>& slots);
