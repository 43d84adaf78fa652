#pragma once

// The pictures that tests/fixtures/image_fixtures.py writes with Pillow and ImageMagick, each
// beside the uncompressed TGA files of the pixels a reader must give for it. They are written
// once per test program, into a directory that lasts as long as the program. Header-only, beside
// run_program.h and shell_command.h.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/shell_command.h"

struct ImageFixture {
  std::string name;  // NAME: the references are NAME.height.tga and NAME.pattern.tga
  std::string file;  // the file under test, NAME.png, NAME.jpg or NAME.tga
};

struct ImageFixtures {
  bool available = false;  // false when Pillow or ImageMagick is missing, or the script failed
  std::string why;         // what went wrong, for the skip message
  std::unique_ptr<TempDir> dir;
  std::vector<ImageFixture> cases;

  std::string path(const std::string& file) const { return dir->file(file); }
  std::string heightReference(const ImageFixture& fixture) const {
    return path(fixture.name + ".height.tga");
  }
  std::string patternReference(const ImageFixture& fixture) const {
    return path(fixture.name + ".pattern.tga");
  }
  // The cases whose file name ends in `extension` (".png", ".jpg", ".tga").
  std::vector<ImageFixture> withExtension(const std::string& extension) const {
    std::vector<ImageFixture> found;
    for (const ImageFixture& fixture : cases) {
      if (fixture.file.size() >= extension.size() &&
          fixture.file.compare(fixture.file.size() - extension.size(), extension.size(),
                               extension) == 0) {
        found.push_back(fixture);
      }
    }
    return found;
  }
};

inline const ImageFixtures& imageFixtures() {
  static const ImageFixtures fixtures = [] {
    ImageFixtures made;
    if (!pillowAvailable() || !imageMagickAvailable()) {
      made.why = "Pillow or ImageMagick is not installed";
      return made;
    }
    made.dir = std::make_unique<TempDir>();
    std::string output;
    const std::string command = std::string(kSystemPython) +
                                " " STEREOGRAM_SOURCE_DIR "/tests/fixtures/image_fixtures.py " +
                                made.dir->path() + " 2>&1";
    if (runCommand(command, output) != 0) {
      made.why = "the fixture script failed: " + output;
      return made;
    }
    std::ifstream manifest(made.dir->file("manifest.txt"));
    ImageFixture fixture;
    while (manifest >> fixture.name >> fixture.file) made.cases.push_back(fixture);
    made.available = !made.cases.empty();
    if (!made.available) made.why = "the fixture script wrote no cases";
    return made;
  }();
  return fixtures;
}
