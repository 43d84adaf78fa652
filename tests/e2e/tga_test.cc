// TGA files as the user meets them: height images the program refuses, output that can't be
// written because the disk is full, files shared with other TGA software, and the heights of every
// kind of file turned into depth.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "testing/height_run.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"
#include "testing/tga_builder.h"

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
  deep.pixelDepth = 16;
  deep.width = 1;
  deep.height = 1;
  deep.pixels = {1, 2};
  const std::string good = heightImage(8, 4);
  const std::vector<Case> cases = {
      {"empty file", "", "\n" + kWipe, "ERROR: 'height.tga' is empty.\n"},
      {"16-bit true colour", buildTga(deep), "\n" + kWipe,
       "ERROR: Can only read 24bit truecolor targas.\n"},
      {"pixel data cut short", good.substr(0, good.size() - 3), "\n" + kWipe,
       "ERROR: Can't read TGA height (elevation) image 'height.tga': the file is too short for "
       "its pixels.\n"},
      {"65535 x 65535 pixels claimed by a tiny file", buildTga(huge), "\n" + kWipe,
       "ERROR: Can't read TGA height (elevation) image 'height.tga': the file is too short for "
       "its pixels.\n"},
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

// The disk fills up after a few rows: the run stops at the first block that can't be written, says
// so, ends with status 1, and leaves no partial file behind.
TEST(TgaFiles, DiskFullAfterSomeRowsLeavesNoPartialFile) {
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
  // The progress line is ended before the error, so the error stands on a line of its own. The
  // rows reach the file in blocks, so the bar may have gone on a little before the failure shows.
  const std::string barStart = "[ 100%\r0% ]";
  const size_t bar = result.out.rfind(barStart);
  ASSERT_NE(bar, std::string::npos) << result.out;
  const std::string afterBar = result.out.substr(bar + barStart.size());
  ASSERT_FALSE(afterBar.empty());
  EXPECT_EQ(afterBar.back(), '\n') << result.out;
  EXPECT_EQ(afterBar.find_first_not_of("#|\b"), afterBar.size() - 1) << result.out;
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.tga")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // the height image alone: the temporary file is gone too
}

// Height images saved by Pillow (bottom row first, as it stores them; grey, true colour and
// colour-mapped) make the same stereogram as the same pictures in files built here byte for byte,
// and Pillow reads the stereogram back with the pixels the file holds.
TEST(TgaFiles, WorksWithFilesOfAnotherTgaImplementation) {
  if (!pillowAvailable()) GTEST_SKIP() << "Pillow is not installed";
  const int width = 48;
  const int height = 12;
  // Four colours, red-green-blue, in blocks: few enough for Pillow's colour map to keep exactly.
  const std::vector<std::array<uint8_t, 3>> palette = {
      {0, 0, 0}, {250, 20, 10}, {30, 200, 90}, {255, 255, 255}};
  std::vector<std::vector<uint8_t>> greyRows(height, std::vector<uint8_t>(width));
  std::string greyBytes;  // top row first, as Pillow takes raw pixels
  std::string rgbBytes;
  TgaLayout colourLayout;  // the colour picture as a true-colour file, top row first
  colourLayout.imageType = 2;
  colourLayout.pixelDepth = 24;
  colourLayout.width = width;
  colourLayout.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      greyRows[y][x] = static_cast<uint8_t>((x * 5 + y * 17) % 256);
      greyBytes.push_back(static_cast<char>(greyRows[y][x]));
      const auto& rgb = palette[static_cast<size_t>((x / 12 + y / 6) % 4)];
      rgbBytes.append(rgb.begin(), rgb.end());
      colourLayout.pixels.insert(colourLayout.pixels.end(), {rgb[2], rgb[1], rgb[0]});
    }
  }
  TempDir dir;
  writeFileBytes(dir.file("grey.raw"), greyBytes);
  writeFileBytes(dir.file("rgb.raw"), rgbBytes);
  writeFileBytes(dir.file("make.py"),
                 "import sys\n"
                 "from PIL import Image\n"
                 "d, size = sys.argv[1], (int(sys.argv[2]), int(sys.argv[3]))\n"
                 "Image.frombytes('L', size, open(d + '/grey.raw', 'rb').read()).save(d + "
                 "'/grey.tga')\n"
                 "rgb = Image.frombytes('RGB', size, open(d + '/rgb.raw', 'rb').read())\n"
                 "rgb.save(d + '/rgb.tga')\n"
                 "rgb.quantize(colors=4).save(d + '/mapped.tga')\n");
  std::string ignored;
  ASSERT_EQ(runCommand(std::string(kSystemPython) + " " + dir.file("make.py") + " " + dir.path() +
                           " " + std::to_string(width) + " " + std::to_string(height),
                       ignored),
            0);
  // Pillow's files really are the kinds meant, stored bottom row first.
  for (const auto& [name, type] : {std::pair{"grey.tga", 3}, {"rgb.tga", 2}, {"mapped.tga", 1}}) {
    const std::string bytes = readFileBytes(dir.file(name));
    ASSERT_GE(bytes.size(), 18u) << name;
    EXPECT_EQ(bytes[2], type) << name;
    EXPECT_EQ(bytes[17] & 0x20, 0) << name;
  }

  struct Case {
    const char* pillowFile;
    std::string ownFile;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"grey.tga", greyTga(greyRows), {"/Rand:7"}},
      {"rgb.tga", buildTga(colourLayout), {"/Rand:7", "/TrueOut"}},
      {"mapped.tga", buildTga(colourLayout), {"/Rand:7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pillowFile);
    const HeightRun theirs = runOnHeightImage(readFileBytes(dir.file(c.pillowFile)), c.options);
    const HeightRun ours = runOnHeightImage(c.ownFile, c.options);
    EXPECT_EQ(theirs.result.exitStatus, 0) << theirs.result.err;
    EXPECT_EQ(theirs.result.err, "");
    EXPECT_NE(theirs.result.out.find("finished."), std::string::npos);
    ASSERT_TRUE(theirs.image.valid);
    ASSERT_TRUE(ours.image.valid);
    EXPECT_EQ(theirs.image.height, ours.image.height);
    EXPECT_EQ(theirs.image.data, ours.image.data);
  }

  // The grey stereogram, decoded by Pillow top row first, holds exactly the bytes of our rows.
  writeFileBytes(dir.file("height.tga"), greyTga(greyRows));
  const ProgramResult run = runProgram({"height.tga", "out.tga", "/Rand:7"}, dir.path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const WrittenTga written = parseWrittenTga(readFileBytes(dir.file("out.tga")));
  ASSERT_TRUE(written.valid);
  std::string decoded;
  ASSERT_EQ(runCommand(std::string(kSystemPython) +
                           " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                           "print(im.mode, im.size[0], im.size[1]); sys.stdout.flush(); "
                           "sys.stdout.buffer.write(im.tobytes())\" " +
                           dir.file("out.tga"),
                       decoded),
            0);
  const std::string expectedHead =
      "L " + std::to_string(written.width) + " " + std::to_string(written.height) + "\n";
  EXPECT_EQ(decoded.substr(0, expectedHead.size()), expectedHead);
  EXPECT_EQ(decoded.substr(expectedHead.size()), written.data);
}

// A picture of heights as a TGA file: grey of `greyBytes` bytes per pixel (values little-endian)
// or, for greyBytes 0, true colour with the value in all three bytes.
std::string heightFile(const std::vector<std::vector<int32_t>>& rows, int greyBytes,
                       uint8_t descriptor) {
  TgaLayout layout;
  layout.imageType = greyBytes == 0 ? 2 : 3;
  layout.pixelDepth = static_cast<uint8_t>(greyBytes == 0 ? 24 : 8 * greyBytes);
  layout.width = static_cast<uint16_t>(rows[0].size());
  layout.height = static_cast<uint16_t>(rows.size());
  layout.descriptor = descriptor;
  const bool bottomUp = (descriptor & 0x20) == 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    for (int32_t v : rows[bottomUp ? rows.size() - 1 - i : i]) {
      for (int b = 0; b < (greyBytes == 0 ? 3 : greyBytes); ++b) {
        layout.pixels.push_back(static_cast<uint8_t>(greyBytes == 0 ? v : v >> (8 * b)));
      }
    }
  }
  return buildTga(layout);
}

