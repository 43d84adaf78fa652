#include "formats/output_image.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/image_file.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"
#include "testing/tga_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Caps the size of the files this process writes, with the cap's signal ignored, so that a write
// past it fails as on a full disk; lifts the cap again when it goes.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) : handler_(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    capped_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeCap() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, handler_);
  }
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;
  bool capped() const { return capped_; }

 private:
  sighandler_t handler_;
  rlimit saved_{};
  bool capped_ = false;
};

// Catches what is written to standard error (descriptor 2) until text() is called. A pipe, not a
// file: a file would be held to a size cap too.
class StderrPipe {
 public:
  StderrPipe() {
    if (pipe(pipe_) != 0) return;
    saved_ = dup(STDERR_FILENO);
    dup2(pipe_[1], STDERR_FILENO);
  }
  ~StderrPipe() {
    restore();
    if (pipe_[0] >= 0) close(pipe_[0]);
  }
  StderrPipe(const StderrPipe&) = delete;
  StderrPipe& operator=(const StderrPipe&) = delete;

  // Gives standard error back and returns what was written to it.
  std::string text() {
    restore();
    std::string err(512, '\0');
    const ssize_t got = pipe_[0] >= 0 ? read(pipe_[0], err.data(), err.size()) : -1;
    err.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return err;
  }

 private:
  void restore() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      close(pipe_[1]);
      saved_ = -1;
    }
  }
  int pipe_[2] = {-1, -1};
  int saved_ = -1;
};

constexpr bool kGrey = false;
constexpr bool kTrueColour = true;

OutputImage outputRecord(bool trueColour, int32_t width, int32_t height) {
  OutputImage image;
  image.trueColour = trueColour;
  image.width = width;
  image.height = height;
  return image;
}

// A row of `pixels` blue-green-red pixels whose bytes all differ: pixel k is (3k, 3k+1, 3k+2) + 1.
Bytes numberedRow(int pixels) {
  Bytes row;
  for (int i = 0; i < 3 * pixels; ++i) row.push_back(static_cast<uint8_t>(i + 1));
  return row;
}

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// What a named temporary file beside `name` holds, the one other file of the directory whose name
// begins with it; empty when there is none (an unnamed temporary file has no name to be found).
std::string writtenSoFar(const std::string& name) {
  const std::filesystem::path path(name);
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    const std::string other = entry.path().string();
    if (other != name && other.rfind(name + ".", 0) == 0) return readFileBytes(other);
  }
  return std::string();
}

TEST(OutputImage, WritesTheGreyHeader) {
  TempDir dir;
  OutputImage image = outputRecord(kGrey, 500, 300);
  ASSERT_TRUE(createOutputImage(image, dir.file("out.tga")).ok());
  EXPECT_EQ(image.rowBytes, 500);
  EXPECT_TRUE(closeOutputImage(image).ok());
  EXPECT_EQ(image.file.stream(), nullptr);
  const Bytes header = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF4, 0x01, 0x2C, 0x01, 8, 0x20};
  // No row was written: every row the header announces is white.
  EXPECT_EQ(readFileBytes(dir.file("out.tga")), asString(header) + std::string(500 * 300, '\xFF'));
}

TEST(OutputImage, WritesTheTrueColourHeader) {
  TempDir dir;
  OutputImage image = outputRecord(kTrueColour, 65535, 1);
  ASSERT_TRUE(createOutputImage(image, dir.file("out.tga")).ok());
  EXPECT_EQ(image.rowBytes, 3 * 65535);
  EXPECT_TRUE(closeOutputImage(image).ok());
  const Bytes header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x01, 0x00, 24, 0x20};
  EXPECT_EQ(readFileBytes(dir.file("out.tga")), asString(header) + std::string(3 * 65535, '\xFF'));
}

