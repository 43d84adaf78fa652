#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The whole stereogram-reveal run: the command line, reading the stereogram, finding or taking
// the strip width, the matching, the report on err and the files written. `out` is standard
// output (help, version, and any picture written to "-"). Returns the exit status: 0, or 1
// after an "ERROR: " line on err for any failure.
int runReveal(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// runReveal with the process's arguments and standard streams.
int revealMain(int argc, char** argv);
