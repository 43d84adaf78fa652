#pragma once

#include <png.h>

#include <string>

// libpng reports errors through callbacks that the reader and the writer share. Their error
// pointer (png_get_error_ptr) is the std::string in which the last error's message is kept.
//
// Every call into libpng that can fail runs in a guarded frame (a setjmp on png_jmpbuf): the
// error callback keeps the message and jumps back there. The frames between hold no C++ objects,
// so the jump skips no destructor.

// Keeps libpng's message ("unknown error" when it gives none) and jumps back to the guarded
// frame that is running.
[[noreturn]] void onPngError(png_structp png, png_const_charp text);

// Drops the warning: the chunks warned about (gamma, profiles, text) are ignored anyway, and a
// written file has none.
void onPngWarning(png_structp png, png_const_charp text);
