#pragma once

// One run of the program on a height image, as the end-to-end tests make it again and again: the
// image written to a fresh directory, the program run there as `height.tga out.tga <options>`,
// and the file it wrote read back. Header-only, beside run_program.h and tga_builder.h.

#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/tga_builder.h"

struct HeightRun {
  ProgramResult result;
  WrittenTga image;  // out.tga as written; not valid when the run wrote no such file
};

// `heightFile` is the whole TGA file of the height image.
inline HeightRun runOnHeightImage(const std::string& heightFile,
                                  const std::vector<std::string>& options) {
  TempDir dir;
  writeFileBytes(dir.file("height.tga"), heightFile);
  std::vector<std::string> args = {"height.tga", "out.tga"};
  args.insert(args.end(), options.begin(), options.end());
  HeightRun run;
  run.result = runProgram(args, dir.path());
  run.image = parseWrittenTga(readFileBytes(dir.file("out.tga")));
  return run;
}
