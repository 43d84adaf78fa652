#pragma once

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed. A program started with
// one of them closed (`stereogram in.tga out.tga >&-`) would otherwise get it back from the next
// open call, and its console text would go into a file it writes. Standard input is opened for
// reading, the other two for writing. Returns 0, or 1 when a closed descriptor could not be
// filled.
int reopenClosedStandardDescriptors();