// The same grey picture stored in each accepted way gives the same stereogram: the full range of
// each format maps onto the same depths (a 16-bit value 257 x v and a 24-bit value 65793 x v fall
// on the depth of the 8-bit v, as does the colour grey v), with and without /Inv.
TEST(TgaFiles, EveryKindOfHeightFileGivesTheSameStereogramForTheSamePicture) {
  const int width = 40;
  const int height = 8;
  // No 0: in 16- and 24-bit grey it is the background, which /Inv leaves alone.
  std::vector<std::vector<int32_t>> grey(height, std::vector<int32_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) grey[y][x] = 1 + (x * 7 + y * 11) % 255;
  }
  auto scaled = [&](int32_t factor) {
    std::vector<std::vector<int32_t>> rows = grey;
    for (auto& row : rows) {
      for (int32_t& v : row) v *= factor;
    }
    return rows;
  };
  // Colour-mapped: entry i is grey i + 1, and the first index 1 makes the stored v pick grey v.
  TgaLayout mapped;
  mapped.imageType = 1;
  mapped.colourMapType = 1;
  mapped.colourMapFirst = 1;
  mapped.colourMapLength = 255;
  mapped.colourMapEntryBits = 24;
  mapped.width = width;
  mapped.height = height;
  for (int i = 0; i < 255; ++i)
    mapped.colourMap.insert(mapped.colourMap.end(), 3, static_cast<uint8_t>(i + 1));
  for (const auto& row : grey) {
    for (int32_t v : row) mapped.pixels.push_back(static_cast<uint8_t>(v));
  }
  const std::vector<std::pair<const char*, std::string>> files = {
      {"8-bit grey, bottom row first", heightFile(grey, 1, 0x00)},
      {"16-bit grey", heightFile(scaled(257), 2, 0x20)},
      {"24-bit grey, bottom row first", heightFile(scaled(65793), 3, 0x00)},
      {"true colour", heightFile(grey, 0, 0x20)},
      {"colour-mapped", buildTga(mapped)},
  };
  std::vector<std::string> plainOutputs;
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"/Rand:5"}, std::vector<std::string>{"/Rand:5", "/Inv"}}) {
    const HeightRun reference = runOnHeightImage(heightFile(grey, 1, 0x20), options);
    ASSERT_EQ(reference.result.exitStatus, 0) << reference.result.err;
    ASSERT_TRUE(reference.image.valid);
    plainOutputs.push_back(reference.image.data);
    for (const auto& [what, bytes] : files) {
      SCOPED_TRACE(std::string(what) + (options.size() > 1 ? " /Inv" : ""));
      const HeightRun run = runOnHeightImage(bytes, options);
      EXPECT_EQ(run.result.exitStatus, 0);
      EXPECT_EQ(run.result.err, "");
      EXPECT_EQ(run.image.data, reference.image.data);
    }
  }
  // The heights do shape the picture: reversing them changes it.
  EXPECT_NE(plainOutputs[0], plainOutputs[1]);
}

