// The formats beyond PNG, JPEG and TGA as users meet them: a Netpbm, TIFF or WebP file written by
// an independent tool makes the same stereogram as the plain TGA of its pixels; a float depth
// map (TIFF, OpenEXR, PFM) makes the stereogram of the same ramp in 16-bit grey, inverted under
// --distance; a broken file is refused with its message, before any output and without taking
// memory for what it claims; a file of a kind not read is refused for what it is; WebP and
// Netpbm outputs hold the pixels of the TGA of the same run, as dwebp and Netpbm read them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/image_file.h"
#include "testing/file_runs.h"
#include "testing/image_fixtures.h"
#include "testing/netpbm_fixtures.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"
#include "testing/terminal_run.h"
#include "testing/tga_builder.h"
#include "testing/tiff_builder.h"

namespace {

// The plain TGA of a decoded picture: grey as stored, else blue-green-red, top row first.
std::string plainTga(const Image& image) {
  TgaLayout layout;
  layout.width = static_cast<uint16_t>(image.width);
  layout.height = static_cast<uint16_t>(image.height);
  layout.imageType = image.layout == PixelLayout::kBgr ? 2 : 3;
  layout.pixelDepth = static_cast<uint8_t>(8 * bytesPerPixel(image.layout));
  layout.pixels = image.pixels;
  return buildTga(layout);
}

// The picture with grey expanded to blue-green-red: a WebP file is colour whatever it shows.
Image inColour(Image image) {
  if (image.layout != PixelLayout::kGrey8) return image;
  std::vector<uint8_t> bgr;
  for (const uint8_t grey : image.pixels) bgr.insert(bgr.end(), 3, grey);
  image.pixels = std::move(bgr);
  image.layout = PixelLayout::kBgr;
  image.rowBytes = image.width * 3;
  return image;
}

// A file under test and the pictures it must give as a height map and as a pattern image.
struct FormatCase {
  std::string file;  // its name, with the extension it came with
  std::string bytes;
  Image height;
  Image pattern;
};

// The file makes the stereogram of the plain TGA of its pixels, as the height map and as the
// pattern image of a fixed height map.
void expectTheStereogramsOfThePlainTga(const FormatCase& c) {
  ASSERT_GT(c.height.width, 0) << c.file << ": no reference";
  const FileRun fromFile = runWith({{c.file, c.bytes}}, {"/Rand:1", c.file, "out.tga"});
  const FileRun fromPlain =
      runWith({{"plain.tga", plainTga(c.height)}}, {"/Rand:1", "plain.tga", "out.tga"});
  ASSERT_EQ(fromFile.result.exitStatus, 0) << c.file << ": " << fromFile.result.err;
  ASSERT_EQ(fromPlain.result.exitStatus, 0) << c.file << ": " << fromPlain.result.err;
  EXPECT_TRUE(fromFile.output == fromPlain.output) << c.file << " as height map";
  EXPECT_EQ(fromFile.result.out, fromPlain.result.out) << c.file;
  // From standard input, which is held in memory and read whole.
  TempDir dir;
  const ProgramResult piped = runProgram({"/Rand:1", "-", "out.tga"}, dir.path(), c.bytes, false);
  ASSERT_EQ(piped.exitStatus, 0) << c.file << " from standard input: " << piped.err;
  EXPECT_TRUE(readFileBytes(dir.file("out.tga")) == fromPlain.output)
      << c.file << " from standard input";

  const std::string heightMap = squareHeightMap(120, 40);
  const FileRun withFile =
      runWith({{c.file, c.bytes}, {"height.tga", heightMap}},
              {"/Rand:1", "/TrueOut", "/PatT:" + c.file, "height.tga", "out.tga"});
  const FileRun withPlain =
      runWith({{"plain.tga", plainTga(c.pattern)}, {"height.tga", heightMap}},
              {"/Rand:1", "/TrueOut", "/PatT:plain.tga", "height.tga", "out.tga"});
  ASSERT_EQ(withFile.result.exitStatus, 0) << c.file << ": " << withFile.result.err;
  ASSERT_EQ(withPlain.result.exitStatus, 0) << c.file << ": " << withPlain.result.err;
  EXPECT_TRUE(withFile.output == withPlain.output) << c.file << " as pattern image";
}

// Writes `script` into `dir` and runs it there with the system's Python, the directory its
// argument; false, with what it printed in `output`, when it fails.
bool runScript(const TempDir& dir, const char* script, std::string& output) {
  writeFileBytes(dir.file("script.py"), script);
  return runCommand(
             std::string(kSystemPython) + " " + dir.file("script.py") + " " + dir.path() + " 2>&1",
             output) == 0;
}

Image decoded(const std::string& path, ImageRole role) {
  Image image;
  EXPECT_TRUE(readImageFile(image, path, role).ok()) << path;
  return image;
}

TEST(MoreFormats, EveryNetpbmTiffAndWebpFileMakesTheStereogramOfThePlainTgaOfItsPixels) {
  std::vector<FormatCase> cases;
  // Netpbm's tools, ImageMagick and Pillow, each beside a PNG of the same picture.
  const NetpbmFixtures& netpbm = netpbmFixtures();
  if (!netpbm.available) GTEST_SKIP() << netpbm.why;
  for (const NetpbmFixture& fixture : netpbm.cases) {
    if (fixture.kind != "netpbm") continue;
    const std::string reference = netpbm.path(fixture.reference);
    cases.push_back({fixture.file, readFileBytes(netpbm.path(fixture.file)),
                     decoded(reference, ImageRole::kHeight),
                     decoded(reference, ImageRole::kPattern)});
  }
  // Pillow, tifffile and ImageMagick, each beside the TGA files of its pixels.
  const ImageFixtures tiff = writeFixtures("tiff_fixtures.py");
  if (!tiff.available) GTEST_SKIP() << tiff.why;
  for (const ImageFixture& fixture : tiff.cases) {
    cases.push_back({fixture.file, readFileBytes(tiff.path(fixture.file)),
                     decoded(tiff.heightReference(fixture), ImageRole::kHeight),
                     decoded(tiff.patternReference(fixture), ImageRole::kPattern)});
  }
  // cwebp, Pillow and ImageMagick, lossless, each beside the PNG it was made from.
  TempDir webp;
  std::string output;
  if (runCommand(std::string(kSystemPython) +
                     " " STEREOGRAM_SOURCE_DIR "/tests/fixtures/webp_fixtures.py " + webp.path() +
                     " 2>&1",
                 output) != 0) {
    GTEST_SKIP() << "the WebP fixtures could not be written: " << output;
  }
  std::ifstream manifest(webp.file("manifest.txt"));
  std::string file, reference, source, tolerance;
  size_t lossless = 0;
  while (manifest >> file >> reference >> source >> tolerance) {
    if (tolerance != "0") continue;
    ++lossless;
    cases.push_back({file, readFileBytes(webp.file(file)),
                     inColour(decoded(webp.file(reference), ImageRole::kHeight)),
                     decoded(webp.file(reference), ImageRole::kPattern)});
  }
  EXPECT_GE(lossless, 5u);
  EXPECT_GE(cases.size(), 90u);
  for (const FormatCase& c : cases) expectTheStereogramsOfThePlainTga(c);
}

// Writes the float ramps and their 16-bit twins: a ramp of 218 steps across 30 rows, the top 5
// rows no height (NaN in the TIFF, infinity in the PFM). The steps are k = 1 to 218, which the
// mapping spreads over 1 + 302 (k - 1); 65534 = 217 x 302, so no step is rounded. ImageMagick
// keeps values within 0 to 1 only, and holds them in 16 bits before it writes halves: its
// OpenEXR ramp is (k + 63) / 512 in every row, which 16 bits and a half both keep exactly.
constexpr char kFloatRampScript[] = R"(
import math, struct, subprocess, sys
import numpy, tifffile
from PIL import Image
out = sys.argv[1]
W, H, BAND = 218, 30, 5

def grey16(name, value):
    im = Image.new('I;16', (W, H))
    im.putdata([value(x, y) for y in range(H) for x in range(W)])
    im.save(out + '/' + name)

def height(x, y):
    return 0 if y < BAND else 1 + 302 * x

grey16('ramp.png', height)
grey16('ramp-inverted.png', lambda x, y: 0 if y < BAND else 65536 - height(x, y))
# Heights below 110 are beyond a far value of 110: the steps 110 to 218 are spread instead.
grey16('ramp-far.png', lambda x, y: 0 if y < BAND or x + 1 < 110
       else 1 + math.floor((x + 1 - 110) * (65534.0 / 108.0) + 0.5))
grey16('exr-ramp.png', lambda x, y: 1 + 302 * x)
grey16('exr-ramp-inverted.png', lambda x, y: 65535 - 302 * x)

ramp = numpy.array([[math.nan if y < BAND else x + 1.0 for x in range(W)] for y in range(H)],
                   dtype=numpy.float32)
tifffile.imwrite(out + '/ramp.tif', ramp)
with open(out + '/ramp.pfm', 'wb') as pfm:
    pfm.write(b'Pf\n%d %d\n-1.0\n' % (W, H))
    for y in reversed(range(H)):
        pfm.write(b''.join(struct.pack('<f', math.inf if y < BAND else x + 1.0)
                           for x in range(W)))
with open(out + '/exr-source.pfm', 'wb') as pfm:
    pfm.write(b'Pf\n%d %d\n-1.0\n' % (W, H))
    for y in range(H):
        pfm.write(b''.join(struct.pack('<f', (x + 64) / 512.0) for x in range(W)))
subprocess.run(['/usr/bin/convert', out + '/exr-source.pfm', out + '/ramp.exr'], check=True)
)";