// The window of the row, grey reduction and copies, for each combination.
TEST(OutputImage, WritesTheWindowOfEachRowOnceOrTwice) {
  struct Case {
    const char* what;
    bool trueColour;
    int32_t copies;
    int firstPixel;  // of the built row, written as pixel 0
  };
  const std::vector<Case> cases = {
      {"grey", kGrey, 1, 0},         {"true colour", kTrueColour, 1, 0},
      {"grey window", kGrey, 1, 34}, {"true colour window", kTrueColour, 1, 3},
      {"grey doubled", kGrey, 2, 0}, {"true colour window doubled", kTrueColour, 2, 68},
  };
  const int width = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    OutputImage image = outputRecord(c.trueColour, width, 2 * c.copies);
    ASSERT_TRUE(createOutputImage(image, dir.file("out.tga")).ok());
    Bytes expected;
    for (int row = 0; row < 2; ++row) {
      Bytes lineBuffer = numberedRow(c.firstPixel + width);
      lineBuffer[0] = static_cast<uint8_t>(100 + row);  // rows differ
      Bytes written;
      for (int k = 0; k < width; ++k) {
        const size_t at = 3 * static_cast<size_t>(c.firstPixel + k);
        if (!c.trueColour) {
          written.push_back(lineBuffer[at]);  // blue
        } else {
          written.insert(written.end(), lineBuffer.begin() + static_cast<long>(at),
                         lineBuffer.begin() + static_cast<long>(at) + 3);
        }
      }
      for (int copy = 0; copy < c.copies; ++copy)
        expected.insert(expected.end(), written.begin(), written.end());
      uint8_t* window = lineBuffer.data() + 3 * c.firstPixel;
      ASSERT_TRUE(writeOutputRow(image, window, c.copies).ok());
    }
    EXPECT_TRUE(closeOutputImage(image).ok());
    EXPECT_EQ(readFileBytes(dir.file("out.tga")).substr(18), asString(expected));
  }
}

TEST(OutputImage, WritesNothingOnceClosed) {
  TempDir dir;
  OutputImage image = outputRecord(kGrey, 2, 1);
  ASSERT_TRUE(createOutputImage(image, dir.file("out.tga")).ok());
  EXPECT_TRUE(closeOutputImage(image).ok());
  Bytes lineBuffer = numberedRow(2);
  EXPECT_TRUE(writeOutputRow(image, lineBuffer.data(), 1).ok());
  EXPECT_TRUE(closeOutputImage(image).ok());
  // The header and the white row that the first close gave the picture, nothing more.
  EXPECT_EQ(readFileBytes(dir.file("out.tga")).size(), 18u + 2u);
  EXPECT_EQ(lineBuffer, numberedRow(2));
}

TEST(OutputImage, RefusesFilesItCantCreateOrSizesTheHeaderCantHold) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string name;
    int32_t width;
    int32_t height;
    std::string err;
  };
  const std::string missing = dir.file("no/such/dir/out.tga");
  const std::string big = dir.file("big.tga");
  const std::vector<Case> cases = {
      {"missing directory", missing, 10, 10, "ERROR: Can't write output file '" + missing + "'.\n"},
      {"too wide", big, 65536, 10,
       "ERROR: Can't write output file '" + big +
           "': 65536 x 10 pixels don't fit a TARGA image (at most 65535 x 65535).\n"},
      {"too high", big, 10, 70000,
       "ERROR: Can't write output file '" + big +
           "': 10 x 70000 pixels don't fit a TARGA image (at most 65535 x 65535).\n"},
      {"no width", big, 0, 10,
       "ERROR: Can't write output file '" + big +
           "': 0 x 10 pixels don't fit a TARGA image (at most 65535 x 65535).\n"},
      {"too wide for WebP", dir.file("big.webp"), 16384, 10,
       "ERROR: Can't write output file '" + dir.file("big.webp") +
           "': 16384 x 10 pixels don't fit a WebP image (at most 16383 x 16383).\n"},
      {"colour in a PGM file", dir.file("colour.pgm"), 10, 10,
       "ERROR: Can't write output file '" + dir.file("colour.pgm") +
           "': a PGM file holds grey only.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool colour = c.name.ends_with(".pgm");
    OutputImage image = outputRecord(colour ? kTrueColour : kGrey, c.width, c.height);
    EXPECT_EQ(createOutputImage(image, c.name).errorLine(), c.err);
    EXPECT_EQ(image.file.stream(), nullptr);
    EXPECT_NE(access(c.name.c_str(), F_OK), 0);  // nothing was created
  }
}