// With Z stretching and /Inv, a 16- or 24-bit pixel of the largest value is reversed to 0: the
// range scan leaves it out like the background, and its depth, which the conversion would put
// below 0, is taken as 0. So it lies on the background, with or without the hidden-surface pass,
// and the stereogram is the one of a picture holding the background 0 in its place. That holds
// too when the picture has no other heights and the scan counts nothing at all.
TEST(TgaFiles, ReversedFullHeightPixelsLieOnTheBackground) {
  const int width = 48;
  const int height = 10;
  for (const int greyBytes : {2, 3}) {
    const int32_t top = greyBytes == 2 ? 65535 : 16777215;
    for (const bool otherHeights : {true, false}) {
      auto picture = [&](int32_t regionValue) {
        std::vector<std::vector<int32_t>> rows(height, std::vector<int32_t>(width));
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < width; ++x) {
            const bool region = x >= 10 && x < 30 && y >= 2 && y < 8;
            const bool background = !otherHeights || x % 6 == 0;
            rows[y][x] = region ? regionValue : (background ? 0 : top / 2 + (x + y) * (top / 400));
          }
        }
        return heightFile(rows, greyBytes, 0x20);
      };
      for (const std::vector<std::string>& options :
           {std::vector<std::string>{"/Stret:Z", "/Inv", "/Rand:9"},
            std::vector<std::string>{"/Stret:Z", "/Inv", "/Hidden", "/PPos:1", "/Rand:9"}}) {
        SCOPED_TRACE("greyBytes " + std::to_string(greyBytes) + ", " + options[2] +
                     (otherHeights ? "" : ", no other heights"));
        const HeightRun background = runOnHeightImage(picture(0), options);
        const HeightRun full = runOnHeightImage(picture(top), options);
        ASSERT_EQ(full.result.exitStatus, 0) << full.result.err;
        EXPECT_EQ(full.result.err, "");
        // The scaling shows its progress text and wipes it before the row loop starts.
        EXPECT_NE(full.result.out.find("Scaling height (Z) information..." + kWipe +
                                       "Calculating, please wait"),
                  std::string::npos)
            << full.result.out;
        ASSERT_TRUE(full.image.valid);
        EXPECT_EQ(full.image.data, background.image.data);
      }
    }
    // Without /Inv the same pixels are the highest of the picture, not background.
    const std::vector<std::string> upright = {"/Stret:Z", "/Rand:9"};
    auto uprightPicture = [&](int32_t regionValue) {
      std::vector<std::vector<int32_t>> rows(height, std::vector<int32_t>(width, top / 3));
      for (int y = 2; y < 8; ++y) {
        for (int x = 10; x < 30; ++x) rows[y][x] = regionValue;
      }
      return heightFile(rows, greyBytes, 0x20);
    };
    EXPECT_NE(runOnHeightImage(uprightPicture(top), upright).image.data,
              runOnHeightImage(uprightPicture(0), upright).image.data);
  }
}

}  // namespace