TEST(MoreFormats, AFloatRampMakesTheStereogramOfTheSameRampInSixteenBitGrey) {
  if (!pillowAvailable() || !imageMagickAvailable()) {
    GTEST_SKIP() << "Pillow or ImageMagick is not installed";
  }
  TempDir dir;
  std::string output;
  if (!runScript(dir, kFloatRampScript, output)) {
    GTEST_SKIP() << "the ramps could not be written (tifffile?): " << output;
  }
  const struct Case {
    const char* file;
    std::vector<std::string> options;
    const char* twin;  // the 16-bit PNG of the same picture
  } cases[] = {
      {"ramp.tif", {}, "ramp.png"},
      {"ramp.pfm", {}, "ramp.png"},
      {"ramp.exr", {}, "exr-ramp.png"},
      {"ramp.tif", {"--distance"}, "ramp-inverted.png"},
      {"ramp.pfm", {"/Dist"}, "ramp-inverted.png"},
      {"ramp.exr", {"--distance"}, "exr-ramp-inverted.png"},
      {"ramp.tif", {"--far=110"}, "ramp-far.png"},
      {"ramp.pfm", {"/Far:110"}, "ramp-far.png"},
      // Distances up to 1e9: every value is near enough.
      {"ramp.pfm", {"--distance", "--far=1e9"}, "ramp-inverted.png"},
      // With a pattern image the 16-bit map is Z-stretched as any 16-bit map is.
      {"ramp.tif", {"/PatT:pattern.tga"}, "ramp.png"},
  };
  const std::string pattern = trueColourTga(40, 40, [](int i) { return static_cast<uint8_t>(i); });
  for (const Case& c : cases) {
    std::string what = c.file;
    for (const std::string& option : c.options) what += " " + option;
    std::vector<std::string> floatArgs = {"/Rand:3", c.file, "out.tga"};
    std::vector<std::string> twinArgs = {"/Rand:3", c.twin, "out.tga"};
    floatArgs.insert(floatArgs.end(), c.options.begin(), c.options.end());
    for (const std::string& option : c.options) {
      if (option.rfind("/PatT:", 0) == 0) twinArgs.push_back(option);
    }
    const FileRun fromFloat =
        runWith({{c.file, readFileBytes(dir.file(c.file))}, {"pattern.tga", pattern}}, floatArgs);
    const FileRun fromTwin =
        runWith({{c.twin, readFileBytes(dir.file(c.twin))}, {"pattern.tga", pattern}}, twinArgs);
    ASSERT_EQ(fromFloat.result.exitStatus, 0) << what << ": " << fromFloat.result.err;
    TempDir piped;
    writeFileBytes(piped.file("pattern.tga"), pattern);
    std::vector<std::string> pipedArgs = floatArgs;
    pipedArgs[1] = "-";
    const ProgramResult fromInput =
        runProgram(pipedArgs, piped.path(), readFileBytes(dir.file(c.file)), false);
    ASSERT_EQ(fromInput.exitStatus, 0) << what << " from standard input: " << fromInput.err;
    EXPECT_TRUE(readFileBytes(piped.file("out.tga")) == fromFloat.output)
        << what << " from standard input";
    ASSERT_EQ(fromTwin.result.exitStatus, 0) << what << ": " << fromTwin.result.err;
    EXPECT_TRUE(fromFloat.output == fromTwin.output) << what;
    EXPECT_EQ(fromFloat.result.out, fromTwin.result.out) << what;
  }
  // The ramp and its inversion make different pictures.
  const FileRun plain = runWith({{"ramp.png", readFileBytes(dir.file("ramp.png"))}},
                                {"/Rand:3", "ramp.png", "out.tga"});
  const FileRun inverted =
      runWith({{"ramp-inverted.png", readFileBytes(dir.file("ramp-inverted.png"))}},
              {"/Rand:3", "ramp-inverted.png", "out.tga"});
  EXPECT_FALSE(plain.output == inverted.output);
}

