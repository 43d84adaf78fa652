#pragma once

// Runs other programs through the shell, for tests that check our TGA files against independent
// implementations (Pillow, ImageMagick). Header-only, beside run_program.h.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// The Debian packages' programs; the first `python3` or `convert` on PATH may be a stand-in.
inline const char kSystemPython[] = "/usr/bin/python3";
inline const char kImageMagickConvert[] = "/usr/bin/convert";

// Runs `command` through the shell; its standard output goes to `output`. Returns the exit
// status, or -1 when it could not be run or did not exit normally.
inline int runCommand(const std::string& command, std::string& output) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  output.clear();
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe))
    output.push_back(static_cast<char>(c));
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the system Python can import Pillow.
inline bool pillowAvailable() {
  std::string ignored;
  return access(kSystemPython, X_OK) == 0 &&
         runCommand(std::string(kSystemPython) + " -c 'import PIL.Image' 2>/dev/null", ignored) ==
             0;
}

inline bool imageMagickAvailable() { return access(kImageMagickConvert, X_OK) == 0; }
