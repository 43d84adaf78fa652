#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "app/option_parser.h"

// The second spelling of the command line, in the GNU manner: a long option for every option of
// the table, a few short ones, and the options that only this spelling has (the output as an
// option, where the picture is seen, --help and --version). Each fills the slot of its twin in
// kOptionTable, so that both spellings give the same settings and the later one wins.
std::span<const GnuOption> gnuOptions();

// The command line under both spellings.
ParsedArguments parseCommandLine(int argc, const char* const* argv);

// The GNU help: both spellings of every option, on `out`. `programPath` is argv[0]; the usage
// lines show its last component.
void printGnuHelp(std::FILE* out, const std::string& programPath);

// The version, as GNU tools print it: "stereogram 2.0" and a notice line.
void printVersion(std::FILE* out);