// Writes a small file with ImageMagick and gives its bytes; empty when it can't.
std::string magickFile(const std::string& dir, const std::string& source, const std::string& name) {
  std::string output;
  if (runCommand(std::string(kImageMagickConvert) + " " + source + " " + dir + "/" + name + " 2>&1",
                 output) != 0) {
    return "";
  }
  return readFileBytes(dir + "/" + name);
}

TEST(MoreFormats, BrokenFilesOfEachFormatAreRefusedWithTheirMessageAndNoOutput) {
  if (!imageMagickAvailable()) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir made;
  const std::string webp = magickFile(made.path(), "-size 20x10 xc:red", "a.webp");
  const std::string exr = magickFile(made.path(), "-size 20x10 gradient:", "a.exr");
  ASSERT_FALSE(webp.empty());
  ASSERT_FALSE(exr.empty());
  const auto refusal = [](const char* format, const char* name, const std::string& detail) {
    return std::string("ERROR: Can't read ") + format + " height (elevation) image '" + name +
           "': " + detail + ".\n";
  };
  const struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    std::string err;
  } cases[] = {
      {"PGM of 65535 x 65535 in a small file", "in.pgm", "P5\n65535 65535\n255\n\x01\x02",
       refusal("Netpbm", "in.pgm", "the file is too short for a picture of 65535 x 65535 pixels")},
      {"PGM wider than 65535", "in.pgm", "P5\n65536 1\n255\n\x01",
       refusal("Netpbm", "in.pgm", "width 65536 is not 1 to 65535")},
      {"PPM cut in its pixels", "in.ppm", "P6\n4 4\n255\n\x01\x02\x03",
       refusal("Netpbm", "in.ppm", "the file is too short for a picture of 4 x 4 pixels")},
      {"PAM whose tuple type does not match its depth", "in.pam",
       "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n\x01\x02\x03\x04"
       "\x05\x06",
       refusal("Netpbm", "in.pam", "tuple type GRAYSCALE needs depth 1, not 3")},
      {"plain PGM with a sample above its maxval", "in.pgm", "P2\n2 1\n255\n1 300\n",
       refusal("Netpbm", "in.pgm", "sample 300 is above maxval 255")},
      {"PFM of 65535 x 65535 in a small file", "in.pfm",
       std::string("Pf\n65535 65535\n-1\n\0\0\0\0", 22),
       refusal("PFM", "in.pfm", "the file is too short for a picture of 65535 x 65535 pixels")},
      {"PFM of scale 0", "in.pfm", std::string("Pf\n2 1\n0\n", 9) + std::string(8, '\0'),
       refusal("PFM", "in.pfm", "scale 0 is zero: its sign gives the byte order")},
      {"TIFF of 65535 x 65535 in a small file", "in.tif",
       tinyTiff(65535, 65535, 1, std::string("\x10\xf0", 2)),
       refusal("TIFF", "in.tif", "strip 0 lies past the end of the file")},
      {"WebP cut in half", "in.webp", webp.substr(0, webp.size() / 2),
       refusal("WebP", "in.webp",
               "the RIFF size of " + std::to_string(webp.size() - 8) + " bytes runs past the " +
                   std::to_string(webp.size() / 2) + " bytes of the file")},
      {"WebP claiming 16 MiB", "in.webp", std::string("RIFF\xff\xff\xff\x00WEBPVP8L", 16),
       refusal("WebP", "in.webp",
               "the RIFF size of 16777215 bytes runs past the 16 bytes of the file")},
      {"OpenEXR without its last chunk", "in.exr", exr.substr(0, exr.size() - 40), ""},
  };
  for (const Case& c : cases) {
    const FileRun run = runWith({{c.name, c.bytes}}, {c.name, "out.png"}, "out.png");
    EXPECT_EQ(run.result.exitStatus, 1) << c.what;
    if (!c.err.empty()) {
      EXPECT_EQ(run.result.err, c.err) << c.what;
    } else {
      // The library's own words about the chunk.
      EXPECT_EQ(
          run.result.err.rfind("ERROR: Can't read OpenEXR height (elevation) image 'in.exr': ", 0),
          0u)
          << run.result.err;
    }
    EXPECT_NE(run.result.out.find("Reading height (elevation) image...\n"), std::string::npos)
        << c.what;
    EXPECT_FALSE(run.outputExists) << c.what;
    // What a claimed size would take is never taken.
    EXPECT_LT(run.result.maxRssKb, 150 * 1024) << c.what;
  }
}