// A large run-length height map is read in rows as the row loop asks for them, like an
// uncompressed one: small peak memory, bottom row first, through the height scan of 16-bit grey
// and the pass after it, and the same picture as the uncompressed file of its pixels. The files
// are written a row at a time: the program is started sharing this process's memory until it
// runs, so the peak it reports is never below this process's own.
TEST(TgaFiles, ALargeRunLengthHeightMapIsReadInRowsWithLittleMemory) {
  const uint16_t width = 8000;
  const uint16_t height = 6000;
  TempDir dir;
  TgaLayout row;
  row.imageType = 3;
  row.pixelDepth = 16;
  row.width = width;
  row.height = 1;
  TgaLayout header = row;
  header.height = height;
  header.descriptor = 0x00;  // bottom row first
  std::string plain = buildTga(header);
  header.imageType = 11;
  std::string coded = buildTga(header);
  std::FILE* plainFile = std::fopen(dir.file("plain.tga").c_str(), "wb");
  std::FILE* codedFile = std::fopen(dir.file("coded.tga").c_str(), "wb");
  ASSERT_NE(plainFile, nullptr);
  ASSERT_NE(codedFile, nullptr);
  std::fwrite(plain.data(), 1, plain.size(), plainFile);
  std::fwrite(coded.data(), 1, coded.size(), codedFile);
  for (int y = height - 1; y >= 0; --y) {
    row.pixels.clear();
    for (int x = 0; x < width; ++x) {
      // Flat stretches for run packets, and every seventh row noise for raw ones.
      int v = 1 + ((x / 40) * 13 + (y / 30) * 7) % 3000;
      if (y % 7 == 0) v += (x * 31 + y * 17) % 251;
      row.pixels.push_back(static_cast<uint8_t>(v & 0xFF));
      row.pixels.push_back(static_cast<uint8_t>(v >> 8));
    }
    const std::vector<uint8_t> packets = runLengthCoded(row).pixels;
    std::fwrite(row.pixels.data(), 1, row.pixels.size(), plainFile);
    std::fwrite(packets.data(), 1, packets.size(), codedFile);
  }
  const long codedBytes = std::ftell(codedFile);
  ASSERT_EQ(std::fclose(plainFile), 0);
  ASSERT_EQ(std::fclose(codedFile), 0);
  EXPECT_LT(codedBytes, long{width} * height);  // the packets do pack

  const ProgramResult reference = runProgram({"plain.tga", "plain-out.tga", "/Rand:1"}, dir.path());
  ASSERT_EQ(reference.exitStatus, 0) << reference.err;
  const ProgramResult run = runProgram({"coded.tga", "coded-out.tga", "/Rand:1"}, dir.path());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, reference.out);
  // The decoded picture alone would take 91 MiB; the program reading its rows takes hardly more
  // than on the uncompressed file, and under 16 MiB. That bound is checked only where it can be
  // seen: without the sanitizers' own memory, and with this process's peak (a floor of the
  // figure, raised by the tests run before in the same process) well below it.
  EXPECT_LT(run.maxRssKb, reference.maxRssKb + 4 * 1024);
  rusage own{};
  getrusage(RUSAGE_SELF, &own);
