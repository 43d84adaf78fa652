// The bundled samples through the built program: every pattern type and every option of the usage
// screen, each run checked for exit status 0, "finished.", no error and an output file of the size
// that the options ask for.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../../tools/sample_images.h"
#include "testing/run_program.h"
#include "testing/tga_builder.h"

namespace {

// Runs the built program on the bundled sample images and compares what it writes with sizes
// worked out here. Most runs come from one table: each row holds a command line and the output it
// should give, and a single parameterized body writes the samples into its own temporary
// directory, runs the program there and parses out.tga. Expected sizes come from two constexpr
// helpers, so a row states which options matter rather than raw numbers. The separate tests at the
// end cover what the table can't express: comparing two runs, runs that must write nothing,
// absolute paths, and the samples themselves.
constexpr int kW = samples::kSampleWidth;   // 320
constexpr int kH = samples::kSampleHeight;  // 240

// Must come before runProgram in each test, because the command lines name the samples by bare
// file name and the program runs with this directory as its working directory.
void writeSamples(const TempDir& dir) {
  for (const samples::SampleFile& sample : samples::bundledSamples()) {
    writeFileBytes(dir.file(sample.name), sample.bytes);
  }
}

// One row of the table. The name becomes part of a GoogleTest test name, so it must be unique in
// the table and hold only letters, digits and underscores.
struct SampleCase {
  std::string name;               // test name
  // The output name has to be out.tga, since the test body reads that file back whatever the
  // arguments say; withFiles takes care of this.
  std::vector<std::string> args;  // options and file names, as typed
  int width;                      // expected output size
  int height;
  int imageType;  // 3 grey, 2 true colour
};

// Lets a failed check show the command line to repeat, for example "PSizStripes: /PSiz:S8
// sphere.tga out.tga -> 360x248 type 3". GoogleTest also picks this operator up when it prints the
// parameter.
std::ostream& operator<<(std::ostream& os, const SampleCase& c) {
  os << c.name << ":";
  for (const std::string& a : c.args) os << " " << a;
  return os << " -> " << c.width << "x" << c.height << " type " << c.imageType;
}

// Output geometry: the picture plus the pattern strip, plus the focus band (a thirtieth of the
// height) under /FocP:1, all doubled under /Double.
constexpr int outWidth(int strip, bool cutOff = false, bool twice = false) {
  // With cutOff the strip adds nothing, so the width is that of the input whatever strip is
  // passed: outWidth(68) is 320 + 68 = 388, but outWidth(80, true, true) is 320 * 2 = 640.
  return (cutOff ? kW : kW + strip) * (twice ? 2 : 1);
}
constexpr int outHeight(bool band = true, bool twice = false) {
  // The band is 240 / 30 = 8 rows, giving 248, or 496 when doubled. The band is added before
  // doubling, so it doubles too. Rows with /FocP:0, /FocP:2 or /CutOff pass false and expect 240,
  // or 480 with /Double.
  return (kH + (band ? kH / 30 : 0)) * (twice ? 2 : 1);
}

// Takes the options by value so that it can append to its own copy. The input goes before the
// output, and both follow the options.
std::vector<std::string> withFiles(std::vector<std::string> options,
                                   const std::string& input = "sphere.tga") {
  options.push_back(input);
  options.push_back("out.tga");
  return options;
}

std::vector<SampleCase> sampleCases() {
  // The usual size, 388 x 248, for rows whose options leave the strip at 68 pixels and keep the
  // focus band. A row that changes either one, or doubles the picture, calls the helpers itself.
  const int w = outWidth(68);
  const int h = outHeight();
  // The last number follows the pattern: types 1 and 2 expect grey output (3), types 3 to 7 and a
  // pattern image expect true colour (2), and /TrueOut turns a grey row into 2. The kind of input
  // doesn't matter, so ring16.tga gives 3 with the default pattern and 2 with /PatT:3.
  std::vector<SampleCase> cases = {
      {"Defaults", withFiles({}), w, h, 3},
      {"Type1", withFiles({"/PatT:1"}), w, h, 3},
      {"Type2", withFiles({"/PatT:2"}), w, h, 3},
      {"Type3", withFiles({"/PatT:3"}), w, h, 2},
      {"Type4", withFiles({"/PatT:4"}), w, h, 2},
      {"Type5", withFiles({"/PatT:5"}), w, h, 2},
      {"Type6", withFiles({"/PatT:6"}), w, h, 2},
      {"Type7", withFiles({"/PatT:7"}), w, h, 2},
      {"PatternImage", withFiles({"/PatT:pattern.tga"}), w, h, 2},
      // Stretch letters: P makes the strip as wide as the 128-pixel pattern image.
      {"StretAdjustWidth", withFiles({"/PatT:pattern.tga", "/Stret:P"}), outWidth(128), h, 2},
      {"StretXY", withFiles({"/PatT:pattern.tga", "/Stret:XY"}), w, h, 2},
      {"StretXRatio", withFiles({"/PatT:pattern.tga", "/Stret:xr"}), w, h, 2},
      {"StretOff", withFiles({"/PatT:pattern.tga", "/Stret:"}), w, h, 2},
      {"StretZ", withFiles({"/Stret:Z"}), w, h, 3},
      {"StretZRing16", withFiles({"/PatT:5", "/Stret:Z"}, "ring16.tga"), w, h, 2},
      {"PatternImageRing16", withFiles({"/PatT:pattern.tga"}, "ring16.tga"), w, h, 2},
      {"PatternImageNoRD", withFiles({"/PatT:pattern.tga", "/NoRD"}), w, h, 2},
      {"PatternImageDouble", withFiles({"/PatT:pattern.tga", "/Double"}), outWidth(68, false, true),
       outHeight(true, true), 2},
      {"PSizPixels", withFiles({"/PSiz:P100"}), outWidth(100), h, 3},
      // 320 pixels in 8 stripes: a 40-pixel strip.
      {"PSizStripes", withFiles({"/PSiz:S8"}), outWidth(40), h, 3},
      {"PUse", withFiles({"/PUse:50"}), w, h, 3},
      {"PUseZero", withFiles({"/PUse:0"}), w, h, 3},
      {"PPosLeft", withFiles({"/PPos:1"}), w, h, 3},
      {"PPosRight", withFiles({"/PPos:3"}), w, h, 3},
      {"DensLowType1", withFiles({"/Dens:10"}), w, h, 3},
      {"DensType2", withFiles({"/PatT:2", "/Dens:80"}), w, h, 3},
      {"DensType5", withFiles({"/PatT:5", "/Dens:70"}), w, h, 2},
      {"DensType6", withFiles({"/PatT:6", "/Dens:120"}), w, h, 2},
      {"DensType7", withFiles({"/PatT:7", "/Dens:10"}), w, h, 2},
      {"Rand", withFiles({"/Rand:12345"}), w, h, 3},
      {"FocPNone", withFiles({"/FocP:0"}), w, outHeight(false), 3},
      {"FocPInPicture", withFiles({"/FocP:2"}), w, outHeight(false), 3},
      {"ColoursType5",
       withFiles(
           {"/PatT:5", "/TopF:000000255", "/BotF:255000000", "/TopB:255255255", "/BotB:000000000"}),
       w, h, 2},
      {"ColoursType6", withFiles({"/PatT:6", "/TopF:200100050", "/BotF:050100200"}), w, h, 2},
      {"ColoursType7", withFiles({"/PatT:7", "/TopB:010020030", "/BotB:250240230"}), w, h, 2},
      {"ColoursType3", withFiles({"/PatT:3", "/TopB:128128128", "/BotB:064000128"}), w, h, 2},
      {"NoRDType1", withFiles({"/NoRD"}), w, h, 3},
      {"NoRDType2", withFiles({"/PatT:2", "/NoRD"}), w, h, 3},
      {"NoRDType3", withFiles({"/PatT:3", "/NoRD"}), w, h, 2},
      {"NoRDType4", withFiles({"/PatT:4", "/NoRD"}), w, h, 2},
      {"NoRDType5", withFiles({"/PatT:5", "/NoRD"}), w, h, 2},
      {"NoRDType6", withFiles({"/PatT:6", "/NoRD"}), w, h, 2},
      {"NoRDType7", withFiles({"/PatT:7", "/NoRD"}), w, h, 2},
      {"TrueOutType1", withFiles({"/TrueOut"}), w, h, 2},
      {"TrueOutType2", withFiles({"/PatT:2", "/TrueOut"}), w, h, 2},
      {"VInc", withFiles({"/VInc"}), w, h, 3},
      {"VIncType7", withFiles({"/PatT:7", "/VInc"}), w, h, 2},
      {"Inv", withFiles({"/Inv"}), w, h, 3},
      {"InvRing16", withFiles({"/Inv"}, "ring16.tga"), w, h, 3},
      // /CutOff moves the focus points into the picture (with a warning).
      {"CutOff", withFiles({"/CutOff"}), outWidth(68, true), outHeight(false), 3},
      {"CutOffFocP0", withFiles({"/CutOff", "/FocP:0"}), outWidth(68, true), outHeight(false), 3},
      {"HiddenLeft", withFiles({"/Hidden", "/PPos:1"}), w, h, 3},
      {"HiddenCentre", withFiles({"/Hidden"}), w, h, 3},
      {"HiddenRight", withFiles({"/Hidden", "/PPos:3"}), w, h, 3},
      {"Double", withFiles({"/Double"}), outWidth(68, false, true), outHeight(true, true), 3},
      {"VIncDouble", withFiles({"/VInc", "/Double"}), outWidth(68, false, true),
       outHeight(true, true), 3},
      {"DoubleCutOff", withFiles({"/Double", "/CutOff", "/PatT:4"}), outWidth(68, true, true),
       outHeight(false, true), 2},
      {"Boxes", withFiles({"/PatT:6"}, "boxes.tga"), w, h, 2},
      {"BoxesHiddenVInc", withFiles({"/Hidden", "/PPos:1", "/VInc", "/NoRD"}, "boxes.tga"), w, h,
       3},
      {"Ring16", withFiles({"/PatT:3"}, "ring16.tga"), w, h, 2},
      {"LowerCaseOptions", withFiles({"-patt:7", "-vinc", "-focp:2"}), w, outHeight(false), 2},
      {"ClearedOption", withFiles({"/Double", "!DOUBLE"}), w, h, 3},
      {"EverythingAtOnce",
       withFiles({"/PatT:5", "/PSiz:P80", "/PUse:30", "/PPos:1", "/Dens:60", "/Rand:3", "/FocP:2",
                  "/TopF:1", "/BotF:999999999", "/TopB:123456789", "/BotB:987654321", "/NoRD",
                  "/TrueOut", "/VInc", "/Inv", "/CutOff", "/Hidden", "/Double", "/Stret:Z"}),
       outWidth(80, true, true), outHeight(false, true), 2},
  };
  return cases;
}

// Needs no state of its own: everything a case uses is local to the test body, so cases can run
// alone or in any order.
class SampleRunTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleRunTest, RendersWithTheRightSize) {
  const SampleCase& c = GetParam();
  TempDir dir;
  writeSamples(dir);
  const ProgramResult run = runProgram(c.args, dir.path());
  // Fatal, because after a failed run there is no output worth parsing; the program's own messages
  // go into the failure text.
  ASSERT_EQ(run.exitStatus, 0) << c << "\nstdout:\n" << run.out << "\nstderr:\n" << run.err;
  EXPECT_NE(run.out.find("finished."), std::string::npos) << c << "\nstdout:\n" << run.out;
  EXPECT_EQ(run.err.find("ERROR"), std::string::npos) << c << "\nstderr:\n" << run.err;

