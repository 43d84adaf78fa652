#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The whole stereogram-reveal run: the command line, the checks of the files, reading the
// stereogram, finding or taking the strip width, the matching, the report on err and the files
// written. `out` is standard output (help, version, and any picture written to "-");
// outputClosed says that the process was started with it closed, so that a picture meant for it
// would go nowhere. Before the stereogram is read, each output name is checked as stereogram
// checks its own (see checkOutputName and checkOutputPlace), and refused when it is the
// stereogram's file or the other output's. Returns the exit status: 0, or 1 after an "ERROR: "
// line on err for any failure.
int runReveal(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
              bool outputClosed = false);

// runReveal with the process's arguments and standard streams. SIGPIPE and SIGXFSZ are ignored,
// so that a picture that can't be written fails as a write.
int revealMain(int argc, char** argv);