#ifndef __SANITIZE_ADDRESS__
  if (own.ru_maxrss < 12 * 1024) {
    EXPECT_LT(run.maxRssKb, 16 * 1024) << "uncompressed: " << reference.maxRssKb << " KiB";
  }
#endif
  EXPECT_TRUE(readFileBytes(dir.file("coded-out.tga")) == readFileBytes(dir.file("plain-out.tga")))
      << "the pictures differ";
}

// A TGA layout the reader once misread makes the stereogram of the plain file of its pixels, byte
// for byte: rows stored right to left (descriptor bit 4), and run-length packets that run on from
// one row into the next, as height maps and as the pattern image.
TEST(TgaFiles, OddLayoutsMakeTheStereogramOfTheirPlainFile) {
  // Runs of 7 equal pixels in file order, every fifth of them 7 pixels that all differ: neither
  // runs nor raw stretches end with the rows (width 90, 30), so packets coded across rows run on
  // from one row into the next.
  const auto picture = [](uint8_t type, uint16_t width, uint16_t height, uint8_t depth) {
    TgaLayout layout = filledLayout(type, width, height, depth);
    const size_t step = depth / 8;
    for (size_t i = 0; i < layout.pixels.size(); ++i) {
      const size_t pixel = i / step;
      const size_t stretch = pixel / 7;
      const size_t noise = stretch % 5 == 0 ? pixel % 7 : 0;
      layout.pixels[i] = static_cast<uint8_t>(stretch * 13 + noise * 3 + (i % step) * 50);
    }
    return layout;
  };
  const TgaLayout grey = picture(3, 90, 40, 8);
  TgaLayout bottomUp = grey;
  bottomUp.descriptor = 0x00;
  const TgaLayout colour = picture(2, 90, 40, 24);
  const TgaLayout pattern = picture(2, 30, 20, 24);
  const std::string heightMap = buildTga(grey);
  const struct Case {
    const char* what;
    TgaLayout plain;
    TgaLayout odd;
    bool asPattern;
  } cases[] = {
      {"8-bit grey, right to left", grey, storedRightToLeft(grey), false},
      {"8-bit grey, bottom row first, right to left", bottomUp, storedRightToLeft(bottomUp), false},
      {"24-bit colour, right to left", colour, storedRightToLeft(colour), false},
      {"run-length grey, right to left", grey, runLengthCoded(storedRightToLeft(grey)), false},
      {"run-length grey, packets across rows", grey, runLengthCoded(grey, true), false},
      {"run-length grey, bottom row first, packets across rows", bottomUp,
       runLengthCoded(bottomUp, true), false},
      {"24-bit pattern, right to left", pattern, storedRightToLeft(pattern), true},
      {"run-length pattern, right to left, packets across rows", pattern,
       runLengthCoded(storedRightToLeft(pattern), true), true},
  };
  // The packets do run across rows.
  EXPECT_LT(runLengthCoded(grey, true).pixels.size(), runLengthCoded(grey).pixels.size());
  EXPECT_LT(runLengthCoded(pattern, true).pixels.size(), runLengthCoded(pattern).pixels.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFileBytes(dir.file("plain.tga"), buildTga(c.plain));
    writeFileBytes(dir.file("odd.tga"), buildTga(c.odd));
    writeFileBytes(dir.file("height.tga"), heightMap);
    const auto run = [&](const std::string& file, const std::string& output) {
      std::vector<std::string> args = {"/Rand:1", file, output};
      if (c.asPattern) args = {"/Rand:1", "/PatT:" + file, "height.tga", output};
      return runProgram(args, dir.path());
    };
    const ProgramResult plain = run("plain.tga", "plain-out.tga");
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    const ProgramResult odd = run("odd.tga", "odd-out.tga");
    EXPECT_EQ(odd.exitStatus, 0);
    EXPECT_EQ(odd.err, plain.err);
    EXPECT_EQ(odd.out, plain.out);
    EXPECT_TRUE(readFileBytes(dir.file("odd-out.tga")) == readFileBytes(dir.file("plain-out.tga")))
        << "the stereograms differ";
  }
}