TEST(OutputImage, RefusesAHeaderThatCantBeWritten) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  OutputImage image = outputRecord(kTrueColour, 10, 10);
  EXPECT_EQ(createOutputImage(image, "/dev/full").errorLine(),
            "ERROR: Can't write output file '/dev/full'.\n");
  EXPECT_EQ(image.file.stream(), nullptr);
}

TEST(OutputImage, ARowThatCantBeWrittenLeavesTheEarlierFileAsItWas) {
  TempDir dir;
  const std::string name = dir.file("out.tga");
  writeFileBytes(name, "the earlier picture");
  OutputImage image = outputRecord(kGrey, 3, 5);
  ASSERT_TRUE(createOutputImage(image, name).ok());
  Bytes lineBuffer = numberedRow(3);
  ASSERT_TRUE(writeOutputRow(image, lineBuffer.data(), 1).ok());
  // The disk fills up: room for the header and one row only, and the signal of the size cap
  // ignored, so that the write fails as on a full disk.
  Status status;
  Status closed;
  {
    const FileSizeCap cap(18 + 3);
    ASSERT_TRUE(cap.capped());
    lineBuffer = numberedRow(3);
    // The rows reach the file a block at a time: this small picture's one block goes with the
    // close, which meets the failure.
    status = writeOutputRow(image, lineBuffer.data(), 1);
    closed = closeOutputImage(image);
  }
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(closed.errorLine(), "ERROR: Can't write to output file '" + name + "'.\n");
  EXPECT_EQ(closeOutputImage(image).errorLine(), closed.errorLine());
  EXPECT_EQ(readFileBytes(name), "the earlier picture");
  EXPECT_EQ(writtenSoFar(name), "");
}

TEST(OutputImage, AnAbandonedPictureLeavesTheEarlierFileAsItWas) {
  for (const char* file : {"out.tga", "out.png"}) {
    TempDir dir;
    const std::string name = dir.file(file);
    writeFileBytes(name, "the earlier picture");
    OutputImage image = outputRecord(kGrey, 3, 5);
    ASSERT_TRUE(createOutputImage(image, name).ok());
    Bytes lineBuffer = numberedRow(3);
    ASSERT_TRUE(writeOutputRow(image, lineBuffer.data(), 1).ok());
    abandonOutputImage(image);
    EXPECT_TRUE(closeOutputImage(image).ok()) << file;
    EXPECT_EQ(readFileBytes(name), "the earlier picture") << file;
    EXPECT_EQ(writtenSoFar(name), "") << file;
  }
}

TEST(OutputImage, GoesToAGivenDescriptorDirectly) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  OutputImage image = outputRecord(kGrey, 2, 1);
  ASSERT_TRUE(createOutputImage(image, "-", fds[1]).ok());
  Bytes lineBuffer = numberedRow(2);
  ASSERT_TRUE(writeOutputRow(image, lineBuffer.data(), 1).ok());
  ASSERT_TRUE(closeOutputImage(image).ok());
  std::string piped(64, '\0');
  const ssize_t got = read(fds[0], piped.data(), piped.size());
  close(fds[0]);
  ASSERT_EQ(got, 20);
  EXPECT_EQ(piped.substr(0, 3), std::string("\0\0\3", 3));
  EXPECT_EQ(piped.substr(18, 2), asString(Bytes{1, 4}));
}

