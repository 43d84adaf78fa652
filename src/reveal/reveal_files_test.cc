/*
 * Checks reading and writing of stereogram files by round trips through a fresh temporary
 * directory for each case. Input files are built byte by byte and compared with the pixels read;
 * written files are compared with a hand-made TGA header and body, or, for PNG, read back with
 * readStereogram. A CapturedFile stands in for standard output.
 */
#include "reveal/reveal_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/captured_file.h"
#include "testing/png_builder.h"
#include "testing/run_program.h"
#include "testing/status_text.h"
#include "testing/tga_builder.h"

namespace {

// A 2 x 2 PNG: 8-bit grey, or 8-bit RGB.
std::string smallPng(bool colour) {
  // Each PNG row starts with a filter byte, 0 for none, so the lengths are 2 x (1 + 6) = 14 for
  // colour and 2 x (1 + 2) = 6 for grey. They are passed explicitly because the data holds zero
  // bytes, at which a plain C string would end.
  const std::string rows =
      colour ? std::string("\0\x09\x08\x07\x0c\x0b\x0a\0\x03\x02\x01\x06\x05\x04", 14)
             : std::string("\0\x00\xc8\0\x07\xff", 6);
  return pngSignature() + ihdrChunk(2, 2, 8, colour ? 2 : 0) + idatChunk(rows) + iendChunk();
}

TEST(RevealFiles, ReadsEveryFormatAsColourTopRowFirst) {
  TgaLayout colourBottomUp;
  colourBottomUp.imageType = 2;
  colourBottomUp.pixelDepth = 24;
  colourBottomUp.width = 2;
  colourBottomUp.height = 2;
  colourBottomUp.descriptor = 0;  // bottom row first
  colourBottomUp.pixels = {1, 2, 3, 4, 5, 6, /* top: */ 7, 8, 9, 10, 11, 12};
  struct Case {
    const char* name;
    std::string file;
    std::vector<uint8_t> pixels;
  } cases[] = {
      {"grey", greyTga({{0, 200}, {7, 255}}), {0, 0, 0, 200, 200, 200, 7, 7, 7, 255, 255, 255}},
      {"colour, bottom row first",
       buildTga(colourBottomUp),
       {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
      {"grey PNG", smallPng(false), {0, 0, 0, 200, 200, 200, 7, 7, 7, 255, 255, 255}},
      // RGB in the file, blue-green-red in the picture.
      {"colour PNG", smallPng(true), {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The PNG cases are stored under a .tga name too, so they pass only if the format is told from
    // the contents.
    writeFileBytes(dir.file("in.tga"), c.file);
    Image picture;
    ASSERT_EQ(statusText(readStereogram(picture, dir.file("in.tga"))), "ok") << c.name;
    EXPECT_EQ(picture.width, 2) << c.name;
    EXPECT_EQ(picture.height, 2) << c.name;
    EXPECT_EQ(picture.layout, PixelLayout::kBgr) << c.name;
    EXPECT_EQ(picture.rowBytes, 6) << c.name;
    EXPECT_EQ(picture.pixels, c.pixels) << c.name;
  }
}

TEST(RevealFiles, SaysWhyAFileCannotBeRead) {
  const std::string png = smallPng(false);
  struct Case {
    const char* name;
    std::string file;
    std::string status;
  } cases[] = {
      {"missing", "", "error: Can't open input file '@'."},
      {"short header", std::string(10, '\0'),
       "error: Can't read TGA stereogram '@': the file is too short for its header."},
      {"cut PNG", png.substr(0, png.size() - 20),
       "error: Can't read PNG stereogram '@': file too short."},
      {"no pixels", greyTga({}), "no memory: not enough memory to read image."},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string name = dir.file("in.tga");
    // The missing case leaves the file out, so opening it is what fails.
    if (std::string(c.name) != "missing") writeFileBytes(name, c.file);
    std::string status = c.status;
    // The path is known only once the temporary directory exists, so '@' holds its place in the
    // table. A message without '@', as for "no pixels", is compared as it stands.
    if (const size_t at = status.find('@'); at != std::string::npos) status.replace(at, 1, name);
    Image picture;
    EXPECT_EQ(statusText(readStereogram(picture, name)), status) << c.name;
  }
}

Image greyPicture() {
  Image picture;
  picture.width = 3;
  picture.height = 2;
  picture.layout = PixelLayout::kGrey8;
  picture.rowBytes = 3;
  picture.pixels = {0, 128, 255, 1, 2, 3};
  return picture;
}

TEST(RevealFiles, WritesTopDownTga) {
  // The same six bytes serve both layouts: 3 x 2 grey and 1 x 2 colour each take 3 bytes a row.
  // The two expected files therefore share their body and differ only in the header.
  Image colour = greyPicture();  // one pixel a row
  colour.width = 1;
  colour.layout = PixelLayout::kBgr;
  // 18-byte header: image type 3 (grey) or 2 (colour), width, height, bits, top row first.
  std::string greyHeader(18, '\0');
  // Width and height are 16-bit little-endian fields at bytes 12 and 14; the sizes here are below
  // 256, so the high bytes stay zero.
  greyHeader[2] = 3;
  greyHeader[12] = 3;
  greyHeader[14] = 2;
  greyHeader[16] = 8;
  greyHeader[17] = 0x20;
  std::string colourHeader = greyHeader;
  colourHeader[2] = 2;
  colourHeader[12] = 1;
  colourHeader[16] = 24;
  struct Case {
    const char* name;
    Image picture;
    std::string file;
  } cases[] = {
      {"grey", greyPicture(), greyHeader + std::string("\x00\x80\xff\x01\x02\x03", 6)},
      {"colour", colour, colourHeader + std::string("\x00\x80\xff\x01\x02\x03", 6)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    CapturedFile out;
    ASSERT_TRUE(writePicture(c.picture, dir.file("out.tga"), out.file()).status.ok()) << c.name;
    EXPECT_EQ(readFileBytes(dir.file("out.tga")), c.file) << c.name;
    // A picture sent to a named file must leave the standard output stream untouched.
    EXPECT_EQ(out.text(), "") << c.name;
  }
}

TEST(RevealFiles, WritesPngWhenTheNameSaysSo) {
  Image colour = greyPicture();  // one pixel a row
  colour.width = 1;
  colour.layout = PixelLayout::kBgr;
  for (const Image& picture : {greyPicture(), colour}) {
    TempDir dir;
    CapturedFile out;
    CapturedFile err;
    // The mixed-case ending checks that ".png" is matched without regard to case.
    ASSERT_TRUE(writePicture(picture, dir.file("out.Png"), out.file()).status.ok());
    EXPECT_EQ(readFileBytes(dir.file("out.Png")).substr(0, 8), pngSignature());
    Image back;
    ASSERT_EQ(statusText(readStereogram(back, dir.file("out.Png"))), "ok");
    EXPECT_EQ(err.text(), "");
    ASSERT_EQ(back.width, picture.width);
    ASSERT_EQ(back.height, picture.height);
    // Counts pixels, not bytes: 6 for the grey picture and 2 for the colour one, each with three
    // channels when read back.
    for (size_t i = 0; i < static_cast<size_t>(picture.width * picture.height); ++i) {
      // Read back as colour: a grey value stands in all three channels.
      for (size_t c = 0; c < 3; ++c) {
        const uint8_t expected =
            picture.layout == PixelLayout::kBgr ? picture.pixels[3 * i + c] : picture.pixels[i];
        EXPECT_EQ(back.pixels[3 * i + c], expected) << i;
      }
    }
  }
}

}  // namespace
