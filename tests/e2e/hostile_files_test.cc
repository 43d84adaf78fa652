// Files made to hurt: a few bytes that claim gigabytes of picture, and TGA layouts that the reader
// once misread. Each is refused with its reason, before any memory is taken for what it claims,
// and leaves no output; the memory of the run is bounded by the file, 64 MiB + 2000 bytes for each
// of its bytes. A large height map read row by row runs under a low address-space limit.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "testing/jpeg_builder.h"
#include "testing/png_builder.h"
#include "testing/run_program.h"
#include "testing/shell_command.h"
#include "testing/tga_builder.h"
#include "testing/tiff_builder.h"

namespace {

constexpr long kMiB = 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The memory a run on a file of `fileBytes` may take. Under the sanitizers the program itself
// takes more, their shadow memory and quarantine, whatever it reads.
long memoryBound(size_t fileBytes) {
  return 64 * kMiB + 2000 * static_cast<long>(fileBytes) + (kSanitized ? 256 * kMiB : 0);
}

// The child's peak memory is within the bound of a file of `fileBytes`. The peak as wait4 gives
// it counts the pages of this process at the spawn too: the bound is checked only where it can be
// seen, with this process's own peak well below it.
void expectWithinBound(const ProgramResult& result, size_t fileBytes) {
  const long bound = memoryBound(fileBytes);
  rusage own{};
  getrusage(RUSAGE_SELF, &own);
  if (own.ru_maxrss * 1024 < bound / 2) {
    EXPECT_LT(result.maxRssKb * 1024, bound) << "a file of " << fileBytes << " bytes";
  }
}

struct DirRun {
  ProgramResult result;
  std::vector<std::string> left;  // the names in the directory afterwards
};

DirRun runIn(const std::string& binary,
             const std::vector<std::pair<std::string, std::string>>& files,
             const std::vector<std::string>& args) {
  TempDir dir;
  for (const auto& [name, bytes] : files) writeFileBytes(dir.file(name), bytes);
  DirRun run;
  run.result = runBinary(binary, args, dir.path());
  run.left = directoryEntries(dir.path());
  return run;
}

std::string greyTgaOf(uint16_t width, uint16_t height) {
  std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(width));
  for (uint16_t y = 0; y < height; ++y) {
    for (uint16_t x = 0; x < width; ++x) rows[y][x] = static_cast<uint8_t>(x * 9 + y * 5);
  }
  return greyTga(rows);
}