// Rows reach the file in blocks that end at multiples of kOutputBlockBytes, the first after the
// header: the file grows by whole blocks, and the rest comes with the flush.
TEST(OutputImage, WritesBlocksThatEndAtMultiplesOfTheBlockSize) {
  TempDir dir;
  const std::string name = dir.file("out.tga");
  const int32_t width = 1000;
  const int32_t height = 3000;
  OutputImage image = outputRecord(kTrueColour, width, height);
  ASSERT_TRUE(createOutputImage(image, name).ok());
  // The file the rows go to until the close, which may have no name.
  const std::string beside = "/proc/self/fd/" + std::to_string(fileno(image.file.stream()));
  EXPECT_EQ(std::filesystem::file_size(beside), 18u);
  Bytes row = numberedRow(width);
  Bytes expected;
  for (int32_t r = 0; r < height / 2; ++r) {
    row[0] = static_cast<uint8_t>(r);
    expected.insert(expected.end(), row.begin(), row.end());
    ASSERT_TRUE(writeOutputRow(image, row.data(), 1).ok());
    const size_t ends = (18 + expected.size()) / kOutputBlockBytes * kOutputBlockBytes;
    ASSERT_EQ(std::filesystem::file_size(beside), std::max<size_t>(18, ends)) << "after row " << r;
  }
  ASSERT_TRUE(flushOutputImage(image).ok());
  EXPECT_EQ(std::filesystem::file_size(beside), 18 + expected.size());
  // Rows already in the file's layout go the same way.
  row[0] = 77;
  ASSERT_TRUE(writePackedRow(image, row.data()).ok());
  ASSERT_TRUE(closeOutputImage(image).ok());
  expected.insert(expected.end(), row.begin(), row.end());
  // The rows never written are white.
  expected.resize(3 * static_cast<size_t>(width) * height, 0xFF);
  EXPECT_EQ(readFileBytes(name).substr(18), asString(expected));
}

// The disk fills up after the first block: the second fails when it is written; nothing is
// written after it, every later call fails the same way, nothing is printed, the picture is
// discarded, and the earlier file stays.
TEST(OutputImage, FailsAtABlockThatCantBeWrittenAndEveryCallAfter) {
  TempDir dir;
  const std::string name = dir.file("out.tga");
  writeFileBytes(name, "the earlier picture");
  const int32_t width = 4096;
  OutputImage image = outputRecord(kGrey, width, 600);
  ASSERT_TRUE(createOutputImage(image, name).ok());
  Status status;
  int rows = 0;
  Status again;
  Status flushed;
  Status closed;
  std::string err;
  {
    const FileSizeCap cap(kOutputBlockBytes + 100);
    ASSERT_TRUE(cap.capped());
    StderrPipe errors;
    Bytes lineBuffer;
    while (status.ok() && rows < 600) {
      lineBuffer = numberedRow(width);
      status = writeOutputRow(image, lineBuffer.data(), 1);
      ++rows;
    }
    again = writeOutputRow(image, lineBuffer.data(), 1);
    flushed = flushOutputImage(image);
    closed = closeOutputImage(image);
    err = errors.text();
  }
  const std::string failure = "ERROR: Can't write to output file '" + name + "'.\n";
  EXPECT_EQ(status.errorLine(), failure);
  // 256 rows fill the first block but for the header's 18 bytes; the row that fills the second
  // block writes it.
  EXPECT_EQ(rows, 512);
  EXPECT_EQ(again.errorLine(), failure);
  EXPECT_EQ(flushed.errorLine(), failure);
  EXPECT_EQ(closed.errorLine(), failure);
  EXPECT_EQ(err, "");
  EXPECT_EQ(readFileBytes(name), "the earlier picture");
  EXPECT_EQ(writtenSoFar(name), "");
}

