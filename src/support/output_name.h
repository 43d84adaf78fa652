#pragma once

#include <string>

#include "support/status.h"

// The rules that an output name is checked by before anything is read or written, shared by both
// programs. Each failure reads "Can't write output file '<name>': <why>.", as the edge reports it.

// Whether the output name stands for standard output: "-", one of the names the system gives it
// (/dev/stdout, /dev/fd/1, /proc/self/fd/1), or a symlink that leads to one of them. A name that
// merely happens to be the file standard output was redirected to is none: it is written as any
// other file.
bool namesStandardOutput(const std::string& name);

// Refuses a name that can't be a picture file, from what the name shows now: one that ends in
// '/', a directory, a symlink loop (with the system's reason). A name of standard output, and
// one that does not exist yet, pass.
Status checkOutputName(const std::string& name);

// Refuses a name under which no picture file could be made or replaced, as far as the file
// system shows it now, with the system's reason: its directory (where its symlinks lead) is
// missing or no directory; a new file's directory may not be written; an existing regular file
// may not be written. A name of standard output passes, and so does an existing file that is not
// regular (a device, a FIFO), which is written as it is.
Status checkOutputPlace(const std::string& name);

// The file that `name` leads to: every symlink on the last component replaced by what it points
// to, relative links taken from the link's own directory. A chain longer than the system follows
// stops where it is, and opening the result then fails as opening the name would.
std::string outputTarget(const std::string& name);

// The directory that `target` is in: its name up to the last '/', which stays, or ".".
std::string directoryOf(const std::string& target);
