/*
 * Captures both streams of a ReaderOutput to check which one each error printer writes to, and
 * what a shared counter does to repeated errors.
 */
#include "formats/read_error.h"

#include <gtest/gtest.h>

#include "testing/captured_file.h"

namespace {

TEST(ReadError, EndsTheProgressLineOnlyOnce) {
  CapturedFile out;
  CapturedFile err;
  int counter = 0;
  printReadError("first", counter, ReaderOutput{out.file(), err.file()});
  printReadError("second", counter, ReaderOutput{out.file(), err.file()});
  EXPECT_EQ(counter, 2);
  // Only the call that finds the counter at 0 writes the newline.
  EXPECT_EQ(out.text(), "\n");
  EXPECT_EQ(err.text(), "ERROR: first\nERROR: second\n");
}

TEST(ReadError, MemoryMessageGoesWhereTheProgressTextStands) {
  CapturedFile out;
  CapturedFile err;
  printReadMemoryError(ReaderOutput{out.file(), err.file()});
  EXPECT_EQ(out.text(), "ERROR: not enough memory to read image.\n");
  EXPECT_EQ(err.text(), "");
}

}  // namespace
