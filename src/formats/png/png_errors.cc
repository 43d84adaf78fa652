#include "formats/png/png_errors.h"

void onPngError(png_structp png, png_const_charp text) {
  auto& message = *static_cast<std::string*>(png_get_error_ptr(png));
  try {
    message = text != nullptr ? text : "unknown error";
  } catch (...) {
    // No memory for the text: the failure is still reported, without it.
    message.clear();
  }
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}