  const WrittenTga out = parseWrittenTga(readFileBytes(dir.file("out.tga")));
  // Also fatal: the fields compared below mean something only when the file parsed.
  ASSERT_TRUE(out.valid) << c;
  EXPECT_EQ(out.imageType, c.imageType) << c;
  // The depth isn't stored in the table because the image type settles it: 24 bits for true
  // colour, 8 for grey.
  EXPECT_EQ(out.pixelDepth, c.imageType == 2 ? 24 : 8) << c;
  EXPECT_EQ(out.width, c.width) << c;
  EXPECT_EQ(out.height, c.height) << c;
  const size_t bytesPerPixel = c.imageType == 2 ? 3 : 1;
  // Compares the pixel bytes exactly, so a truncated or overlong file fails even with a correct
  // header. Defaults needs 388 * 248 * 1 = 96224 bytes, and the same size in true colour 288672.
  // The cast makes the whole product size_t.
  EXPECT_EQ(out.data.size(), static_cast<size_t>(c.width) * c.height * bytesPerPixel) << c;

  // A stereogram has pattern in it: the last row (well below any focus marks) holds many different
  // byte values, not one flat colour.
  if (out.data.size() >= static_cast<size_t>(c.width) * bytesPerPixel) {
    // The size check above doesn't stop the test, so this can be reached with too little data.
    // Without the surrounding condition the unsigned subtraction below would wrap and substr would
    // throw.
    const size_t rowBytes = static_cast<size_t>(c.width) * bytesPerPixel;
    const std::string lastRow = out.data.substr(out.data.size() - rowBytes);
    // A set keeps one copy of each byte value, so its size is the number of different values in
    // the row.
    const std::set<char> values(lastRow.begin(), lastRow.end());
    EXPECT_GE(values.size(), 2u) << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleRunTest, ::testing::ValuesIn(sampleCases()),
                         [](const ::testing::TestParamInfo<SampleCase>& caseInfo) {
                           // Names each case after its row instead of its index, as in
                           // Samples/SampleRunTest.RendersWithTheRightSize/PSizStripes, so a
                           // filter keeps working when rows are added or moved.
                           return caseInfo.param.name;
                         });

// The same options and /Rand: value give the same file byte for byte, for every pattern type.
TEST(SamplesTest, SeededRunsAreReproducible) {
  TempDir dir;
  writeSamples(dir);
  // The loop variable is a std::string, not a const char*, so that "/PatT:" + type below
  // concatenates.
  for (const std::string type : {"1", "2", "3", "4", "5", "6", "7", "pattern.tga"}) {
    // The two command lines differ only in the output name, which leaves the seed and options as
    // the only influence under test.
    const std::vector<std::string> first = {"/Rand:42", "/PatT:" + type, "/NoRD", "sphere.tga",
                                            "a.tga"};
    const std::vector<std::string> second = {"/Rand:42", "/PatT:" + type, "/NoRD", "sphere.tga",
                                             "b.tga"};
    ASSERT_EQ(runProgram(first, dir.path()).exitStatus, 0) << type;
    ASSERT_EQ(runProgram(second, dir.path()).exitStatus, 0) << type;
    const std::string a = readFileBytes(dir.file("a.tga"));
    // An uncompressed TGA starts with an 18-byte header, so this demands some data after it; two
    // empty files would otherwise compare equal.
    EXPECT_GT(a.size(), 18u) << type;
    EXPECT_EQ(a, readFileBytes(dir.file("b.tga"))) << "pattern " << type;
  }
}

// /h and /? show the usage screen and write nothing, even with file names given.
TEST(SamplesTest, HelpOptionsShowUsageOnly) {
  TempDir dir;
  writeSamples(dir);
  // The three spellings share one directory, so an out.tga written by one of them would also fail
  // the checks of those after it.
  for (const std::string help : {"/?", "/h", "-H"}) {
    const ProgramResult run = runProgram({help, "sphere.tga", "out.tga"}, dir.path());
    // Asking for help ends with status 1, not 0, so scripts can't take it for a finished picture.
    EXPECT_EQ(run.exitStatus, 1) << help;
    EXPECT_NE(run.out.find("USAGE: "), std::string::npos) << help << "\n" << run.out;
    EXPECT_NE(run.out.find("/Double"), std::string::npos) << help;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.tga"))) << help;
  }
}

// Absolute paths on Linux: after "--", or as a '/' argument with a further '/' in it.
TEST(SamplesTest, AbsolutePathsWork) {
  TempDir dir;
  writeSamples(dir);
  const std::string in = dir.file("sphere.tga");
  // Both commands use the same seed, which is what allows the two files to be compared byte for
  // byte at the end.
  const std::vector<std::vector<std::string>> commands = {
      {"/Rand:5", "--", in, dir.file("a.tga")},
      {"/Rand:5", in, dir.file("b.tga")},
  };
  for (const std::vector<std::string>& args : commands) {
    // Runs from the root directory, so the samples can be found only through the absolute paths.
    const ProgramResult run = runProgram(args, "/");
    EXPECT_EQ(run.exitStatus, 0) << args.back() << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("finished."), std::string::npos) << args.back();
  }
  // Only a.tga is measured; the comparison below carries the result over to b.tga.
  const WrittenTga a = parseWrittenTga(readFileBytes(dir.file("a.tga")));
  EXPECT_EQ(a.width, outWidth(68));
  EXPECT_EQ(a.height, outHeight());
  EXPECT_EQ(readFileBytes(dir.file("a.tga")), readFileBytes(dir.file("b.tga")));
}

