#include "formats/output_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/png/png_writer.h"
#include "formats/tga/tga_writer.h"

namespace {

TEST(OutputFormats, ANameEndingInPngInAnyCaseChoosesPngAndEveryOtherTga) {
  const struct Case {
    const char* name;
    const char* format;
  } cases[] = {
      {"out.png", "PNG"},     {"OUT.PNG", "PNG"}, {"a/b.c/out.Png", "PNG"},
      {".png", "PNG"},        {"out.tga", "TGA"}, {"out.TGA", "TGA"},
      {"out.png.tga", "TGA"}, {"outpng", "TGA"},  {"png", "TGA"},
      {"out.pngx", "TGA"},    {"", "TGA"},        {"out.jpg", "TGA"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(outputFormatForName(c.name).name, c.format) << c.name;
  }
  EXPECT_STREQ(defaultOutputFormat().name, "TGA");
}

// Each row makes the writer of its own format, and only the last row answers to every name.
TEST(OutputFormats, EachRowMakesItsOwnWriter) {
  const auto formats = outputFormats();
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_NE(dynamic_cast<PngWriter*>(formats[0].makeWriter().get()), nullptr);
  EXPECT_NE(dynamic_cast<TgaWriter*>(formats[1].makeWriter().get()), nullptr);
  for (size_t i = 0; i + 1 < formats.size(); ++i) EXPECT_STRNE(formats[i].suffix, "");
  EXPECT_STREQ(formats.back().suffix, "");
  EXPECT_EQ(&defaultOutputFormat(), &formats.back());
}

}  // namespace
