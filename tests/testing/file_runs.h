#pragma once

// Runs of the built program on files written for the run, for the end-to-end tests of the image
// formats: the run's directory is made and removed around it. Header-only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testing/run_program.h"
#include "testing/tga_builder.h"

// A height map with a raised square, for runs whose pattern image is the file under test.
inline std::string squareHeightMap(int width, int height) {
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height),
                                         std::vector<uint8_t>(static_cast<size_t>(width), 20));
  for (int y = height / 4; y < 3 * height / 4; ++y) {
    for (int x = width / 4; x < 3 * width / 4; ++x) {
      rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = static_cast<uint8_t>(150 + x % 9);
    }
  }
  return greyTga(rows);
}

struct FileRun {
  ProgramResult result;
  std::string output;  // the bytes of the output file, empty when there is none
  bool outputExists = false;
};

// Runs the program in a fresh directory holding `files` (name, bytes), with `args`; `keys`, when
// given, are its standard input.
inline FileRun runWith(const std::vector<std::pair<std::string, std::string>>& files,
                       const std::vector<std::string>& args,
                       const std::string& outputName = "out.tga", const std::string& keys = "") {
  TempDir dir;
  for (const auto& [name, bytes] : files) writeFileBytes(dir.file(name), bytes);
  FileRun run;
  run.result = runProgram(args, dir.path(), keys, keys.empty());
  run.outputExists = std::filesystem::exists(dir.file(outputName));
  if (run.outputExists) run.output = readFileBytes(dir.file(outputName));
  return run;
}

// RGB bytes, top row first, of a file the program wrote as TGA (grey bytes repeated three times).
inline std::string rgbOfTga(const std::string& bytes) {
  const WrittenTga tga = parseWrittenTga(bytes);
  std::string rgb;
  for (int y = 0; y < tga.height; ++y) {
    for (int x = 0; x < tga.width; ++x) {
      for (int channel : {2, 1, 0}) rgb.push_back(static_cast<char>(tga.byteAt(x, y, channel)));
    }
  }
  return rgb;
}
