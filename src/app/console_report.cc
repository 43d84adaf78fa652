#include "app/console_report.h"

#include <string>

void printReadingText(ImageRole role, std::FILE* out) {
  std::fprintf(out, "Reading %s...", roleName(role));
}

void printScalingText(std::FILE* out) { std::fputs("Scaling height (Z) information...", out); }

void wipeProgressText(std::FILE* out) {
  static const std::string kWipe = "\r" + std::string(67, ' ') + "\r";
  std::fputs(kWipe.c_str(), out);
}

void reportFailure(const Status& failure, std::FILE* out, std::FILE* err) {
  switch (failure.kind()) {
    case Status::Kind::kOk:
      return;
    case Status::Kind::kNoMemory:
      std::fputs(failure.errorLine().c_str(), out);
      return;
    case Status::Kind::kError:
      break;
  }
  std::fputs(failure.errorLine().c_str(), err);
}

void reportFailureAfterProgress(const Status& failure, std::FILE* out, std::FILE* err) {
  if (failure.kind() == Status::Kind::kError) std::fputs("\n", out);
  reportFailure(failure, out, err);
}

void reportPictureRefusal(ImageRole role, const Status& failure, std::FILE* out, std::FILE* err) {
  printReadingText(role, out);
  reportFailureAfterProgress(failure, out, err);
  wipeProgressText(out);
}
