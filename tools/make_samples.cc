// make_samples: writes the bundled sample height maps and pattern image as TGA files.
//
//   make_samples [DIR]     (DIR defaults to "samples"; it is created if needed)
//
// The files are the same, byte for byte, on every run.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "sample_images.h"

int main(int argc, char** argv) {
  if (argc > 2 ||
      (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::fprintf(stderr, "usage: %s [DIR]\n", argv[0]);
    return 1;
  }
  const std::filesystem::path dir = argc == 2 ? argv[1] : "samples";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "ERROR: Can't create directory '%s': %s\n", dir.c_str(),
                 error.message().c_str());
    return 1;
  }
  for (const samples::SampleFile& sample : samples::bundledSamples()) {
    const std::filesystem::path path = dir / sample.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(sample.bytes.data(), static_cast<std::streamsize>(sample.bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "ERROR: Can't write '%s'.\n", path.c_str());
      return 1;
    }
    std::printf("%-28s %s\n", path.c_str(), sample.about.c_str());
  }
  return 0;
}