// The bundled samples are what the README and the man page say they are.
TEST(SamplesTest, BundledSamplesHaveTheirKinds) {
  struct Kind {
    std::string name;
    int imageType;
    int pixelDepth;
    int width;
    int height;
  };
  // Listed in the order in which bundledSamples() returns them, since the two lists are compared
  // index by index.
  const std::vector<Kind> kinds = {
      {"sphere.tga", 3, 8, kW, kH},
      {"boxes.tga", 3, 8, kW, kH},
      {"ring16.tga", 3, 16, kW, kH},
      {"pattern.tga", 2, 24, samples::kPatternSize, samples::kPatternSize},
  };
  const std::vector<samples::SampleFile> files = samples::bundledSamples();
  // Fatal, because the loop uses the index of kinds to read files, and a shorter list would be
  // read past its end.
  ASSERT_EQ(files.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    const Kind& k = kinds[i];
    EXPECT_EQ(files[i].name, k.name);
    const WrittenTga tga = parseWrittenTga(files[i].bytes);
    EXPECT_EQ(tga.imageType, k.imageType) << k.name;
    EXPECT_EQ(tga.pixelDepth, k.pixelDepth) << k.name;
    EXPECT_EQ(tga.width, k.width) << k.name;
    EXPECT_EQ(tga.height, k.height) << k.name;
    // Whole bytes per pixel: ring16.tga needs 320 * 240 * 2 = 153600 bytes, where an 8-bit sample
    // of that size needs 76800.
    EXPECT_EQ(tga.data.size(), static_cast<size_t>(k.width) * k.height * (k.pixelDepth / 8))
        << k.name;
  }
  // Deterministic: a second call gives the same bytes.
  const std::vector<samples::SampleFile> again = samples::bundledSamples();
  for (size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(files[i].bytes, again[i].bytes) << files[i].name;
}

}  // namespace