TEST(MoreFormats, FilesOfAKindNotReadAreRefusedForWhatTheyAre) {
  if (!imageMagickAvailable()) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir made;
  const std::string reads =
      "; stereogram reads PNG, JPEG, TGA, Netpbm, TIFF, WebP and OpenEXR files.\n";
  const struct Case {
    const char* name;
    std::string bytes;
    std::string err;
  } cases[] = {
      {"x.bmp", magickFile(made.path(), "-size 4x4 xc:red", "x.bmp"),
       "ERROR: 'x.bmp' is a BMP file" + reads},
      {"x.gif", magickFile(made.path(), "-size 4x4 xc:red", "x.gif"),
       "ERROR: 'x.gif' is a GIF file" + reads},
      {"x.ico", magickFile(made.path(), "-size 16x16 xc:red", "x.ico"),
       "ERROR: 'x.ico' is an ICO file" + reads},
      {"x.psd", magickFile(made.path(), "-size 4x4 xc:red", "x.psd"),
       "ERROR: 'x.psd' is a PSD file" + reads},
      // ImageMagick's policy forbids writing PDF: the start of one by hand.
      {"x.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", "ERROR: 'x.pdf' is a PDF file" + reads},
      {"x.heic",
       std::string("\0\0\0\x18"
                   "ftypheic\0\0\0\0mif1heic",
                   24),
       "ERROR: 'x.heic' is a HEIF file" + reads},
      {"x.avif",
       std::string("\0\0\0\x1c"
                   "ftypavif\0\0\0\0avifmif1",
                   24),
       "ERROR: 'x.avif' is an AVIF file" + reads},
      {"x.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n",
       "ERROR: 'x.svg' is an SVG file" + reads},
      {"x.xml", "<?xml version=\"1.0\"?>\n<a/>\n", "ERROR: 'x.xml' is an XML file" + reads},
      {"x.zip", std::string("PK\x03\x04\x14\0\0\0", 8), "ERROR: 'x.zip' is a zip file" + reads},
      {"x.tga.gz", std::string("\x1f\x8b\x08\0\0\0\0\0", 8),
       "ERROR: 'x.tga.gz' is a gzip file" + reads},
      {"x.tga", "", "ERROR: 'x.tga' is empty.\n"},
      {"notes.txt", "a height map, really\n",
       "ERROR: 'notes.txt' is not a picture file that stereogram reads; it reads PNG, JPEG, TGA, "
       "Netpbm, TIFF, WebP and OpenEXR files.\n"},
  };
  const std::string height = squareHeightMap(80, 20);
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.empty() && std::string(c.name) != "x.tga") << c.name;
    for (const bool asPattern : {false, true}) {
      const std::vector<std::string> args =
          asPattern ? std::vector<std::string>{"/PatT:" + std::string(c.name), "h.tga", "out.tga"}
                    : std::vector<std::string>{c.name, "out.tga"};
      const FileRun run = runWith({{c.name, c.bytes}, {"h.tga", height}}, args);
      EXPECT_EQ(run.result.exitStatus, 1) << c.name;
      EXPECT_EQ(run.result.err, c.err) << c.name << (asPattern ? " as pattern" : "");
      EXPECT_FALSE(run.outputExists) << c.name;
    }
  }
  // Float samples are depth: as a pattern image they are refused.
  const std::string pfm = std::string("Pf\n1 1\n-1\n", 10) + std::string("\0\0\x80\x3f", 4);
  const FileRun floats =
      runWith({{"d.pfm", pfm}, {"h.tga", height}}, {"/PatT:d.pfm", "h.tga", "out.tga"});
  EXPECT_EQ(floats.result.exitStatus, 1);
  EXPECT_EQ(floats.result.err,
            "ERROR: Can't read PFM pattern image 'd.pfm': float samples are read only in a height "
            "map.\n");
}

