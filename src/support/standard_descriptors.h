#pragma once

// Whether descriptor `fd` is closed: not open in this process.
bool descriptorIsClosed(int fd);

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed. A program started with
// one of them closed (`stereogram in.tga out.tga >&-`) would otherwise get it back from the next
// open call, and its console text would go into a file it writes. Standard input is opened for
// reading, the other two for writing. Returns 0, or 1 when a closed descriptor could not be
// filled.
int reopenClosedStandardDescriptors();

// For a picture that goes to standard output: gives the file of standard output a descriptor of
// its own, and points standard output at standard error, so that every message printed on
// standard output from now on goes to standard error and the picture's stream holds nothing else.
// Returns the picture's descriptor, or -1 when that could not be done (nothing is changed then).
// Flush the stdio stream of standard output first.
int setStandardOutputAside();
