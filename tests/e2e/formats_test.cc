// Image formats as users meet them: a PNG, JPEG, 32-bit or run-length TGA height map or pattern
// image makes the same stereogram as the plain TGA of its pixels; a name ending in .png makes a
// PNG holding the pixels of the TGA the same run would write; a run stopped with ESC leaves a
// whole file in either format; a
// broken file is refused with its message, before any output, without taking memory for what it
// claims.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/file_runs.h"
#include "testing/image_fixtures.h"
#include "testing/png_builder.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"
#include "testing/terminal_run.h"
#include "testing/tga_builder.h"

namespace {

TEST(ImageFormats, EveryKindOfFileMakesTheStereogramOfThePlainTgaOfItsPixels) {
  const ImageFixtures& fixtures = imageFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  const std::string heightMap = squareHeightMap(120, 40);
  size_t compared = 0;
  for (const ImageFixture& fixture : fixtures.cases) {
    const std::string file = readFileBytes(fixtures.path(fixture.file));
    // As the height map: the file under the name it came with, and its plain reference.
    const FileRun fromFile = runWith({{fixture.file, file}}, {"/Rand:1", fixture.file, "out.tga"});
    const FileRun fromPlain =
        runWith({{"plain.tga", readFileBytes(fixtures.heightReference(fixture))}},
                {"/Rand:1", "plain.tga", "out.tga"});
    ASSERT_EQ(fromFile.result.exitStatus, 0) << fixture.file << ": " << fromFile.result.err;
    ASSERT_EQ(fromPlain.result.exitStatus, 0) << fixture.file << ": " << fromPlain.result.err;
    EXPECT_TRUE(fromFile.output == fromPlain.output) << fixture.file << " as height map";
    EXPECT_EQ(fromFile.result.out, fromPlain.result.out) << fixture.file;

    // As the pattern image of a fixed height map, in true colour.
    const std::string pattern = "/PatT:" + fixture.file;
    const FileRun withFile = runWith({{fixture.file, file}, {"height.tga", heightMap}},
                                     {"/Rand:1", "/TrueOut", pattern, "height.tga", "out.tga"});
    const FileRun withPlain =
        runWith({{"plain.tga", readFileBytes(fixtures.patternReference(fixture))},
                 {"height.tga", heightMap}},
                {"/Rand:1", "/TrueOut", "/PatT:plain.tga", "height.tga", "out.tga"});
    ASSERT_EQ(withFile.result.exitStatus, 0) << fixture.file << ": " << withFile.result.err;
    ASSERT_EQ(withPlain.result.exitStatus, 0) << fixture.file << ": " << withPlain.result.err;
    EXPECT_TRUE(withFile.output == withPlain.output) << fixture.file << " as pattern image";
    ++compared;
  }
  EXPECT_GE(compared, 35u);
}

TEST(ImageFormats, ASixteenBitGreyPngRampMakesTheStereogramOfTheSixteenBitTga) {
  if (!pillowAvailable()) GTEST_SKIP() << "Pillow is not installed";
  TempDir dir;
  const int width = 200;
  const int height = 60;
  // Pillow writes the PNG; the TGA of the same values is built byte by byte.
  std::string ignored;
  ASSERT_EQ(runCommand(std::string(kSystemPython) +
                           " -c \"from PIL import Image; im = Image.new('I;16', (200, 60)); "
                           "im.putdata([(x * 65535) // 199 if 10 <= y < 50 else 0 "
                           "for y in range(60) for x in range(200)]); im.save('" +
                           dir.file("ramp.png") + "')\"",
                       ignored),
            0);
  TgaLayout layout;
  layout.imageType = 3;
  layout.pixelDepth = 16;
  layout.width = width;
  layout.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int value = y >= 10 && y < 50 ? (x * 65535) / 199 : 0;
      layout.pixels.push_back(static_cast<uint8_t>(value & 0xFF));
      layout.pixels.push_back(static_cast<uint8_t>(value >> 8));
    }
  }
  const FileRun fromPng = runWith({{"ramp.png", readFileBytes(dir.file("ramp.png"))}},
                                  {"/Rand:3", "ramp.png", "out.tga"});
  const FileRun fromTga =
      runWith({{"ramp.tga", buildTga(layout)}}, {"/Rand:3", "ramp.tga", "out.tga"});
  ASSERT_EQ(fromPng.result.exitStatus, 0) << fromPng.result.err;
  ASSERT_EQ(fromTga.result.exitStatus, 0) << fromTga.result.err;
  EXPECT_TRUE(fromPng.output == fromTga.output);
  EXPECT_EQ(fromPng.result.out, fromTga.result.out);
}

