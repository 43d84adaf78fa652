#include "app/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "testing/captured_file.h"

namespace {

const std::string kStart = "Calculating, please wait - press ESC to abbort...\n";
const std::string kFrame =
    "0% ]................:................:................:................[ 100%\r0% ]";

// What a terminal shows of the bar text: backspaces take back the character before them.
std::string shownBar(const std::string& printed) {
  std::string shown;
  for (char c : printed) {
    if (c == '\b') {
      if (!shown.empty()) shown.pop_back();
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

// The bytes of whole runs, as the row loop tells them: the start, the count from 0, the checks
// after rows 0 and 8 of 9, and the end.
TEST(ProgressBar, PrintsTheBytesOfAFinishedAndOfAStoppedRun) {
  CapturedFile finished;
  ProgressBar bar(finished.file());
  bar.start();
  bar.advance(0, 9);
  bar.advance(0, 9);
  bar.advance(8, 9);  // n = 119: 59 cells and a half
  bar.finished();     // n = 134: the half cell taken back, 8 cells more
  EXPECT_EQ(finished.text(), kStart + kFrame + std::string(59, '#') + "|\b" + std::string(8, '#'));

  CapturedFile stopped;
  ProgressBar stoppedBar(stopped.file());
  stoppedBar.start();
  stoppedBar.advance(0, 100);
  stoppedBar.advance(0, 100);
  stoppedBar.advance(8, 100);
  stoppedBar.stopped();
  EXPECT_EQ(stopped.text(), kStart + kFrame + "#####|\n");
}

TEST(ProgressBar, PrintsCellsBackspacesAndHalfCells) {
  // A height image of 100 rows, the checks after rows 0 to 32.
  CapturedFile console;
  ProgressBar bar(console.file());
  size_t seen = 0;
  const struct {
    int32_t row;
    std::string printed;
    int32_t barCells;
  } steps[] = {
      {0, kFrame, 0},         // n = 0: the frame alone
      {8, "#####|", 6},       // n = 11
      {16, "\b#####|", 11},   // n = 21: the half cell is taken back and drawn over
      {24, "\b######", 16},   // n = 32: no half cell
      {32, "\b######|", 22},  // n = 43: the last full cell is taken back too, and redrawn
      {100, "\b" + std::string(46, '#'), 67},  // n = 134: cells 22 to 67
  };
  for (const auto& step : steps) {
    bar.advance(step.row, 100);
    const std::string all = console.text();
    EXPECT_EQ(all.substr(seen), step.printed) << "row " << step.row;
    EXPECT_EQ(bar.barCells(), step.barCells) << "row " << step.row;
    seen = all.size();
  }
  EXPECT_EQ(shownBar(console.text().substr(kFrame.size())), std::string(67, '#'));
}

TEST(ProgressBar, ShowsRoundedHalfCellsThroughAWholeRun) {
  for (const int32_t total : {1, 7, 100, 480, 1001}) {
    CapturedFile console;
    ProgressBar bar(console.file());
    for (int32_t row = 0; row <= total; row += row + 8 > total && row != total ? total - row : 8) {
      bar.advance(row, total);
      // n = row * 134 / total, to the nearest integer with halves upward.
      const int64_t n = (static_cast<int64_t>(row) * 268 + total) / (2 * total);
      const std::string expected =
          std::string(static_cast<size_t>(n / 2), '#') + (n % 2 == 1 ? "|" : "");
      ASSERT_EQ(shownBar(console.text().substr(kFrame.size())), expected)
          << "row " << row << " of " << total;
      ASSERT_EQ(bar.barCells(), (n + 1) / 2) << "row " << row << " of " << total;
      if (row == total) break;
    }
  }
}

TEST(ProgressBar, AFailureEndsTheLineBeforeItsErrorLine) {
  CapturedFile console;
  CapturedFile err;
  reportRowFailure(Status::error("Can't write to output file 'out.tga'."), console.file(),
                   err.file());
  EXPECT_EQ(console.text(), "\n");
  EXPECT_EQ(err.text(), "ERROR: Can't write to output file 'out.tga'.\n");
}

}  // namespace
