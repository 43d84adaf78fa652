/*
 * Prints reader errors and counts them for the caller, except the memory message, which leaves the
 * count alone.
 */
#include "formats/read_error.h"

void printReadError(const std::string& message, int& errorCount, const ReaderOutput& output) {
  ++errorCount;
  if (errorCount == 1) std::fputs("\n", output.out);
  std::fprintf(output.err, "ERROR: %s\n", message.c_str());
}

void printReadMemoryError(const ReaderOutput& output) {
  std::fputs("ERROR: not enough memory to read image.\n", output.out);
}
