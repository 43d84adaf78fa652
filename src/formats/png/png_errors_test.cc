#include "formats/png/png_errors.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <string>

namespace {

// Raises `text` as a libpng error on a write structure whose callbacks are ours; returns whether
// control came back to the guarded frame, and leaves the kept message in `message`.
bool raiseGuarded(std::string& message, const char* text) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, onPngError, onPngWarning);
  if (png == nullptr) return false;
  bool cameBack = false;
  if (setjmp(png_jmpbuf(png))) {
    cameBack = true;
  } else {
    png_warning(png, "a warning is dropped");
    png_error(png, text);
  }
  png_destroy_write_struct(&png, nullptr);
  return cameBack;
}

TEST(PngErrors, KeepTheMessageAndComeBackToTheGuardedFrame) {
  std::string message = "an earlier error";
  ASSERT_TRUE(raiseGuarded(message, "the file could not be written"));
  EXPECT_EQ(message, "the file could not be written");
}

}  // namespace
