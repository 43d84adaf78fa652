#include "formats/image_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/captured_file.h"
#include "testing/image_fixtures.h"
#include "testing/png_builder.h"
#include "testing/reference_image.h"
#include "testing/run_program.h"
#include "testing/tga_builder.h"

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
  std::filesystem::create_directory(dir.file("folder"));
  // A directory opens on this system, but it is no picture file.
  for (const std::string& name : {dir.file("missing.tga"), dir.file("folder")}) {
    CapturedFile out;
    CapturedFile err;
    Image image;
    EXPECT_EQ(readImageFile(image, name, ImageRole::kHeight, ReaderOutput{out.file(), err.file()}),
              1);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(err.text(), "ERROR: Can't open input file '" + name + "'.\n");
  }
}

// The header is read alone first, silently and without pixel memory; a refusal is told exactly as
// the whole read tells it, and the pixels come later from the same open input.
TEST(ImageFile, HeaderFirstThenPixelsFromTheSameInput) {
  TempDir dir;
  writeFileBytes(dir.file("good.tga"), buildTga(filledLayout(3, 5, 3, 16)));
  writeFileBytes(dir.file("bad.tga"), buildTga(filledLayout(2, 2, 2, 32)));
  writeFileBytes(dir.file("short.tga"), buildTga(filledLayout(3, 5, 3, 8)).substr(0, 25));
  for (const char* file : {"good.tga", "bad.tga", "short.tga"}) {
    SCOPED_TRACE(file);
    CapturedFile whole;
    Image expected;
    const int expectedStatus = readImageFile(expected, dir.file(file), ImageRole::kHeight,
                                             ReaderOutput{whole.file(), whole.file()});

    CapturedFile header;
    ImageInput input;
    ASSERT_EQ(openImageFile(input, dir.file(file), ReaderOutput{header.file(), header.file()}), 0);
    Image image;
    const int headerStatus = readImageHeader(input, image, ImageRole::kHeight,
                                             ReaderOutput{header.file(), header.file()});
    EXPECT_EQ(headerStatus, expectedStatus);
    if (expectedStatus != 0) {
      EXPECT_EQ(header.text(), whole.text());
      continue;
    }
    EXPECT_EQ(header.text(), "");
    EXPECT_EQ(image.width, expected.width);
    EXPECT_EQ(image.height, expected.height);
    EXPECT_EQ(image.layout, expected.layout);
    EXPECT_EQ(image.rowBytes, expected.rowBytes);
    EXPECT_TRUE(image.pixels.empty());
    CapturedFile pixels;
    EXPECT_EQ(readImagePixels(input, image, ImageRole::kHeight,
                              ReaderOutput{pixels.file(), pixels.file()}),
              0);
    EXPECT_EQ(pixels.text(), whole.text());
    EXPECT_EQ(image.pixels, expected.pixels);
  }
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

TEST(ImageFile, ChoosesTheReaderByContentNotByName) {
  const ImageFixtures& fixtures = imageFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  TempDir dir;
  const struct Case {
    const char* fixture;
    const char* savedAs;
  } cases[] = {
      {"png-rgba8", "picture.tga"},     {"png-grey16", "picture.jpg"},
      {"jpeg-colour", "picture.png"},   {"jpeg-grey", "picture"},
      {"tga-bgr24-rle", "picture.png"},
  };
  for (const Case& c : cases) {
    for (const ImageFixture& fixture : fixtures.cases) {
      if (fixture.name != c.fixture) continue;
      const std::string path = dir.file(c.savedAs);
      writeFileBytes(path, readFileBytes(fixtures.path(fixture.file)));
      for (ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
        CapturedFile both;
        Image image;
        ASSERT_EQ(readImageFile(image, path, role, ReaderOutput{both.file(), both.file()}), 0)
            << c.fixture << ": " << both.text();
        const Image expected =
            readReferenceTga(role == ImageRole::kHeight ? fixtures.heightReference(fixture)
                                                        : fixtures.patternReference(fixture),
                             role);
        EXPECT_EQ(image.layout, expected.layout) << c.fixture;
        EXPECT_TRUE(image.pixels == expected.pixels) << c.fixture;
      }
    }
  }
}

TEST(ImageFile, NamesTheFileAndItsRoleWhenAPngOrJpegIsRefused) {
  TempDir dir;
  const std::string png = dir.file("broken.png");
  writeFileBytes(png, pngSignature() + ihdrChunk(3, 2, 8, 2));
  const std::string jpeg = dir.file("broken.jpg");
  writeFileBytes(jpeg, "\xFF\xD8\xFF");
  const struct Case {
    std::string path;
    ImageRole role;
    std::string out;
    std::string err;
  } cases[] = {
      {png, ImageRole::kHeight, "Reading height (elevation) image...\n",
       "ERROR: Can't read PNG height (elevation) image '" + png + "': file too short.\n"},
      {png, ImageRole::kPattern, "Reading pattern image...\n",
       "ERROR: Can't read PNG pattern image '" + png + "': file too short.\n"},
      {jpeg, ImageRole::kPattern, "Reading pattern image...\n",
       "ERROR: Can't read JPEG pattern image '" + jpeg + "': Premature end of JPEG file.\n"},
  };
  for (const Case& c : cases) {
    CapturedFile out;
    CapturedFile err;
    Image image;
    EXPECT_EQ(readImageFile(image, c.path, c.role, ReaderOutput{out.file(), err.file()}), 1);
    EXPECT_EQ(out.text(), c.out + wipe());
    EXPECT_EQ(err.text(), c.err);
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(ImageFile, APngTooBigForMemoryGetsTheMemoryMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit this test sets";
#else
  // A valid header of 8000 x 8000 16-bit RGBA (192 MB decoded) in a file long enough for the
  // deflate bound, read in a child that may map only 32 MiB more: refused on size.
  TempDir dir;
  const std::string path = dir.file("big.png");
  writeFileBytes(path, pngSignature() + ihdrChunk(8000, 8000, 16, 6) +
                           pngChunk("IDAT", std::string(600 * 1024, '\0')) + iendChunk());
  CapturedFile both;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // What the process already maps, and 32 MiB more.
    unsigned long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1) _exit(2);
    std::fclose(statm);
    const rlim_t wanted =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (32u << 20);
    const rlimit limit{wanted, wanted};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    Image image;
    const int status =
        readImageFile(image, path, ImageRole::kHeight, ReaderOutput{both.file(), both.file()});
    std::fflush(both.file());
    _exit(status == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(both.text(),
            "Reading height (elevation) image...ERROR: not enough memory to read "
            "image.\n" +
                wipe());
#endif
}

}  // namespace