TEST(OutputImage, PacksGreyToTheBlueByteOfEachPixel) {
  // Widths around the vector lengths a compiler may pick, in place and into another row.
  for (const size_t width :
       {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{64}, size_t{1001}}) {
    Bytes bgr;
    for (size_t i = 0; i < 3 * width; ++i) bgr.push_back(static_cast<uint8_t>(i * 31 + 7));
    Bytes expected;
    for (size_t k = 0; k < width; ++k) expected.push_back(bgr[3 * k]);
    Bytes grey(width + 1, 0xAB);
    packGreyRow(bgr.data(), width, grey.data());
    EXPECT_EQ(grey.back(), 0xAB) << width;
    grey.pop_back();
    EXPECT_EQ(grey, expected) << width;
    packGreyRow(bgr.data(), width, bgr.data());
    EXPECT_EQ(Bytes(bgr.begin(), bgr.begin() + static_cast<long>(width)), expected) << width;
  }
}

TEST(OutputImage, OutputReadsBackThroughOurReader) {
  TempDir dir;
  for (int type : {2, 3}) {
    SCOPED_TRACE(type);
    OutputImage image = outputRecord(type == 2, 3, 2);
    ASSERT_TRUE(createOutputImage(image, dir.file("out.tga")).ok());
    Bytes expected;
    for (int row = 0; row < 2; ++row) {
      Bytes lineBuffer = numberedRow(3);
      lineBuffer[3] = static_cast<uint8_t>(50 * row);
      for (size_t k = 0; k < 3; ++k) {
        for (size_t b = 0; b < 3; ++b) expected.push_back(lineBuffer[3 * k + (type == 3 ? 0 : b)]);
      }
      ASSERT_TRUE(writeOutputRow(image, lineBuffer.data(), 1).ok());
    }
    ASSERT_TRUE(closeOutputImage(image).ok());
    Image back;
    ASSERT_TRUE(readImageFile(back, dir.file("out.tga"), ImageRole::kPattern).ok());
    EXPECT_EQ(readFileBytes(dir.file("out.tga"))[2], type);
    EXPECT_EQ(back.pixels, expected);
  }
}

// Our output, read back by independent implementations, as red-green-blue bytes top row first.
TEST(OutputImage, OutputReadsBackThroughPillowAndImageMagick) {
  const bool havePillow = pillowAvailable();
  const bool haveMagick = imageMagickAvailable();
  if (!havePillow && !haveMagick) GTEST_SKIP() << "neither Pillow nor ImageMagick is installed";
  TempDir dir;
  for (int type : {2, 3})
    for (const std::string extension : {".tga", ".png"}) {
      SCOPED_TRACE(std::to_string(type) + extension);
      const std::string name = dir.file((type == 2 ? "colour" : "grey") + extension);
      const int width = 5;
      const int height = 3;
      OutputImage image = outputRecord(type == 2, width, height);
      ASSERT_TRUE(createOutputImage(image, name).ok());
      std::string expectedRgb;
      for (int row = 0; row < height; ++row) {
        Bytes lineBuffer;
        for (int k = 0; k < width; ++k) {
          lineBuffer.push_back(static_cast<uint8_t>(40 * row + k));
          lineBuffer.push_back(static_cast<uint8_t>(7 * k));
          lineBuffer.push_back(static_cast<uint8_t>(250 - 20 * row));
        }
        for (int k = 0; k < width; ++k) {
          const uint8_t* pixel = lineBuffer.data() + 3 * k;
          if (type == 3) {
            expectedRgb.append(3, static_cast<char>(pixel[0]));
          } else {
            for (int channel : {2, 1, 0}) expectedRgb.push_back(static_cast<char>(pixel[channel]));
          }
        }
        ASSERT_TRUE(writeOutputRow(image, lineBuffer.data(), 1).ok());
      }
      ASSERT_TRUE(closeOutputImage(image).ok());

      std::string decoded;
      if (havePillow) {
        ASSERT_EQ(
            runCommand(std::string(kSystemPython) +
                           " -c \"import sys; from PIL import Image; "
                           "im = Image.open(sys.argv[1]); sys.stdout.buffer.write(bytes(im.size) + "
                           "im.convert('RGB').tobytes())\" " +
                           name,
                       decoded),
            0);
        const std::string size = {static_cast<char>(width), static_cast<char>(height)};
        EXPECT_EQ(decoded, size + expectedRgb) << "Pillow";
      }
      if (haveMagick) {
        ASSERT_EQ(runCommand(std::string(kImageMagickConvert) + " " + name +
                                 " -auto-orient -depth 8 rgb:-",
                             decoded),
                  0);
        EXPECT_EQ(decoded, expectedRgb) << "ImageMagick";
      }
    }
}

