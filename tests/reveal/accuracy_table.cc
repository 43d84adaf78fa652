// Prints the accuracy of stereogram-reveal on stereogram's own output from the bundled samples,
// as a table per pattern type and option: the share of counted pixels whose recovered repeat
// distance lies within one oversampled pixel of the one the generator used. A second table
// gives the same for JPEG copies (when ImageMagick is installed) and for a stereogram from
// pamstereogram (when netpbm is).
//   reveal_accuracy            the tables, in Markdown
//   reveal_accuracy --detail   one line per sample and run besides, on standard error

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/sample_images.h"
#include "testing/reveal_runs.h"
#include "testing/shell_command.h"

namespace {

struct PatternRow {
  const char* title;
  const char* patternType;
};

const PatternRow kRows[] = {
    {"1 black and white dots", "1"},
    {"4 five-colour dots", "4"},
    {"5 ramp-colour dots", "5"},
    {"2 bars", "2"},
    {"3 strokes", "3"},
    {"6 hard discs", "6"},
    {"7 soft discs", "7"},
    {"image (pattern.tga)", "pattern.tga"},
};

}  // namespace

int main(int argc, char** argv) {
  const bool detail = argc > 1 && std::strcmp(argv[1], "--detail") == 0;
  const std::vector<samples::SampleFile> files = samples::bundledSamples();
  std::string pattern;
  std::vector<const samples::SampleFile*> heightMaps;
  for (const samples::SampleFile& file : files) {
    if (file.name == "pattern.tga") {
      pattern = file.bytes;
    } else {
      heightMaps.push_back(&file);
    }
  }

  std::string table = "| pattern type |";
  for (const RunOptions& column : accuracyOptions()) table += std::string(" ") + column.name + " |";
  table += "\n|---|";
  for (size_t i = 0; i < accuracyOptions().size(); ++i) table += "---:|";
  table += "\n";
  for (const PatternRow& row : kRows) {
    table += std::string("| ") + row.title + " |";
    for (const RunOptions& column : accuracyOptions()) {
      AccuracyCount total;
      std::string failure;
      for (const samples::SampleFile* heightMap : heightMaps) {
        StereogramRun run;
        run.patternType = row.patternType;
        column.apply(run);
        const bool image = run.patternType == "pattern.tga";
        const RevealRun result = revealStereogramRun(heightMap->bytes, run, image ? pattern : "");
        if (!result.error.empty()) failure = result.error;
        total += result.accuracy;
        if (detail) {
          std::fprintf(stderr, "%-22s %-16s %-11s strip %3d (found %3d) unknown %6lld  %6.2f %%\n",
                       row.title, column.name, heightMap->name.c_str(), result.expectedStrip,
                       result.foundStrip, static_cast<long long>(result.unknownCount),
                       100.0 * result.accuracy.share());
        }
      }
      char cell[64];
      std::snprintf(cell, sizeof cell, " %.1f %% |", 100.0 * total.share());
      table += failure.empty() ? std::string(cell) : " failed |";
      if (!failure.empty())
        std::fprintf(stderr, "%s, %s: %s\n", row.title, column.name, failure.c_str());
    }
    table += "\n";
  }
  table += "\n| stereogram | share |\n|---|---:|\n";
  if (imageMagickAvailable()) {
    // The same pictures after a lossy round: ImageMagick saves them as JPEG.
    for (const PatternRow& row :
         {PatternRow{"1 black and white dots", "1"}, PatternRow{"4 five-colour dots", "4"}}) {
      AccuracyCount total;
      for (const samples::SampleFile* heightMap : heightMaps) {
        StereogramRun run;
        run.patternType = row.patternType;
        total += revealStereogramRun(heightMap->bytes, run, "", 90).accuracy;
      }
      char cell[64];
      std::snprintf(cell, sizeof cell, " %.1f %% |", 100.0 * total.share());
      table += std::string("| ") + row.title + ", saved as JPEG (quality 90) by ImageMagick |" +
               cell + "\n";
    }
  }
  if (pamstereogramAvailable()) {
    for (const samples::SampleFile* heightMap : heightMaps) {
      if (heightMap->name != "sphere.tga") continue;
      const RevealRun result = revealPamstereogramRun(heightMap->bytes, 52, 68);
      char cell[64];
      std::snprintf(cell, sizeof cell, " %.1f %% |", 100.0 * result.accuracy.share());
      table +=
          "| `pamstereogram -planes=52,68` (netpbm) of `sphere.tga`, against its height map "
          "scaled linearly to its separations of 68 to 52 pixels |" +
          (result.error.empty() ? std::string(cell) : " failed |") + "\n";
      if (!result.error.empty()) std::fprintf(stderr, "pamstereogram: %s\n", result.error.c_str());
    }
  }
  std::fputs(table.c_str(), stdout);
  return 0;
}
