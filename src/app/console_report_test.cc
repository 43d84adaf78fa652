#include "app/console_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/image_file.h"
#include "testing/captured_file.h"
#include "testing/run_program.h"
#include "testing/tga_builder.h"

namespace {

std::string wipe() { return "\r" + std::string(67, ' ') + "\r"; }

// A picture read as the run reads it, with the console's text on one stream (`both`) or on two.
Status showReading(const std::string& path, ImageRole role, std::FILE* out, std::FILE* err) {
  Image image;
  return showPictureReading(role, Console{out, out, err},
                            [&] { return readImageFile(image, path, role); });
}

TEST(ConsoleReport, ShowsAPictureReadingWithItsProgressTextAndWipesIt) {
  TempDir dir;
  writeFileBytes(dir.file("good.tga"), buildTga(filledLayout(3, 2, 2, 8)));
  writeFileBytes(dir.file("bad.tga"), buildTga(filledLayout(2, 2, 2, 16)));
  writeFileBytes(dir.file("empty.tga"), buildTga(filledLayout(3, 0, 0, 8)));
  struct Case {
    const char* file;
    ImageRole role;
    std::string text;  // standard output and standard error in the order printed
  };
  const std::vector<Case> cases = {
      {"good.tga", ImageRole::kHeight, "Reading height (elevation) image..." + wipe()},
      {"good.tga", ImageRole::kPattern, "Reading pattern image..." + wipe()},
      {"bad.tga", ImageRole::kHeight,
       "Reading height (elevation) image...\nERROR: Can only read 24bit truecolor targas.\n" +
           wipe()},
      {"bad.tga", ImageRole::kPattern,
       "Reading pattern image...\nERROR: Can only read 24bit truecolor targas.\n" + wipe()},
      // The memory message follows the progress text on its line, with no line end before it.
      {"empty.tga", ImageRole::kHeight,
       "Reading height (elevation) image...ERROR: not enough memory to read image.\n" + wipe()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.role == ImageRole::kHeight ? " height" : " pattern"));
    CapturedFile both;
    const Status status = showReading(dir.file(c.file), c.role, both.file(), both.file());
    EXPECT_EQ(status.ok(), std::string(c.file) == "good.tga");
    EXPECT_EQ(both.text(), c.text);
  }
}

TEST(ConsoleReport, SendsErrorsToTheErrorStreamAndTheRestToTheOutputStream) {
  TempDir dir;
  writeFileBytes(dir.file("bad.tga"), "");
  writeFileBytes(dir.file("empty.tga"), buildTga(filledLayout(3, 0, 0, 8)));
  const struct Case {
    const char* file;
    std::string out;
    std::string err;
  } cases[] = {
      {"bad.tga", "Reading height (elevation) image...\n" + wipe(),
       "ERROR: '" + dir.file("bad.tga") + "' is empty.\n"},
      {"empty.tga",
       "Reading height (elevation) image...ERROR: not enough memory to read image.\n" + wipe(), ""},
  };
  for (const Case& c : cases) {
    CapturedFile out;
    CapturedFile err;
    EXPECT_FALSE(showReading(dir.file(c.file), ImageRole::kHeight, out.file(), err.file()).ok());
    EXPECT_EQ(out.text(), c.out) << c.file;
    EXPECT_EQ(err.text(), c.err) << c.file;
  }
}

// A failure at the start of a line (an input that could not be opened) ends no line first.
TEST(ConsoleReport, TellsAFailureAtTheStartOfALine) {
  const struct Case {
    Status failure;
    std::string out;
    std::string err;
  } cases[] = {
      {Status(), "", ""},
      {Status::error("Can't open input file 'x.tga'."), "",
       "ERROR: Can't open input file 'x.tga'.\n"},
      {Status::noMemory("not enough memory to read image."),
       "ERROR: not enough memory to read image.\n", ""},
  };
  for (const Case& c : cases) {
    CapturedFile out;
    CapturedFile err;
    reportFailure(c.failure, Console{out.file(), out.file(), err.file()});
    EXPECT_EQ(out.text(), c.out) << c.failure.message();
    EXPECT_EQ(err.text(), c.err) << c.failure.message();
  }
}

// The scan of the heights and the row loop leave their line open when a row fails: the error
// ends it first; success prints nothing.
TEST(ConsoleReport, TellsAFailureAfterAProgressText) {
  const struct Case {
    Status failure;
    std::string out;
    std::string err;
  } cases[] = {
      {Status(), "Scaling height (Z) information...", ""},
      {Status::error("Can't read targa image data: file too short."),
       "Scaling height (Z) information...\n",
       "ERROR: Can't read targa image data: file too short.\n"},
      {Status::noMemory("not enough memory to read image."),
       "Scaling height (Z) information...ERROR: not enough memory to read image.\n", ""},
  };
  for (const Case& c : cases) {
    CapturedFile out;
    CapturedFile err;
    printScalingText(out.file());
    reportFailureAfterProgress(c.failure, Console{out.file(), out.file(), err.file()});
    EXPECT_EQ(out.text(), c.out) << c.failure.message();
    EXPECT_EQ(err.text(), c.err) << c.failure.message();
  }
}

// A refusal found by a header check alone is told as the reading of the picture tells it.
TEST(ConsoleReport, TellsAHeaderRefusalAsTheReadingWould) {
  TempDir dir;
  writeFileBytes(dir.file("bad.tga"), buildTga(filledLayout(2, 2, 2, 16)));
  for (const ImageRole role : {ImageRole::kHeight, ImageRole::kPattern}) {
    CapturedFile reading;
    const Status read = showReading(dir.file("bad.tga"), role, reading.file(), reading.file());
    ImageInput input;
    ASSERT_TRUE(openImageFile(input, dir.file("bad.tga")).ok());
    Image header;
    const Status checked = readImageHeader(input, header, role);
    CapturedFile refusal;
    reportPictureRefusal(role, checked, Console{refusal.file(), refusal.file(), refusal.file()});
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(refusal.text(), reading.text());
  }
}

// Under --quiet the text has a stream of its own, which goes nowhere: every failure, the memory
// line included, goes to the errors, and nothing else does.
TEST(ConsoleReport, AQuietConsoleShowsTheFailuresAlone) {
  TempDir dir;
  writeFileBytes(dir.file("good.tga"), buildTga(filledLayout(3, 2, 2, 8)));
  writeFileBytes(dir.file("bad.tga"), buildTga(filledLayout(2, 2, 2, 16)));
  writeFileBytes(dir.file("empty.tga"), buildTga(filledLayout(3, 0, 0, 8)));
  const struct Case {
    const char* file;
    std::string err;
  } cases[] = {
      {"good.tga", ""},
      {"bad.tga", "ERROR: Can only read 24bit truecolor targas.\n"},
      {"empty.tga", "ERROR: not enough memory to read image.\n"},
  };
  for (const Case& c : cases) {
    CapturedFile text;
    CapturedFile err;
    Image image;
    const Console quiet{text.file(), err.file(), err.file()};
    const Status status = showPictureReading(ImageRole::kHeight, quiet, [&] {
      return readImageFile(image, dir.file(c.file), ImageRole::kHeight);
    });
    EXPECT_EQ(status.ok(), c.err.empty()) << c.file;
    EXPECT_EQ(err.text(), c.err) << c.file;
    EXPECT_EQ(text.text().find("ERROR"), std::string::npos) << c.file;
  }
}

}  // namespace
