/*
 * Writes tiny pictures into a memory sink and compares the resulting bytes with files spelled out
 * by hand. One helper takes a writer through start, two rows and finish for each kind; the
 * remaining tests call the writer directly to check sizes, the early header flush and the
 * refusals.
 */
#include "formats/netpbm/netpbm_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_sink.h"
#include "testing/status_text.h"

namespace {

// Two rows of two pixels: grey 10, 20 / 30, 40, or blue-green-red (1, 2, 3), (4, 5, 6) /
// (7, 8, 9), (10, 11, 12).
std::string writeTwoRows(NetpbmKind kind, bool trueColour) {
  MemorySink sink;
  NetpbmWriter writer(kind);
  const OutputShape shape{2, 2, trueColour};
  EXPECT_TRUE(writer.start(shape, sink).ok());
  const std::vector<uint8_t> grey = {10, 20, 30, 40};
  const std::vector<uint8_t> colour = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<uint8_t>& rows = trueColour ? colour : grey;
  // Half of the sample data is one row: 2 bytes for grey, 6 for colour.
  const size_t rowBytes = rows.size() / 2;
  EXPECT_TRUE(writer.writeRow(rows.data(), sink).ok());
  EXPECT_TRUE(writer.writeRow(rows.data() + rowBytes, sink).ok());
  EXPECT_TRUE(writer.finish(sink).ok());
  // Nothing may stay behind in the sink once finish has returned.
  EXPECT_EQ(sink.held, "");
  return sink.written;
}

TEST(NetpbmWriter, WritesTheHeaderAndTheRowsOfEachKind) {
  const std::string pamGrey =
      "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n";
  const std::string pamColour =
      "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n";
  // The colour rows with each pixel reversed: (1, 2, 3) is stored as 3, 2, 1.
  const std::string rgb = "\x03\x02\x01\x06\x05\x04\x09\x08\x07\x0c\x0b\x0a";
  const struct Case {
    const char* what;
    NetpbmKind kind;
    bool trueColour;
    std::string file;
  } cases[] = {
      {"PAM, grey", NetpbmKind::kPam, false, pamGrey + "\x0a\x14\x1e\x28"},
      {"PAM, colour", NetpbmKind::kPam, true, pamColour + rgb},
      {"PPM, colour", NetpbmKind::kPpm, true, "P6\n2 2\n255\n" + rgb},
      // Grey in a PPM file: three equal samples.
      {"PPM, grey", NetpbmKind::kPpm, false,
       "P6\n2 2\n255\n\x0a\x0a\x0a\x14\x14\x14\x1e\x1e\x1e\x28\x28\x28"},
      {"PGM, grey", NetpbmKind::kPgm, false, "P5\n2 2\n255\n\x0a\x14\x1e\x28"},
  };
  for (const Case& c : cases) EXPECT_EQ(writeTwoRows(c.kind, c.trueColour), c.file) << c.what;
}

TEST(NetpbmWriter, AnnouncesEveryRowAndFlushesItsHeaderAtOnce) {
  NetpbmWriter ppm(NetpbmKind::kPpm);
  EXPECT_TRUE(ppm.needsEveryRow());
  // 5 * 7 pixels of three samples each, although the rows are grey; PAM below stores one sample,
  // hence 35.
  EXPECT_EQ(ppm.storedRowBytes({5, 7, false}), 105u);
  EXPECT_EQ(NetpbmWriter(NetpbmKind::kPam).storedRowBytes({5, 7, false}), 35u);
  MemorySink sink;
  ASSERT_TRUE(ppm.start({5, 7, false}, sink).ok());
  // No row has been written yet, so the header must have arrived by its own flush.
  EXPECT_EQ(sink.written, "P6\n5 7\n255\n");
  EXPECT_EQ(sink.flushes, 1);
}

TEST(NetpbmWriter, RefusesColourInAPgmAndAFileThatTakesNoBytes) {
  MemorySink sink;
  NetpbmWriter pgm(NetpbmKind::kPgm);
  EXPECT_EQ(statusText(pgm.start({2, 2, true}, sink)), "error: a PGM file holds grey only");
  // The refusal must come before the header, leaving the output untouched.
  EXPECT_EQ(sink.written, "");
  MemorySink full(64, 0);
  NetpbmWriter pam(NetpbmKind::kPam);
  // The sink's refusal has to surface from start itself, not from a later row.
  EXPECT_EQ(statusText(pam.start({2, 2, false}, full)), "error: the file could not be written");
}

}  // namespace