// RGB bytes, top row first, of a PNG or TGA file as Pillow and as ImageMagick decode it.
std::string decodedBy(const std::string& decoder, const std::string& path) {
  std::string decoded;
  const std::string command =
      decoder == "Pillow"
          ? std::string(kSystemPython) +
                " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                "im.load(); sys.stdout.buffer.write(im.convert('RGB').tobytes())\" " +
                path
          : std::string(kImageMagickConvert) + " " + path + " -depth 8 rgb:-";
  if (runCommand(command + " 2>/dev/null", decoded) != 0) return "(" + decoder + " failed)";
  return decoded;
}

// The colour type byte of a PNG's header: 0 grey, 2 RGB.
int pngColourType(const std::string& bytes) {
  return bytes.size() > 25 ? static_cast<uint8_t>(bytes[25]) : -1;
}

TEST(ImageFormats, APngOutputHoldsThePixelsOfTheTgaOfTheSameRun) {
  if (!pillowAvailable() || !imageMagickAvailable()) {
    GTEST_SKIP() << "Pillow or ImageMagick is not installed";
  }
  const std::string heightMap = squareHeightMap(160, 90);
  const struct Case {
    std::vector<std::string> options;
    int colourType;
  } cases[] = {
      {{}, 0},          {{"/TrueOut"}, 2},           {{"/PatT:2"}, 0},
      {{"/PatT:6"}, 2}, {{"/Double", "/CutOff"}, 0}, {{"/FocP:1", "/VInc"}, 0},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& option : c.options) what += option + " ";
    std::vector<std::string> tgaArgs = {"/Rand:5", "height.tga", "out.tga"};
    tgaArgs.insert(tgaArgs.end(), c.options.begin(), c.options.end());
    std::vector<std::string> pngArgs = {"/Rand:5", "height.tga", "out.PNG"};
    pngArgs.insert(pngArgs.end(), c.options.begin(), c.options.end());
    const FileRun tga = runWith({{"height.tga", heightMap}}, tgaArgs);
    TempDir dir;
    writeFileBytes(dir.file("height.tga"), heightMap);
    const ProgramResult png = runProgram(pngArgs, dir.path());
    ASSERT_EQ(tga.result.exitStatus, 0) << what << tga.result.err;
    ASSERT_EQ(png.exitStatus, 0) << what << png.err;
    EXPECT_EQ(png.out, tga.result.out) << what;
    EXPECT_EQ(pngColourType(readFileBytes(dir.file("out.PNG"))), c.colourType) << what;
    const std::string expected = rgbOfTga(tga.output);
    ASSERT_FALSE(expected.empty()) << what;
    for (const char* decoder : {"Pillow", "ImageMagick"}) {
      EXPECT_TRUE(decodedBy(decoder, dir.file("out.PNG")) == expected) << what << decoder;
    }
  }
}

