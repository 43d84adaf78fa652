#include "app/progress_bar.h"

namespace {

constexpr int kBackspace = 8;
constexpr int32_t kHalfCells = 134;  // the bar's 67 character cells

}  // namespace

void ProgressBar::start() {
  std::fputs("Calculating, please wait - press ESC to abbort...\n", console_);
}

void ProgressBar::advance(int32_t step, int32_t total) {
  total_ = total;
  if (!frameShown_) {
    // The carriage return and the first label again leave the cursor on the first cell.
    std::fputs(
        "0% ]................:................:................:................[ 100%\r0% ]",
        console_);
    frameShown_ = true;
  }
  // step * 134 / total rounded to the nearest half cell, halves upward.
  const auto halfCells = static_cast<int32_t>(step * static_cast<double>(kHalfCells) / total + 0.5);
  if (barCells_ > 0) {
    std::fputc(kBackspace, console_);
    --barCells_;
  }
  for (int32_t cell = barCells_; cell < halfCells / 2; ++cell) std::fputc('#', console_);
  barCells_ = (halfCells + 1) / 2;
  if (halfCells % 2 == 1) std::fputc('|', console_);
}

void ProgressBar::stopped() { std::fputc('\n', console_); }

void ProgressBar::finished() { advance(total_, total_); }

void reportRowFailure(const Status& failure, std::FILE* console, std::FILE* err) {
  std::fputs("\n", console);
  std::fputs(failure.errorLine().c_str(), err);
}