// The raster of a PPM file as a tool wrote it, after its magic number and three numbers; empty
// when the file is not a raw PPM.
std::string ppmRaster(const std::string& ppm) {
  if (ppm.compare(0, 2, "P6") != 0) return "";
  size_t at = 2;
  for (int field = 0; field < 3; ++field) {
    while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    while (at < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[at]))) ++at;
  }
  return at < ppm.size() ? ppm.substr(at + 1) : "";
}

// The raster of the file at `path` as dwebp (a WebP file) or Netpbm's pamtopnm and ppmtoppm (a
// Netpbm file) decode it to a PPM.
std::string decodedToPpm(const std::string& path, bool webp) {
  const std::string command = webp ? "/usr/bin/dwebp -quiet -ppm -o - -- " + path
                                   : "/usr/bin/pamtopnm < " + path + " | /usr/bin/ppmtoppm";
  std::string ppm;
  if (runCommand(command + " 2>/dev/null", ppm) != 0) return "(" + command + " failed)";
  return ppmRaster(ppm);
}

bool toolsAvailable() {
  return access("/usr/bin/dwebp", X_OK) == 0 && access("/usr/bin/pamtopnm", X_OK) == 0 &&
         access("/usr/bin/ppmtoppm", X_OK) == 0;
}

// dwebp and Netpbm read the WebP and the Netpbm outputs as the pixels of the TGA of the same run,
// grey and colour, named by their endings or asked for by --format, on standard output too.
TEST(MoreFormats, WebpAndNetpbmOutputsHoldThePixelsOfTheTgaOfTheSameRun) {
  if (!toolsAvailable()) GTEST_SKIP() << "dwebp or Netpbm is not installed";
  const std::string heightMap = squareHeightMap(150, 60);
  const struct Case {
    std::vector<std::string> options;
    const char* name;
    const char* written;  // what the file is called
    bool webp;            // a WebP file, else Netpbm
  } cases[] = {
      {{}, "out.webp", "out.webp", true},
      {{"/PatT:6"}, "out.WEBP", "out.WEBP", true},
      {{"/TrueOut"}, "out.pam", "out.pam", false},
      {{}, "out.pam", "out.pam", false},
      {{"/PatT:4"}, "out.ppm", "out.ppm", false},
      {{}, "out.ppm", "out.ppm", false},
      {{}, "out.pgm", "out.pgm", false},
      // Asked for by name, whatever the output is called.
      {{"--format=webp"}, "out.tga", "out.tga", true},
      // A name without an extension gets .TGA, whatever the format.
      {{"/Form:pam", "/PatT:5"}, "picture", "picture.TGA", false},
  };
  for (const Case& c : cases) {
    std::string what = c.name;
    for (const std::string& option : c.options) what += " " + option;
    std::vector<std::string> tgaArgs = {"/Rand:5", "height.tga", "plain.tga"};
    std::vector<std::string> args = {"/Rand:5", "height.tga", c.name};
    for (const std::string& option : c.options) {
      if (option.find("ormat") == std::string::npos && option.find("Form") == std::string::npos) {
        tgaArgs.push_back(option);
      }
      args.push_back(option);
    }
    const FileRun tga = runWith({{"height.tga", heightMap}}, tgaArgs, "plain.tga");
    TempDir dir;
    writeFileBytes(dir.file("height.tga"), heightMap);
    const ProgramResult run = runProgram(args, dir.path());
    ASSERT_EQ(tga.result.exitStatus, 0) << what << tga.result.err;
    ASSERT_EQ(run.exitStatus, 0) << what << run.err;
    const std::string expected = rgbOfTga(tga.output);
    ASSERT_FALSE(expected.empty()) << what;
    const std::string path = dir.file(c.written);
    ASSERT_TRUE(std::filesystem::exists(path)) << what;
    EXPECT_TRUE(decodedToPpm(path, c.webp) == expected) << what;
  }

  // On standard output, as asked for.
  TempDir dir;
  writeFileBytes(dir.file("height.tga"), heightMap);
  const ProgramResult tga = runProgram({"/Rand:5", "height.tga", "plain.tga"}, dir.path());
  ASSERT_EQ(tga.exitStatus, 0);
  const ProgramResult webp =
      runProgram({"/Rand:5", "--format=webp", "height.tga", "-"}, dir.path());
  ASSERT_EQ(webp.exitStatus, 0) << webp.err;
  EXPECT_EQ(webp.out.compare(0, 4, "RIFF"), 0);
  writeFileBytes(dir.file("stdout.webp"), webp.out);
  EXPECT_TRUE(decodedToPpm(dir.file("stdout.webp"), true) ==
              rgbOfTga(readFileBytes(dir.file("plain.tga"))));
}

