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

// Runs the bash script `script` in directory `workDir`, with $STEREOGRAM set to `program` and
// standard input on /dev/null, for the tests that start the program as a shell does: with closed
// descriptors, in pipes and loops. Nothing is written into `workDir` but what the script writes.
// Returns what the script prints on standard output.
inline std::string runBashScript(const std::string& workDir, const std::string& program,
                                 const std::string& script) {
  std::FILE* scriptFile = std::tmpfile();
  if (scriptFile == nullptr) return std::string();
  std::fputs(script.c_str(), scriptFile);
  std::fflush(scriptFile);
  std::string output;
  const std::string command = "cd '" + workDir + "' && STEREOGRAM='" + program +
                              "' /usr/bin/bash /dev/fd/" + std::to_string(fileno(scriptFile)) +
                              " </dev/null";
  runCommand(command, output);
  std::fclose(scriptFile);
  return output;
}
