#pragma once

// The Netpbm and PFM files that tests/fixtures/netpbm_fixtures.py writes with Netpbm's tools,
// ImageMagick and Pillow, each beside a PNG of the same picture by the same tool. They are written
// once per test program, into a directory that lasts as long as the program. Header-only.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/shell_command.h"

struct NetpbmFixture {
  std::string kind;       // "netpbm" or "pfm"
  std::string group;      // the writer: "netpbm", "imagemagick" or "pillow"
  std::string file;       // the file under test
  std::string reference;  // the PNG of the same picture
};

struct NetpbmFixtures {
  bool available = false;  // false when Pillow is missing or the script failed
  std::string why;         // what went wrong, for the skip message
  std::unique_ptr<TempDir> dir;
  std::vector<NetpbmFixture> cases;
  std::vector<std::pair<std::string, std::string>> missing;  // a writer, and why it is missing

  std::string path(const std::string& file) const { return dir->file(file); }

  // The cases of `kind` by `group`; empty, with `skip` saying why, when the writer is missing.
  std::vector<NetpbmFixture> of(const std::string& kind, const std::string& group,
                                std::string& skip) const {
    std::vector<NetpbmFixture> found;
    skip = why;
    if (!available) return found;
    for (const auto& [writer, reason] : missing) {
      if (writer == group) skip = reason;
    }
    for (const NetpbmFixture& fixture : cases) {
      if (fixture.kind == kind && fixture.group == group) found.push_back(fixture);
    }
    return found;
  }
};

inline const NetpbmFixtures& netpbmFixtures() {
  static const NetpbmFixtures fixtures = [] {
    NetpbmFixtures made;
    if (!pillowAvailable()) {
      made.why = "Pillow is not installed";
      return made;
    }
    made.dir = std::make_unique<TempDir>();
    std::string output;
    const std::string command = std::string(kSystemPython) +
                                " " STEREOGRAM_SOURCE_DIR "/tests/fixtures/netpbm_fixtures.py " +
                                made.dir->path() + " 2>&1";
    if (runCommand(command, output) != 0) {
      made.why = "the fixture script failed: " + output;
      return made;
    }
    std::ifstream manifest(made.dir->file("manifest.txt"));
    for (std::string line; std::getline(manifest, line);) {
      std::istringstream fields(line);
      NetpbmFixture fixture;
      fields >> fixture.kind >> fixture.group;
      if (fixture.kind == "missing") {
        std::string reason;
        std::getline(fields >> std::ws, reason);
        made.missing.emplace_back(fixture.group, reason);
      } else if (fields >> fixture.file >> fixture.reference) {
        made.cases.push_back(fixture);
      }
    }
    made.available = true;
    return made;
  }();
  return fixtures;
}