// A run stopped with ESC leaves a whole WebP or Netpbm picture: the rows not made are white.
TEST(MoreFormats, AStoppedRunLeavesAWholeWebpOrNetpbmPictureWithWhiteRows) {
  if (!toolsAvailable()) GTEST_SKIP() << "dwebp or Netpbm is not installed";
  TempDir dir;
  writeFileBytes(dir.file("height.tga"), squareHeightMap(160, 90));
  const ProgramResult tga = runOnTerminal({"/Rand:5", "height.tga", "out.tga"}, dir.path(), "\033");
  ASSERT_EQ(tga.exitStatus, 0) << tga.out;
  // The stopped TGA is whole too, its rows not made white: the others must hold its picture.
  const std::string expected = rgbOfTga(readFileBytes(dir.file("out.tga")));
  ASSERT_EQ(expected.size(), size_t{3} * 228 * 93) << "160 + 68 pixels, 90 + 3 rows";
  ASSERT_EQ(expected.find_first_not_of('\xFF', expected.size() - 3 * 228), std::string::npos)
      << "the last row was never made";
  for (const char* name : {"out.webp", "out.pam"}) {
    const ProgramResult run = runOnTerminal({"/Rand:5", "height.tga", name}, dir.path(), "\033");
    ASSERT_EQ(run.exitStatus, 0) << run.out;
    EXPECT_NE(run.out.find("abborted in line 0 of 90.\r\n"), std::string::npos) << run.out;
    EXPECT_TRUE(decodedToPpm(dir.file(name), std::string(name) == "out.webp") == expected) << name;
  }
}

