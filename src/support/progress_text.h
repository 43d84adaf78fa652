#pragma once

#include <cstdio>
#include <string>

// Progress texts are printed without a line end, so that the next text can take their place:
// a carriage return, 67 blanks (as wide as the widest of them) and a carriage return clear one.
inline void wipeProgressText(std::FILE* out) {
  static const std::string kWipe = "\r" + std::string(67, ' ') + "\r";
  std::fputs(kWipe.c_str(), out);
}
