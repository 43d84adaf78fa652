#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/progress.h"
#include "support/status.h"

// The rows' progress on the console: a start message, then a bar of 67 character cells between
// "0% ]" and "[ 100%", drawn in half cells as the rows come, each cell shown at once on an
// unbuffered console.
class ProgressBar final : public Progress {
 public:
  explicit ProgressBar(std::FILE* console) : console_(console) {}

  // "Calculating, please wait - press ESC to abbort..." on a line of its own.
  void start() override;

  // The first call draws the bar's frame and leaves the cursor on its first cell. Each call then
  // takes back the last cell printed with a backspace (code 8) and prints a '#' for each full
  // cell still missing and a '|' for a trailing half cell: step * 134 / total half cells, to the
  // nearest, halves upward.
  void advance(int32_t step, int32_t total) override;

  // Ends the bar's line.
  void stopped() override;

  // Completes the bar, leaving the cursor after it on the same line.
  void finished() override;

  // The character cells printed so far, a trailing half cell included.
  int32_t barCells() const { return barCells_; }

 private:
  std::FILE* console_;
  bool frameShown_ = false;
  int32_t barCells_ = 0;
  int32_t total_ = 1;  // of the last advance
};

// The rows' progress under --quiet: nothing is shown.
class SilentProgress final : public Progress {
 public:
  void start() override {}
  void advance(int32_t, int32_t) override {}
  void stopped() override {}
  void finished() override {}
};

// Reports a failure that ended the rows: the line that the start message or the bar left open on
// console is ended first, so that the "ERROR: " line on err stands on a line of its own.
void reportRowFailure(const Status& failure, std::FILE* console, std::FILE* err);