// The hostile-file table: each file in the role it is given, with the message, the exit status
// and no output file, in a run whose peak memory stays within the file's bound.
TEST(HostileFiles, AreRefusedWithTheirReasonAndNoOutputWithinTheFilesMemoryBound) {
  const JpegClaim progressive{kArithmeticProgressive, 30000, 30000, 1, 120};
  JpegClaim progressiveColour = progressive;
  progressiveColour.components = 3;
  // The shape of a file a fuzzer found: its header alone once took 7 GB, before the run was
  // refused for the height of the output it would make.
  const JpegClaim tall{kArithmeticProgressive, 54000, 65020, 1, 125};
  const JpegClaim tallColour{kArithmeticProgressive, 16000, 65020, 3, 125};
  // Sequential files take no coefficient buffer: they once wrote 265 MB of output.
  const JpegClaim sequential{kArithmeticSequential, 16000, 16000, 1, 122};
  JpegClaim sequentialColour = sequential;
  sequentialColour.components = 3;
  TgaLayout grey15 = filledLayout(3, 40, 30, 15);
  grey15.pixels.assign(40 * 30 * 2, 0x11);
  const std::string height = greyTgaOf(100, 50);

  const auto claimRefusal = [](const std::string& role, const std::string& name, int width,
                               int rows, long mib, size_t bytes) {
    return "ERROR: Can't read JPEG " + role + " '" + name + "': its " + std::to_string(width) +
           " x " + std::to_string(rows) + " pixels would take " + std::to_string(mib) +
           " MiB to decode, more than a file of " + std::to_string(bytes) +
           " bytes may (48 MiB + 2000 bytes per byte of the file).\n";
  };
  // How a file is read: the height map of a run, its pattern image (beside a good height map),
  // or the stereogram that stereogram-reveal reads back.
  enum class As { kHeight, kPattern, kReveal };
  const struct Case {
    const char* what;
    std::string file;  // the hostile file
    const char* name;
    As as;
    std::string err;
  } cases[] = {
      {"progressive, grey", claimingJpeg(progressive), "bomb.jpg", As::kHeight,
       claimRefusal("height (elevation) image", "bomb.jpg", 30000, 30000, 2575, 120)},
      {"progressive, colour", claimingJpeg(progressiveColour), "bomb.jpg", As::kHeight,
       claimRefusal("height (elevation) image", "bomb.jpg", 30000, 30000, 7725, 120)},
      {"progressive, grey, 65020 rows", claimingJpeg(tall), "bomb.jpg", As::kHeight,
       claimRefusal("height (elevation) image", "bomb.jpg", 54000, 65020, 10046, 125)},
      {"progressive, colour, 65020 rows", claimingJpeg(tallColour), "bomb.jpg", As::kHeight,
       claimRefusal("height (elevation) image", "bomb.jpg", 16000, 65020, 8930, 125)},
      {"sequential, grey", claimingJpeg(sequential), "bomb.jpg", As::kHeight,
       claimRefusal("height (elevation) image", "bomb.jpg", 16000, 16000, 245, 122)},
      {"sequential, colour", claimingJpeg(sequentialColour), "bomb.jpg", As::kHeight,
       claimRefusal("height (elevation) image", "bomb.jpg", 16000, 16000, 733, 122)},
      {"progressive, grey, as the pattern image", claimingJpeg(progressive), "bomb.jpg",
       As::kPattern, claimRefusal("pattern image", "bomb.jpg", 30000, 30000, 4292, 120)},
      {"progressive, grey, read back", claimingJpeg(progressive), "bomb.jpg", As::kReveal,
       claimRefusal("stereogram", "bomb.jpg", 30000, 30000, 4292, 120)},
      {"TIFF of one deflate strip of a few bytes", tinyTiff(60000, 30000, 8, std::string(8, '\0')),
       "bomb.tif", As::kHeight,
       "ERROR: Can't read TIFF height (elevation) image 'bomb.tif': its 60000 x 30000 pixels "
       "would take 3434 MiB to decode, more than a file of 130 bytes may (48 MiB + 2000 bytes "
       "per byte of the file).\n"},
      {"15-bit grey TGA", buildTga(grey15), "grey15.tga", As::kHeight,
       "ERROR: Can't read TGA height (elevation) image 'grey15.tga': 15-bit grey pixels are not "
       "read.\n"},
      {"15-bit grey TGA as the pattern image", buildTga(grey15), "grey15.tga", As::kPattern,
       "ERROR: Can't read TGA pattern image 'grey15.tga': 15-bit grey pixels are not read.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = c.name;
    const DirRun run =
        c.as == As::kReveal
            ? runIn(STEREOGRAM_REVEAL_BINARY, {{file, c.file}}, {file, "out.png"})
            : runIn(STEREOGRAM_BINARY, {{file, c.file}, {"height.tga", height}},
                    c.as == As::kHeight ? std::vector<std::string>{"/Rand:1", file, "out.tga"}
                                        : std::vector<std::string>{"/Rand:1", "/PatT:" + file,
                                                                   "height.tga", "out.tga"});
    EXPECT_EQ(run.result.exitStatus, 1);
    EXPECT_EQ(run.result.err, c.err);
    std::vector<std::string> inputs = {file};
    if (c.as != As::kReveal) inputs.push_back("height.tga");
    EXPECT_EQ(run.left, inputs) << "no output";
    expectWithinBound(run.result, c.file.size());
  }
}

// Arithmetic coding itself is read: a file whose claim is within its budget makes its picture.
TEST(HostileFiles, ArithmeticCodedFilesWithinTheirBudgetAreRead) {
  for (const JpegClaim& claim : {JpegClaim{kArithmeticProgressive, 300, 200, 1, 0},
                                 JpegClaim{kArithmeticSequential, 300, 200, 3, 0},
                                 JpegClaim{kArithmeticProgressive, 4000, 3000, 1, 0}}) {
    SCOPED_TRACE(std::to_string(claim.width) + " x " + std::to_string(claim.height));
    const std::string file = claimingJpeg(claim);
    const DirRun run =
        runIn(STEREOGRAM_BINARY, {{"in.jpg", file}}, {"/Rand:1", "in.jpg", "out.tga"});
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
    EXPECT_EQ(run.result.err, "");
    EXPECT_EQ(run.left, (std::vector<std::string>{"in.jpg", "out.tga"}));
    expectWithinBound(run.result, file.size());
  }
}

// The grey of pixel (x, y) of the large height map: broad steps with a fine ripple, which deflate
// packs only so far.
uint8_t largeMapGrey(int x, int y) {
  return static_cast<uint8_t>((x / 600) * 20 + (y / 900) * 10 + ((x * 7 + y * 3) % 13));
}

// The same 8-bit grey picture as a TGA file and as a PNG file, written a row at a time.
void writeLargeMap(const std::string& tgaPath, const std::string& pngPath, int width, int height) {
  TgaLayout header;
  header.width = static_cast<uint16_t>(width);
  header.height = static_cast<uint16_t>(height);
  std::FILE* tga = std::fopen(tgaPath.c_str(), "wb");
  ASSERT_NE(tga, nullptr);
  const std::string tgaHeader = buildTga(header);
  std::fwrite(tgaHeader.data(), 1, tgaHeader.size(), tga);
  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 1), Z_OK);
  std::string idat;
  std::string row(static_cast<size_t>(width) + 1, '\0');  // the filter byte, then the pixels
  std::string out(1 << 16, '\0');
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      row[static_cast<size_t>(x) + 1] = static_cast<char>(largeMapGrey(x, y));
    std::fwrite(row.data() + 1, 1, static_cast<size_t>(width), tga);
    z.next_in = reinterpret_cast<Bytef*>(row.data());
    z.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      idat.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  ASSERT_EQ(std::fclose(tga), 0);
  writeFileBytes(pngPath,
                 pngSignature() +
                     ihdrChunk(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 8, 0) +
                     pngChunk("IDAT", idat) + iendChunk());
}

