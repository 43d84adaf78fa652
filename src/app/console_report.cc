/*
 * Prints the progress texts and failure lines of a run, picking the stream by the kind of the
 * Status. reportPictureRefusal repeats the steps of showPictureReading without the read, so a
 * change of order in one needs the same change in the other.
 */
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

void reportFailure(const Status& failure, const Console& console) {
  switch (failure.kind()) {
    case Status::Kind::kOk:
      return;
    case Status::Kind::kNoMemory:
      std::fputs(failure.errorLine().c_str(), console.messages);
      return;
    case Status::Kind::kError:
      break;
  }
  std::fputs(failure.errorLine().c_str(), console.errors);
}

void reportFailureAfterProgress(const Status& failure, const Console& console) {
  // kNoMemory gets no line end here, because its line goes on behind the progress text.
  if (failure.kind() == Status::Kind::kError) std::fputs("\n", console.text);
  reportFailure(failure, console);
}

void reportPictureRefusal(ImageRole role, const Status& failure, const Console& console) {
  printReadingText(role, console.text);
  reportFailureAfterProgress(failure, console);
  wipeProgressText(console.text);
}
