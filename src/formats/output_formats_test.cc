/*
 * Pins down the format table through its public functions: the choice by file name, the choice by
 * option value, the writer of each row and the names that are refused. Several checks depend on
 * the order of the rows, so adding or moving one means changing the indexes, the count and the
 * expected option list here. The refusal test picks the format from the name first and then checks
 * the two together.
 */
#include "formats/output_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/netpbm/netpbm_writer.h"
#include "formats/png/png_writer.h"
#include "formats/tga/tga_writer.h"
#include "formats/webp/webp_writer.h"
#include "testing/status_text.h"

namespace {

TEST(OutputFormats, TheNameEndingChoosesTheFormatInAnyCaseAndEveryOtherNameTga) {
  // Near misses matter most here: "outpng" lacks the dot, "png" is shorter than the suffix, and
  // "out.pngx" has it before the end. In "out.png.tga" only the last ending counts.
  const struct Case {
    const char* name;
    const char* format;
  } cases[] = {
      {"out.png", "PNG"}, {"OUT.PNG", "PNG"},      {"a/b.c/out.Png", "PNG"},
      {".png", "PNG"},    {"out.webp", "WebP"},    {"OUT.WebP", "WebP"},
      {"out.pam", "PAM"}, {"out.PPM", "PPM"},      {"out.pgm", "PGM"},
      {"out.tga", "TGA"}, {"out.TGA", "TGA"},      {"out.png.tga", "TGA"},
      {"outpng", "TGA"},  {"png", "TGA"},          {"out.pngx", "TGA"},
      {"", "TGA"},        {"out.webp.txt", "TGA"}, {"out.pnm", "TGA"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(outputFormatForName(c.name).name, c.format) << c.name;
  }
  EXPECT_STREQ(defaultOutputFormat().name, "TGA");
}

TEST(OutputFormats, TheFormatOptionNamesFourFormats) {
  // PPM and PGM are in the table but have no option name, so only a file name can ask for them.
  // "pngs" shows that a longer value is no match.
  const struct Case {
    const char* value;
    const char* format;  // null: none
  } cases[] = {
      {"png", "PNG"},   {"PNG", "PNG"},   {"webp", "WebP"}, {"pam", "PAM"}, {"tga", "TGA"},
      {"ppm", nullptr}, {"pgm", nullptr}, {"jpg", nullptr}, {"", nullptr},  {"pngs", nullptr},
  };
  for (const Case& c : cases) {
    const OutputFormat* format = outputFormatNamed(c.value);
    if (c.format == nullptr) {
      EXPECT_EQ(format, nullptr) << c.value;
    } else {
      // ASSERT stops the test here, before the next line would dereference null.
      ASSERT_NE(format, nullptr) << c.value;
      EXPECT_STREQ(format->name, c.format) << c.value;
    }
  }
  EXPECT_EQ(outputFormatOptionNames(), "png, webp, pam or tga");
}

// Each row makes the writer of its own format, and only the last row answers to every name.
TEST(OutputFormats, EachRowMakesItsOwnWriter) {
  const auto formats = outputFormats();
  // The fixed indexes below need exactly these six rows.
  ASSERT_EQ(formats.size(), 6u);
  EXPECT_NE(dynamic_cast<PngWriter*>(formats[0].makeWriter().get()), nullptr);
  EXPECT_NE(dynamic_cast<WebpWriter*>(formats[1].makeWriter().get()), nullptr);
  // PAM, PPM and PGM share one writer class.
  for (size_t i = 2; i < 5; ++i) {
    EXPECT_NE(dynamic_cast<NetpbmWriter*>(formats[i].makeWriter().get()), nullptr);
  }
  EXPECT_NE(dynamic_cast<TgaWriter*>(formats[5].makeWriter().get()), nullptr);
  for (size_t i = 0; i + 1 < formats.size(); ++i) EXPECT_STRNE(formats[i].suffix, "");
  EXPECT_STREQ(formats.back().suffix, "");
  // Compares addresses: the default must be the table's own row, not a copy.
  EXPECT_EQ(&defaultOutputFormat(), &formats.back());
  EXPECT_EQ(formats[1].maxDimension, 16383);
}

TEST(OutputFormats, NamesOfFormatsNotWrittenAreRefused) {
  const std::string writes =
      " file, which stereogram does not write: lossy or palette formats blur the dots that carry "
      "the depth. It writes PNG, WebP, TGA and Netpbm files (.png, .webp, .tga, .pam, .ppm, "
      ".pgm).";
  // The expected texts repeat the name as it was typed, though matching ignores case. "out.pgm"
  // appears twice because only a colour picture rules it out, and "out.jpg.tga" passes since its
  // real ending is .tga.
  const struct Case {
    const char* name;
    bool trueColour;
    std::string status;
  } cases[] = {
      {"out.jpg", false, "error: 'out.jpg' would be a JPEG" + writes},
      {"OUT.JPEG", true, "error: 'OUT.JPEG' would be a JPEG" + writes},
      {"a.gif", false, "error: 'a.gif' would be a GIF" + writes},
      {"a.bmp", false, "error: 'a.bmp' would be a BMP" + writes},
      {"a.Tif", false, "error: 'a.Tif' would be a TIFF" + writes},
      {"a.tiff", false, "error: 'a.tiff' would be a TIFF" + writes},
      {"out.pgm", true,
       "error: 'out.pgm' would be a PGM file, which holds grey alone, and this run makes a colour "
       "picture: name it .ppm or .pam instead."},
      {"out.pgm", false, "ok"},
      {"out.ppm", false, "ok"},
      {"out.jpg.tga", true, "ok"},
      {"out", true, "ok"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statusText(checkOutputName(c.name, outputFormatForName(c.name), c.trueColour)),
              c.status)
        << c.name;
  }
}

}  // namespace