// A run stopped with ESC leaves a whole picture in every format: the rows made, then white rows
// for the ones never made, so that other programs open the file. (A TGA used to end after the
// rows made, below the height its header announces, and no reader opened it.)
TEST(ImageFormats, AStoppedRunLeavesAWholeFileInEveryFormatWithWhiteRowsForTheRowsNeverMade) {
  if (!pillowAvailable() || !imageMagickAvailable()) {
    GTEST_SKIP() << "Pillow or ImageMagick is not installed";
  }
  TempDir dir;
  writeFileBytes(dir.file("height.tga"), squareHeightMap(160, 90));
  for (const char* colour : {"", "/TrueOut"}) {
    std::vector<std::string> options = {"/Rand:5"};
    if (*colour != '\0') options.push_back(colour);
    std::vector<std::string> finishedArgs = options;
    finishedArgs.insert(finishedArgs.end(), {"height.tga", "finished.tga"});
    ASSERT_EQ(runProgram(finishedArgs, dir.path()).exitStatus, 0) << colour;
    const WrittenTga finished = parseWrittenTga(readFileBytes(dir.file("finished.tga")));
    ASSERT_TRUE(finished.valid) << colour;
    const int channels = finished.imageType == 2 ? 3 : 1;
    // ESC typed on the terminal waits for the first progress check, which comes after the 3 rows
    // of the focus band and picture row 0.
    const size_t madeBytes = 4 * static_cast<size_t>(finished.width) * channels;
    std::string expected;
    for (int y = 0; y < finished.height; ++y) {
      for (int x = 0; x < finished.width; ++x) {
        for (int channel : {2, 1, 0}) {
          expected.push_back(y < 4 ? static_cast<char>(finished.byteAt(x, y, channel)) : '\xFF');
        }
      }
    }
    for (const char* name : {"out.tga", "out.png"}) {
      const std::string what = std::string(name) + " " + colour;
      std::vector<std::string> args = options;
      args.insert(args.end(), {"height.tga", name});
      const ProgramResult stopped = runOnTerminal(args, dir.path(), "\033");
      ASSERT_EQ(stopped.exitStatus, 0) << what << stopped.out;
      EXPECT_NE(stopped.out.find("abborted in line 0 of 90.\r\n"), std::string::npos)
          << what << stopped.out;
      if (std::string(name) == "out.tga") {
        // The header and the rows made are those of the finished run; every row is there.
        const std::string bytes = readFileBytes(dir.file(name));
        ASSERT_EQ(bytes.size(), finished.data.size() + 18) << what;
        EXPECT_TRUE(bytes.substr(0, 18 + madeBytes) ==
                    readFileBytes(dir.file("finished.tga")).substr(0, 18 + madeBytes))
            << what;
        EXPECT_EQ(bytes.find_first_not_of('\xFF', 18 + madeBytes), std::string::npos) << what;
      }
      for (const char* decoder : {"Pillow", "ImageMagick"}) {
        EXPECT_TRUE(decodedBy(decoder, dir.file(name)) == expected) << what << " " << decoder;
      }
    }
  }
}

TEST(ImageFormats, AFailedPngWriteIsReportedAndTheRunFails) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  writeFileBytes(dir.file("height.tga"), squareHeightMap(400, 300));
  ASSERT_EQ(symlink("/dev/full", dir.file("full.png").c_str()), 0);
  const ProgramResult result = runProgram({"/Rand:5", "height.tga", "full.png"}, dir.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "ERROR: Can't write to output file 'full.png'.\n");
  EXPECT_EQ(result.out.find("finished."), std::string::npos);
}

