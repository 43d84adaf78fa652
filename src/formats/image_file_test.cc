/*
 * Checks the opening and reading of picture files from the outside, through the status text and
 * the Image that come back. Files are written to a temporary directory, some built byte by byte
 * and some copied from fixtures, then read whole or header first. The cases cover refusals and
 * their exact wording, the choice of format by content, and a picture too big for the memory left,
 * which runs in a child process.
 */
#include "formats/image_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/image_fixtures.h"
#include "testing/png_builder.h"
#include "testing/reference_image.h"
#include "testing/run_program.h"
#include "testing/status_text.h"
#include "testing/tga_builder.h"

namespace {

TEST(ImageFile, ReadsAGoodFileAndRefusesABadOneInEitherRole) {
  TempDir dir;
  writeFileBytes(dir.file("good.tga"), buildTga(filledLayout(3, 2, 2, 8)));
  writeFileBytes(dir.file("bad.tga"), buildTga(filledLayout(2, 2, 2, 16)));
  writeFileBytes(dir.file("empty.tga"), "");
  writeFileBytes(dir.file("no-pixels.tga"), buildTga(filledLayout(3, 0, 0, 8)));
  struct Case {
    const char* file;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"good.tga", "ok"},
      {"bad.tga", "error: Can only read 24bit truecolor targas."},
      {"empty.tga", "error: '" + dir.file("empty.tga") + "' is empty."},
      // A picture of no pixels is refused as one too big for memory: there is nothing to hold.
      {"no-pixels.tga", "no memory: not enough memory to read image."},
  };
  for (const Case& c : cases) {
    for (const ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
      SCOPED_TRACE(std::string(c.file) + (role == ImageRole::kHeight ? " height" : " pattern"));
      Image image;
      const Status status = readImageFile(image, dir.file(c.file), role);
      EXPECT_EQ(statusText(status), c.status);
      // Checked both ways: a refused file leaves no pixels, and an accepted one must have some.
      EXPECT_EQ(image.pixels.empty(), !status.ok());
    }
  }
}

TEST(ImageFile, RefusesAFileThatCantBeOpened) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("folder"));
  // A directory opens on this system, but it is no picture file.
  for (const std::string& name : {dir.file("missing.tga"), dir.file("folder")}) {
    Image image;
    EXPECT_EQ(statusText(readImageFile(image, name, ImageRole::kHeight)),
              "error: Can't open input file '" + name + "'.");
    // The opening alone has to give the same refusal as the whole read, as readImageFile passes on
    // the status of openImageFile.
    ImageInput input;
    EXPECT_EQ(statusText(openImageFile(input, name)),
              "error: Can't open input file '" + name + "'.");
  }
}

// The header is read alone first, without pixel memory; a refusal is the whole read's refusal,
// and the pixels come later from the same open input.
TEST(ImageFile, HeaderFirstThenPixelsFromTheSameInput) {
  TempDir dir;
  writeFileBytes(dir.file("good.tga"), buildTga(filledLayout(3, 5, 3, 16)));
  writeFileBytes(dir.file("bad.tga"), buildTga(filledLayout(2, 2, 2, 16)));
  // A TGA header takes 18 bytes, so at most 7 of the 15 pixel bytes of this 5 x 3 picture are
  // left. The header read has to give the whole read's status from the file's length.
  writeFileBytes(dir.file("short.tga"), buildTga(filledLayout(3, 5, 3, 8)).substr(0, 25));
  for (const char* file : {"good.tga", "bad.tga", "short.tga"}) {
    SCOPED_TRACE(file);
    Image expected;
    const Status whole = readImageFile(expected, dir.file(file), ImageRole::kHeight);

    ImageInput input;
    ASSERT_TRUE(openImageFile(input, dir.file(file)).ok());
    Image image;
    const Status header = readImageHeader(input, image, ImageRole::kHeight);
    EXPECT_EQ(statusText(header), statusText(whole));
    // For a refused file the matching status is all there is to compare; only good.tga goes on to
    // the pixels.
    if (!whole.ok()) continue;
    EXPECT_EQ(image.width, expected.width);
    EXPECT_EQ(image.height, expected.height);
    EXPECT_EQ(image.layout, expected.layout);
    EXPECT_EQ(image.rowBytes, expected.rowBytes);
    EXPECT_TRUE(image.pixels.empty());
    // The header read has moved the stream, so this also shows that readImagePixels goes back to
    // the start by itself.
    EXPECT_TRUE(readImagePixels(input, image, ImageRole::kHeight).ok());
    EXPECT_EQ(image.pixels, expected.pixels);
  }
}

