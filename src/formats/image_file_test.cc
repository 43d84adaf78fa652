#include "formats/image_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/captured_file.h"
#include "support/run_program.h"
#include "support/tga_builder.h"

namespace {

std::string wipe() { return "\r" + std::string(67, ' ') + "\r"; }

TEST(ImageFile, ShowsTheProgressTextAndWipesIt) {
  TempDir dir;
  writeFileBytes(dir.file("good.tga"), buildTga(filledLayout(3, 2, 2, 8)));
  writeFileBytes(dir.file("bad.tga"), buildTga(filledLayout(2, 2, 2, 16)));
  struct Case {
    const char* file;
    ImageRole role;
    int status;
    std::string text;  // standard output and standard error in the order printed
  };
  const std::vector<Case> cases = {
      {"good.tga", ImageRole::kHeight, 0, "Reading height (elevation) image..." + wipe()},
      {"good.tga", ImageRole::kPattern, 0, "Reading pattern image..." + wipe()},
      {"bad.tga", ImageRole::kHeight, 1,
       "Reading height (elevation) image...\nERROR: Can only read 24bit truecolor targas.\n" +
           wipe()},
      {"bad.tga", ImageRole::kPattern, 1,
       "Reading pattern image...\nERROR: Can only read 24bit truecolor targas.\n" + wipe()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.role == ImageRole::kHeight ? " height" : " pattern"));
    CapturedFile both;
    Image image;
    const ReaderOutput output{both.file(), both.file()};
    EXPECT_EQ(readImageFile(image, dir.file(c.file), c.role, output), c.status);
    EXPECT_EQ(both.text(), c.text);
    EXPECT_EQ(image.pixels.empty(), c.status != 0);
  }
}

TEST(ImageFile, SendsErrorsToStandardErrorAndProgressToStandardOutput) {
  TempDir dir;
  writeFileBytes(dir.file("bad.tga"), "");
  CapturedFile out;
  CapturedFile err;
  Image image;
  const ReaderOutput output{out.file(), err.file()};
  EXPECT_EQ(readImageFile(image, dir.file("bad.tga"), ImageRole::kHeight, output), 1);
  EXPECT_EQ(out.text(), "Reading height (elevation) image...\n" + wipe());
  EXPECT_EQ(err.text(), "ERROR: Can't read TARGA image type -1 (compressed image)\n");
}

TEST(ImageFile, ReportsAFileThatCantBeOpened) {
  TempDir dir;
  const std::string name = dir.file("missing.tga");
  CapturedFile out;
  CapturedFile err;
  Image image;
  EXPECT_EQ(readImageFile(image, name, ImageRole::kHeight, ReaderOutput{out.file(), err.file()}),
            1);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(err.text(), "ERROR: Can't open input file '" + name + "'.\n");
}

TEST(ImageFile, MemoryMessageFollowsTheProgressTextOnTheSameLine) {
  TempDir dir;
  writeFileBytes(dir.file("empty.tga"), buildTga(filledLayout(3, 0, 0, 8)));
  CapturedFile both;
  Image image;
  EXPECT_EQ(readImageFile(image, dir.file("empty.tga"), ImageRole::kHeight,
                          ReaderOutput{both.file(), both.file()}),
            1);
  EXPECT_EQ(both.text(),
            "Reading height (elevation) image...ERROR: not enough memory to read "
            "image.\n" +
                wipe());
}

}  // namespace
