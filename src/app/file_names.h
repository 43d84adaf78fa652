#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "support/file_identity.h"
#include "support/output_name.h"

// Where the last component of a name begins: after its last '/' or '\' (both separate
// directories), or at 0.
size_t lastComponentStart(const std::string& name);

// The name rules of the file names on the command line. "-" stands for standard input or
// standard output and is always taken as it is.

// The name under which an input (the height image or the pattern image) is opened: a name that
// exists, as a file of any kind or as a symlink, stands as it is; so does one whose last
// component holds a '.'. Otherwise the name with ".TGA" is taken if that exists, else the name
// with ".tga" if that exists, else the name with ".TGA", which is then reported as missing. The
// extension is thus added only when the name does not exist, never after another failure.
std::string inputFileName(const std::string& name);

// Turns the output name into the one written: "-", a name of standard output (see
// namesStandardOutput), and a name that exists and is not a regular file (a device, a FIFO) stand
// as they are; otherwise ".TGA" is added when the last component holds no '.'. Returns 0, or 1
// after an "ERROR: " line on err when checkOutputName refuses the name: a directory, a name that
// ends in '/', a symlink loop.
int outputFileName(std::string& name, std::FILE* err);

// Refuses an output that is the same file as the height image or the pattern image (the same
// device and inode, by whatever names, "-" as standard input), before anything is written.
// `output` is the file that the output name leads to (not known when it does not exist yet);
// patternName is empty when no pattern image is read. Also refuses "-" for both inputs, since
// standard input can be read only once. Returns 0, or 1 after an "ERROR: " line on err.
int checkDistinctFiles(const FileIdentity& output, const std::string& outputName,
                       const std::string& heightName, const std::string& patternName,
                       std::FILE* err);
