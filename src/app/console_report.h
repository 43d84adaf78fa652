#pragma once

#include <cstdio>

#include "image/image.h"
#include "support/status.h"

// How the program shows its reading of the pictures on the console: the progress texts, printed
// without a line end so that the next text can take their place, and the failures that the
// readers, the row sources and the scan of the height range return.

// "Reading height (elevation) image...", "Reading pattern image...": the progress text of reading
// a picture in `role`.
void printReadingText(ImageRole role, std::FILE* out);

// "Scaling height (Z) information...": the progress text of the scan of the heights present.
void printScalingText(std::FILE* out);

// Clears a progress text: a carriage return, 67 blanks (as wide as the widest of them) and a
// carriage return.
void wipeProgressText(std::FILE* out);

// Where the console text of a run goes: the progress texts (with the banner, the bar and
// "finished.") to `text`; the warnings and the memory line that stand among them to `messages`;
// the "ERROR: " lines to `errors`. Without --quiet the first two are standard output; under it the
// text goes nowhere and the messages go with the errors.
struct Console {
  std::FILE* text = stdout;
  std::FILE* messages = stdout;
  std::FILE* errors = stderr;
};

// Tells a failure at the start of a line: an error as "ERROR: <message>" on the errors; a picture
// that memory can't hold as its "ERROR: ..." line on the messages. Nothing for success.
void reportFailure(const Status& failure, const Console& console);

// Tells a failure where a progress text (or the progress bar) stands open on the text: an error
// first ends that line, then goes to the errors; the memory line follows the progress text on its
// line. Nothing for success.
void reportFailureAfterProgress(const Status& failure, const Console& console);

// Tells the refusal of a picture in `role` that was found without reading it (by its header check)
// as its reading would show it: the progress text, the failure, the wipe.
void reportPictureRefusal(ImageRole role, const Status& failure, const Console& console);

// The reading of a picture in `role` as the console shows it: its progress text, then `read`,
// then its failure if any, then the wipe. Returns what `read` returned.
template <typename Read>
Status showPictureReading(ImageRole role, const Console& console, Read read) {
  printReadingText(role, console.text);
  Status status = read();
  reportFailureAfterProgress(status, console);
  wipeProgressText(console.text);
  return status;
}
