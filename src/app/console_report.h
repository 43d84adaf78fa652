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

// Tells a failure at the start of a line: an error as "ERROR: <message>" on `err`; a picture that
// memory can't hold as its "ERROR: ..." line on `out`. Nothing for success.
void reportFailure(const Status& failure, std::FILE* out, std::FILE* err);

// Tells a failure where a progress text (or the progress bar) stands open on `out`: an error
// first ends that line on `out`, then goes to `err`; the memory line follows the progress text on
// its line. Nothing for success.
void reportFailureAfterProgress(const Status& failure, std::FILE* out, std::FILE* err);

// Tells the refusal of a picture in `role` that was found without reading it (by its header check)
// as its reading would show it: the progress text, the failure, the wipe.
void reportPictureRefusal(ImageRole role, const Status& failure, std::FILE* out, std::FILE* err);

// The reading of a picture in `role` as the console shows it: its progress text, then `read`,
// then its failure if any, then the wipe. Returns what `read` returned.
template <typename Read>
Status showPictureReading(ImageRole role, std::FILE* out, std::FILE* err, Read read) {
  printReadingText(role, out);
  Status status = read();
  reportFailureAfterProgress(status, out, err);
  wipeProgressText(out);
  return status;
}