// A name that asks for a format not written, or a grey-only format for a colour picture, is
// refused before anything is read: here the height map does not even exist.
TEST(MoreFormats, NamesOfFormatsNotWrittenAreRefusedBeforeAnythingIsRead) {
  const std::string writes =
      " file, which stereogram does not write: lossy or palette formats blur the dots that carry "
      "the depth. It writes PNG, WebP, TGA and Netpbm files (.png, .webp, .tga, .pam, .ppm, "
      ".pgm).\n";
  const struct Case {
    std::vector<std::string> args;
    const char* name;
    std::string err;
  } cases[] = {
      {{"missing.tga", "out.jpg"}, "out.jpg", "ERROR: 'out.jpg' would be a JPEG" + writes},
      {{"missing.tga", "out.JPEG"}, "out.JPEG", "ERROR: 'out.JPEG' would be a JPEG" + writes},
      {{"missing.tga", "out.gif"}, "out.gif", "ERROR: 'out.gif' would be a GIF" + writes},
      {{"missing.tga", "out.bmp"}, "out.bmp", "ERROR: 'out.bmp' would be a BMP" + writes},
      {{"missing.tga", "out.tif"}, "out.tif", "ERROR: 'out.tif' would be a TIFF" + writes},
      {{"--format=png", "missing.tga", "out.tiff"},
       "out.tiff",
       "ERROR: 'out.tiff' would be a TIFF" + writes},
      {{"/PatT:4", "missing.tga", "out.pgm"},
       "out.pgm",
       "ERROR: 'out.pgm' would be a PGM file, which holds grey alone, and this run makes a colour "
       "picture: name it .ppm or .pam instead.\n"},
      {{"--format=jpg", "missing.tga", "out.tga"},
       "out.tga",
       "ERROR: --format takes png, webp, pam or tga, not 'jpg'.\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const ProgramResult run = runProgram(c.args, dir.path());
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(run.out.find("Reading"), std::string::npos) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.file(c.name))) << c.name;
  }
}