TEST(ImageFormats, BrokenFilesAreRefusedWithTheirMessageAndNoOutput) {
  const ImageFixtures& fixtures = imageFixtures();
  if (!fixtures.available) GTEST_SKIP() << fixtures.why;
  const std::string png = readFileBytes(fixtures.path("png-rgb8.png"));
  const size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  std::string badCrc = png;
  badCrc[png.find("IEND") - 5] ^= 0x40;  // the last byte of the CRC before IEND's length
  const std::string badIndex = pngSignature() + ihdrChunk(2, 1, 8, 3) +
                               pngChunk("PLTE", std::string(6, '\x40')) +
                               idatChunk(std::string("\0\x01\x05", 3)) + iendChunk();
  const std::string jpeg = readFileBytes(fixtures.path("jpeg-grey.jpg"));
  std::string hugeJpeg = jpeg;
  const size_t sof = hugeJpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  std::string largeJpeg = hugeJpeg;
  std::string bombJpeg = hugeJpeg;
  hugeJpeg.replace(sof + 5, 4, "\x02\xBC\xFF\xDC");   // 65500 x 700
  largeJpeg.replace(sof + 5, 4, "\x02\xBC\xEA\x60");  // 60000 x 700
  bombJpeg.replace(sof + 5, 4, "\x1F\x40\xEA\x60");   // 60000 x 8000
  TgaLayout overrun;
  overrun.imageType = 10;
  overrun.pixelDepth = 24;
  overrun.width = 2;
  overrun.height = 2;
  overrun.pixels = {0x82, 1, 2, 3, 0x81, 4, 5, 6};
  TgaLayout hugeRle = overrun;
  hugeRle.width = 65535;
  hugeRle.height = 65535;
  hugeRle.pixels.assign(4000, 0xFF);
  const std::string pngError = "ERROR: Can't read PNG height (elevation) image 'in.png': ";
  const std::string jpegError = "ERROR: Can't read JPEG height (elevation) image 'in.jpg': ";
  const std::string tgaError = "ERROR: Can't read TGA height (elevation) image 'in.tga': ";
  const struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    std::string err;
  } cases[] = {
      {"PNG cut inside IDAT", "in.png", png.substr(0, idat + 10), pngError + "file too short.\n"},
      {"PNG cut before IEND", "in.png", png.substr(0, png.find("IEND") - 4),
       pngError + "file too short.\n"},
      {"PNG with a bad CRC", "in.png", badCrc, pngError + "IDAT: CRC error.\n"},
      {"PNG of 65535 x 65535 in a small file", "in.png",
       pngSignature() + ihdrChunk(65535, 65535, 8, 6) + png.substr(33),
       pngError + "the file is too short for a picture of 65535 x 65535 pixels.\n"},
      {"PNG wider than 65535", "in.png",
       pngSignature() + ihdrChunk(70000, 1, 8, 0) + png.substr(33),
       pngError + "the picture is 70000 x 1 pixels, more than 65535 in width or height.\n"},
      {"PNG with a colour index beyond its palette", "in.png", badIndex,
       pngError + "a colour index lies beyond the palette's 2 entries.\n"},
      {"JPEG without its end", "in.jpg", jpeg.substr(0, jpeg.size() - 2),
       jpegError + "Premature end of JPEG file.\n"},
      {"CMYK JPEG", "in.jpg", readFileBytes(fixtures.path("jpeg-cmyk.jpg")),
       jpegError + "the picture is in CMYK colours; only grey and colour (YCbCr or RGB) files "
                   "can be read.\n"},
      {"JPEG claiming 60000 x 700", "in.jpg", largeJpeg,
       jpegError + "Corrupt JPEG data: premature end of data segment.\n"},
      {"JPEG claiming 60000 x 8000", "in.jpg", bombJpeg,
       jpegError + "its 60000 x 8000 pixels would take 458 MiB to decode, more than a file of " +
           std::to_string(bombJpeg.size()) +
           " bytes may (48 MiB + 2000 bytes per byte of the file).\n"},
      {"progressive JPEG with 600 scans", "in.jpg",
       readFileBytes(fixtures.path("jpeg-many-scans.jpg")), jpegError + "more than 500 scans.\n"},
      {"run-length packet past the picture", "in.tga", buildTga(overrun),
       tgaError + "a run-length packet runs past the end of the picture.\n"},
      {"run-length 65535 x 65535 in a small file", "in.tga", buildTga(hugeRle),
       tgaError + "the file is too short for its pixels.\n"},
  };
  for (const Case& c : cases) {
    const FileRun run = runWith({{c.name, c.bytes}}, {c.name, "out.png"}, "out.png");
    EXPECT_EQ(run.result.exitStatus, 1) << c.what;
    EXPECT_EQ(run.result.err, c.err) << c.what;
    EXPECT_NE(run.result.out.find("Reading height (elevation) image...\n"), std::string::npos)
        << c.what;
    EXPECT_FALSE(run.outputExists) << c.what;
    // What a claimed size would take is never taken (the program itself needs a few MiB, more
    // under the sanitizers).
    EXPECT_LT(run.result.maxRssKb, 150 * 1024) << c.what;
  }

  // A picture too wide for the output is refused on its header, before the decoder reads on.
  const FileRun huge = runWith({{"in.jpg", hugeJpeg}}, {"in.jpg", "out.png"}, "out.png");
  EXPECT_EQ(huge.result.exitStatus, 1);
  EXPECT_EQ(huge.result.err,
            "ERROR: The output would be 65568 pixels wide: at most 65535 are possible (reduce "
            "/PSiz: or leave out /Double).\n");
  EXPECT_EQ(huge.result.out.find("Reading"), std::string::npos) << huge.result.out;
  EXPECT_FALSE(huge.outputExists);
  EXPECT_LT(huge.result.maxRssKb, 150 * 1024);

  // The pattern image is named as such.
  const FileRun pattern =
      runWith({{"p.png", png.substr(0, idat + 10)}, {"h.tga", squareHeightMap(80, 20)}},
              {"/PatT:p.png", "h.tga", "out.tga"});
  EXPECT_EQ(pattern.result.exitStatus, 1);
  EXPECT_EQ(pattern.result.err, "ERROR: Can't read PNG pattern image 'p.png': file too short.\n");
  EXPECT_FALSE(pattern.outputExists);
}

}  // namespace