// Under `ulimit -v 100000` (98 MiB of address space, of which a run plans at most half) a PNG
// height map of 12000 x 9000 pixels, 103 MiB decoded, runs as the same map in TGA does: both are
// read a few rows at a time, and make the same stereogram.
TEST(HostileFiles, ALargePngHeightMapRunsUnderALowAddressSpaceLimitAsItsTgaDoes) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
  TempDir dir;
  writeLargeMap(dir.file("map.tga"), dir.file("map.png"), 12000, 9000);
  const auto limited = [&](const std::string& input, const std::string& output) {
    return runBinary("/bin/sh",
                     {"-c", "ulimit -v 100000 && exec \"$0\" \"$@\"", STEREOGRAM_BINARY, "/Rand:1",
                      input, output},
                     dir.path());
  };
  const ProgramResult fromTga = limited("map.tga", "from-tga.tga");
  ASSERT_EQ(fromTga.exitStatus, 0) << fromTga.err;
  const ProgramResult fromPng = limited("map.png", "from-png.tga");
  EXPECT_EQ(fromPng.exitStatus, 0);
  EXPECT_EQ(fromPng.err, "");
  EXPECT_EQ(fromPng.out, fromTga.out);
  std::string ignored;
  EXPECT_EQ(
      runCommand("cmp -s '" + dir.file("from-tga.tga") + "' '" + dir.file("from-png.tga") + "'",
                 ignored),
      0)
      << "the stereograms differ";
}

}  // namespace