// Each fixture is saved under an extension that belongs to another format, or under none, so a
// choice made by name would pick the wrong reader.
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
        Image image;
        const Status status = readImageFile(image, path, role);
        ASSERT_TRUE(status.ok()) << c.fixture << ": " << status.message();
        // The reference depends on the role, because a height image keeps its grey while a pattern
        // image is expanded to blue-green-red.
        const Image expected =
            readReferenceTga(role == ImageRole::kHeight ? fixtures.heightReference(fixture)
                                                        : fixtures.patternReference(fixture),
                             role);
        EXPECT_EQ(image.layout, expected.layout) << c.fixture;
        // Compared inside EXPECT_TRUE, so that a mismatch doesn't print both pixel buffers.
        EXPECT_TRUE(image.pixels == expected.pixels) << c.fixture;
      }
    }
  }
}

TEST(ImageFile, NamesTheFileAndItsRoleWhenAPngOrJpegIsRefused) {
  TempDir dir;
  const std::string png = dir.file("broken.png");
  // The file stops after a complete header chunk, so the format is recognised but there is no
  // picture data.
  writeFileBytes(png, pngSignature() + ihdrChunk(3, 2, 8, 2));
  const std::string jpeg = dir.file("broken.jpg");
  // These three bytes are all that hasJpegSignature looks at. libjpeg reports the missing rest
  // only as a warning, and it becomes a refusal because onJpegMessage treats warnings as errors.
  writeFileBytes(jpeg, "\xFF\xD8\xFF");
  const struct Case {
    std::string path;
    ImageRole role;
    std::string status;
  } cases[] = {
      {png, ImageRole::kHeight,
       "error: Can't read PNG height (elevation) image '" + png + "': file too short."},
      {png, ImageRole::kPattern,
       "error: Can't read PNG pattern image '" + png + "': file too short."},
      {png, ImageRole::kStereogram,
       "error: Can't read PNG stereogram '" + png + "': file too short."},
      {jpeg, ImageRole::kPattern,
       "error: Can't read JPEG pattern image '" + jpeg + "': Premature end of JPEG file."},
  };
  for (const Case& c : cases) {
    Image image;
    EXPECT_EQ(statusText(readImageFile(image, c.path, c.role)), c.status);
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(ImageFile, APngTooBigForMemoryIsRefusedForMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit this test sets";
#else
  // A valid header of 8000 x 8000 16-bit RGBA (192 MB decoded) in a file long enough for the
  // deflate bound, read in a child that may map only 32 MiB more: refused on size.
  TempDir dir;
  const std::string path = dir.file("big.png");
  // A row takes 8000 * 8 + 1 = 64001 bytes with its filter byte, 512,008,000 in all. Deflate
  // shrinks data by at most about 1032 to 1, so at least some 496,000 bytes are needed, and the
  // 614,400 here are enough. A shorter chunk could be refused for its length before memory
  // matters.
  writeFileBytes(path, pngSignature() + ihdrChunk(8000, 8000, 16, 6) +
                           pngChunk("IDAT", std::string(600 * 1024, '\0')) + iendChunk());
  // The limit is set in a child because it holds for the whole process, and a lowered hard limit
  // can't in general be raised again for the tests that follow.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // What the process already maps, and 32 MiB more.
    unsigned long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    // The child leaves through _exit, which skips the destructors and exit handlers that belong to
    // the parent. Its code is 2 when the setup failed, 1 for a wrong status and 0 for the expected
    // one.
    if (statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1) _exit(2);
    std::fclose(statm);
    // The first number in statm is the mapped size in pages, while RLIMIT_AS counts bytes: 5000
    // pages of 4096 bytes give 20,480,000 + 33,554,432 = 54,034,432.
    const rlim_t wanted =
        static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (32u << 20);
    const rlimit limit{wanted, wanted};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    Image image;
    const Status status = readImageFile(image, path, ImageRole::kHeight);
    _exit(statusText(status) == "no memory: not enough memory to read image." ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WEXITSTATUS means something only after a normal exit, so a child ended by a signal fails here
  // too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
}

}  // namespace