// The PNG's pixels as Pillow decodes them: width, height, then RGB bytes top row first.
std::string pillowRgb(const std::string& name) {
  std::string decoded;
  const int status = runCommand(std::string(kSystemPython) +
                                    " -c \"import sys; from PIL import Image; "
                                    "im = Image.open(sys.argv[1]); im.load(); "
                                    "sys.stdout.buffer.write(bytes(im.size) + "
                                    "im.convert('RGB').tobytes())\" " +
                                    name + " 2>&1",
                                decoded);
  return status == 0 ? decoded : "Pillow failed: " + decoded;
}

// Both formats announce the whole height in their header, so a picture stopped early is
// completed with white rows: a file that ends before its rows do opens nowhere.
TEST(OutputImage, APictureStoppedEarlyHasWhiteRowsForTheRowsNeverMade) {
  if (!pillowAvailable()) GTEST_SKIP() << "Pillow is not installed";
  TempDir dir;
  for (const char* name : {"stopped.png", "stopped.tga"}) {
    for (bool trueColour : {kGrey, kTrueColour}) {
      SCOPED_TRACE(std::string(name) + (trueColour ? " colour" : " grey"));
      OutputImage image = outputRecord(trueColour, 2, 4);
      ASSERT_TRUE(createOutputImage(image, dir.file(name)).ok());
      Bytes lineBuffer = {10, 20, 30, 40, 50, 60};
      ASSERT_TRUE(writeOutputRow(image, lineBuffer.data(), 1).ok());
      ASSERT_TRUE(closeOutputImage(image).ok());
      std::string expected = {2, 4};
      if (trueColour) {
        expected += std::string("\x1e\x14\x0a\x3c\x32\x28");
      } else {
        expected += std::string("\x0a\x0a\x0a\x28\x28\x28");
      }
      expected += std::string(3 * 2 * 3, '\xFF');
      EXPECT_EQ(pillowRgb(dir.file(name)), expected);
    }
  }
}

TEST(OutputImage, FailsAtAPngThatCantBeWrittenAndEveryCallAfter) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  const std::string name = dir.file("full.png");
  ASSERT_EQ(symlink("/dev/full", name.c_str()), 0);
  const int32_t width = 2000;
  // More rows than the output's buffer holds, so that the failure shows while rows are written.
  const int32_t height = 400;
  OutputImage image = outputRecord(kTrueColour, width, height);
  ASSERT_TRUE(createOutputImage(image, name).ok());
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  int failures = 0;
  Status failure;
  uint32_t noise = 1;
  for (int row = 0; row < height && failures == 0; ++row) {
    // Bytes that do not compress, so that the buffers fill and reach the device.
    Bytes lineBuffer(3 * width);
    for (uint8_t& byte : lineBuffer) {
      noise = noise * 1103515245u + 12345u;
      byte = static_cast<uint8_t>(noise >> 24);
    }
    failure = writeOutputRow(image, lineBuffer.data(), 1);
    if (!failure.ok()) ++failures;
  }
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(failure.errorLine(), "ERROR: Can't write to output file '" + name + "'.\n");
  EXPECT_EQ(closeOutputImage(image).errorLine(), failure.errorLine());
  // The failure is the caller's to report.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
