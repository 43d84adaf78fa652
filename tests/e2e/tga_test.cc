// TGA files as the user meets them: height images the program refuses, and output that can't be
// written because the disk is full.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/tga_builder.h"

namespace {

const std::string kWipe = "\r" + std::string(67, ' ') + "\r";
const std::string kReadingHeight = "Reading height (elevation) image...";

std::string heightImage(int width, int height) {
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height),
                                         std::vector<uint8_t>(static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows[y][x] = static_cast<uint8_t>((x * 7 + y * 3) % 200);
  }
  return greyTga(rows);
}

TEST(TgaFiles, BadHeightImagesEndTheRunBeforeAnyOutput) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string outAfterProgress;  // standard output after the progress text
    std::string err;
  };
  TgaLayout huge;
  huge.imageType = 2;
  huge.pixelDepth = 24;
  huge.width = 65535;
  huge.height = 65535;
  huge.pixels = {1, 2, 3};
  TgaLayout deep;
  deep.imageType = 2;
  deep.pixelDepth = 32;
  deep.width = 1;
  deep.height = 1;
  deep.pixels = {1, 2, 3, 4};
  const std::string good = heightImage(8, 4);
  const std::vector<Case> cases = {
      {"empty file", "", "\n" + kWipe,
       "ERROR: Can't read TARGA image type -1 (compressed image)\n"},
      {"32-bit true colour", buildTga(deep), "\n" + kWipe,
       "ERROR: Can only read 24bit truecolor targas.\n"},
      {"pixel data cut short", good.substr(0, good.size() - 3), "\n" + kWipe,
       "ERROR: Can't read targa image data: file too short.\n"},
      {"65535 x 65535 pixels claimed by a tiny file", buildTga(huge), "\n" + kWipe,
       "ERROR: Can't read targa image data: file too short.\n"},
      {"zero width", heightImage(0, 4), "ERROR: not enough memory to read image.\n" + kWipe, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFileBytes(dir.file("height.tga"), c.bytes);
    const ProgramResult result = runProgram({"height.tga", "out.tga"}, dir.path());
    EXPECT_EQ(result.exitStatus, 1);
    const size_t progress = result.out.find(kReadingHeight);
    ASSERT_NE(progress, std::string::npos) << result.out;
    EXPECT_EQ(result.out.substr(progress + kReadingHeight.size()), c.outAfterProgress);
    EXPECT_EQ(result.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.tga")));
  }
}

TEST(TgaFiles, MissingHeightImageIsNamed) {
  TempDir dir;
  const ProgramResult result = runProgram({"missing.tga", "out.tga"}, dir.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "ERROR: Can't open input file 'missing.tga'.\n");
  EXPECT_EQ(result.out.find(kReadingHeight), std::string::npos);
}

TEST(TgaFiles, OutputOnAFullDeviceEndsTheRunWithAnError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  writeFileBytes(dir.file("height.tga"), heightImage(64, 40));
  std::filesystem::create_symlink("/dev/full", dir.file("out.tga"));
  const ProgramResult result = runProgram({"height.tga", "out.tga", "/Rand:1"}, dir.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("ERROR: Can't write output file 'out.tga'.\n"), std::string::npos)
      << result.err;
  EXPECT_EQ(result.out.find("finished."), std::string::npos);
}

// The disk fills up after a few rows: the run stops at the first row that can't be written, says
// so, ends with status 1, and the rows before it stay in the file.
TEST(TgaFiles, DiskFullAfterSomeRowsKeepsTheRowsWrittenBefore) {
  TempDir dir;
  writeFileBytes(dir.file("height.tga"), heightImage(64, 40));
  // Grey output 64 + 68 pixels wide; room for the header and exactly 5 rows.
  const rlim_t room = 18 + 5 * 132;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The child inherits the limit and the ignored signal, so its write fails instead of killing it.
  const auto savedHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = room;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const ProgramResult result = runProgram({"height.tga", "out.tga", "/Rand:1"}, dir.path());
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, savedHandler);

  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.err.find("ERROR: Can't write to output file 'out.tga'.\n"), std::string::npos)
      << result.err;
  EXPECT_EQ(result.out.find("finished."), std::string::npos);
  const WrittenTga tga = parseWrittenTga(readFileBytes(dir.file("out.tga")));
  ASSERT_TRUE(tga.valid);
  EXPECT_EQ(tga.width, 132);
  EXPECT_EQ(tga.height, 41);
  EXPECT_EQ(tga.data.size(), 5u * 132u);
}

}  // namespace
