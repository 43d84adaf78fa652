#pragma once

// The pictures that the scripts of tests/fixtures/ (image_fixtures.py, tiff_fixtures.py) write with
// Pillow, ImageMagick and tifffile, each beside the uncompressed TGA files of the pixels a reader
// must give for it. They are written once per test program, into a directory that lasts as long
// as the program. Header-only, beside run_program.h and shell_command.h.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "image/image.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"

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

// Runs `script`, a fixture script of tests/fixtures/ that takes the directory to write into, and
// reads the cases of the manifest it writes there.
inline ImageFixtures writeFixtures(const std::string& script) {
  ImageFixtures made;
  if (!pillowAvailable() || !imageMagickAvailable()) {
    made.why = "Pillow or ImageMagick is not installed";
    return made;
  }
  made.dir = std::make_unique<TempDir>();
  std::string output;
  const std::string command = std::string(kSystemPython) +
                              " " STEREOGRAM_SOURCE_DIR "/tests/fixtures/" + script + " " +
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
}

// The pictures of tests/fixtures/image_fixtures.py (PNG, JPEG, TGA).
inline const ImageFixtures& imageFixtures() {
  static const ImageFixtures fixtures = writeFixtures("image_fixtures.py");
  return fixtures;
}

// Checks every fixture whose file ends in `extension`, as height map and as pattern image:
// decode(bytes, role, image, message) must return 0 and give the picture of the reference TGA,
// which readReference(path, role) reads. Used by the tests of each reader.
template <typename Decode, typename ReadReference>
void expectFixturesDecodeLikeTheirReferences(const ImageFixtures& fixtures,
                                             const std::string& extension, size_t atLeast,
                                             Decode decode, ReadReference readReference) {
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  const std::vector<ImageFixture> cases = fixtures.withExtension(extension);
  ASSERT_GE(cases.size(), atLeast);
  for (const ImageFixture& fixture : cases) {
    for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
      const bool height = role == ImageRole::kHeight;
      const std::string what = fixture.file + (height ? " as height" : " as pattern");
      Image image;
      std::string message;
      ASSERT_EQ(decode(readFileBytes(fixtures.path(fixture.file)), role, image, message), 0)
          << what << ": " << message;
      const Image expected = readReference(
          height ? fixtures.heightReference(fixture) : fixtures.patternReference(fixture), role);
      ASSERT_GT(expected.width, 0) << what << ": the reference could not be read";
      EXPECT_EQ(image.width, expected.width) << what;
      EXPECT_EQ(image.height, expected.height) << what;
      EXPECT_EQ(image.layout, expected.layout) << what;
      EXPECT_EQ(image.rowBytes, expected.rowBytes) << what;
      EXPECT_TRUE(image.pixels == expected.pixels) << what;
    }
  }
}

// The same for the pictures of image_fixtures.py.
template <typename Decode, typename ReadReference>
void expectFixturesDecodeLikeTheirReferences(const std::string& extension, size_t atLeast,
                                             Decode decode, ReadReference readReference) {
  expectFixturesDecodeLikeTheirReferences(imageFixtures(), extension, atLeast, decode,
                                          readReference);
}
