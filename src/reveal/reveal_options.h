#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/status.h"

// The command line of stereogram-reveal, in the GNU manner: long options with "=" or a separate
// value and any unambiguous abbreviation, short options that may be bundled, options and file
// names in any order, "--" before file names that begin with '-', and "-" for a standard stream.

struct RevealOptions {
  std::string stereogram;     // the picture to read; "-" is standard input
  std::string depthMap;       // the depth map to write; "-" is standard output
  std::string overlay;        // the overlay to write, or empty for none
  int32_t strip = 0;          // the strip width in pixels; 0: found from the picture
  int32_t depthRange = 0;     // the largest depth searched; 0: the default for the strip
  bool raw = false;           // write depths in pixels instead of scaled to 0..255
  int32_t unknownValue = -1;  // grey of unknown pixels; -1: 0, or 255 with raw
  bool help = false;          // --help was given: print the help, nothing else
  bool version = false;       // --version was given
};

// The largest strip width accepted: repeat distances are kept in half pixels in 16 bits.
constexpr int32_t kWidestStrip = 16383;

// Fills `options` from the arguments (without the program name). Stops at --help or --version,
// which set their flag. Says why it refuses an unknown or ambiguous option, a missing or
// malformed value, or a missing or surplus file name; prints nothing.
Status parseRevealOptions(const std::vector<std::string>& args, RevealOptions& options);

// The help text (--help) and the version lines (--version).
void printRevealHelp(std::FILE* out);
void printRevealVersion(std::FILE* out);

// The line that follows every command-line error.
constexpr char kRevealTryHelp[] = "Try 'stereogram-reveal --help' for more information.\n";
