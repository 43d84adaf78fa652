/*
 * The output's file handle lives in the TgaImage itself, so closing the output means resetting
 * that member.
 */
#include "tga/tga_writer.h"

#include <cstdio>

int createOutputImage(TgaImage&, const std::string& name) {
  std::fprintf(stderr, "ERROR: writing TGA images is not built yet ('%s').\n", name.c_str());
  return 1;
}

int writeOutputRow(TgaImage&, uint8_t*, const RunSettings&) { return 1; }

int closeOutputImage(TgaImage& image) {
  image.file.reset();
  return 0;
}