// A large PGM (by Netpbm's pgmramp) and a TIFF of strips (by tifffile) are read row by row: the
// program takes hardly more memory than on the plain TGA of the same pixels, which it reads a
// block of rows at a time, and makes the same picture.
constexpr char kLargeMapsScript[] = R"(
import subprocess, sys
import numpy, tifffile
out = sys.argv[1]
W, H = 6000, 4000
with open(out + '/big.pgm', 'wb') as pgm:
    subprocess.run(['/usr/bin/pgmramp', '-ellipse', str(W), str(H)], stdout=pgm, check=True)
data = open(out + '/big.pgm', 'rb').read()
raster = data[len(data) - W * H:]
header = bytes([0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, W & 255, W >> 8, H & 255, H >> 8, 8, 0x20])
open(out + '/big.tga', 'wb').write(header + raster)
tifffile.imwrite(out + '/big.tif', numpy.frombuffer(raster, numpy.uint8).reshape(H, W),
                 rowsperstrip=8)
)";

TEST(MoreFormats, LargeNetpbmAndTiffHeightMapsAreReadRowByRow) {
  if (access("/usr/bin/pgmramp", X_OK) != 0) GTEST_SKIP() << "Netpbm is not installed";
  TempDir dir;
  std::string output;
  if (!runScript(dir, kLargeMapsScript, output)) {
    GTEST_SKIP() << "the maps could not be written (tifffile?): " << output;
  }
  // A child's peak memory counts this process's own at its start, so nothing large is read
  // here while the runs are measured: the pictures are compared by cmp.
  const ProgramResult plain = runProgram({"/Rand:1", "big.tga", "plain.tga"}, dir.path());
  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  for (const char* file : {"big.pgm", "big.tif"}) {
    const std::string out = std::string(file) + ".tga";
    const ProgramResult run = runProgram({"/Rand:1", file, out}, dir.path());
    ASSERT_EQ(run.exitStatus, 0) << file << ": " << run.err;
    EXPECT_EQ(run.out, plain.out) << file;
    // The picture alone would take 23 MiB.
    EXPECT_LT(run.maxRssKb, plain.maxRssKb + 4 * 1024) << file;
    std::string differences;
    EXPECT_EQ(runCommand("cmp " + dir.file(out) + " " + dir.file("plain.tga"), differences), 0)
        << file << ": " << differences;
  }
}

}  // namespace
