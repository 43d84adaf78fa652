#pragma once

#include <cstdio>
#include <string>

// Where a reader prints: progress text and the memory message to `out`, errors to `err`. A run
// uses the console; tests and the fuzzer pass their own streams.
struct ReaderOutput {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};

// Prints one reader error: the first error of an image (the caller's counter goes 0 -> 1) first
// ends the open progress line on `out`; then "ERROR: <message>" goes to `err`.
void printReadError(const std::string& message, int& errorCount, const ReaderOutput& output = {});

// Prints "ERROR: not enough memory to read image." on `out`, where the progress text stands: a
// picture that can't be held (or holds nothing) is reported there, not on `err`.
void printReadMemoryError(const ReaderOutput& output = {});
