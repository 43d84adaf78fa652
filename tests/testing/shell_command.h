#pragma once

// Runs other programs through the shell, for tests that check our TGA files against independent
// implementations (Pillow, ImageMagick). Header-only, beside run_program.h.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// Runs the bash script `script` in directory `workDir`, with $STEREOGRAM set to `program`, standard
// input on /dev/null and every signal at its default action, as a login shell starts (a test
// program may ignore SIGPIPE, and an ignored signal would stay ignored in the script), for the
// tests that start the program as a shell does: with closed descriptors, in pipes and loops.
// Nothing is written into `workDir` but what the script writes. Returns what the script prints on
// standard output.
inline std::string runBashScript(const std::string& workDir, const std::string& program,
                                 const std::string& script) {
  int output[2];
  if (pipe(output) != 0) return std::string();
  const pid_t pid = fork();
  if (pid == 0) {
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) signal(signalNumber, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(output[1]);
    if (chdir(workDir.c_str()) != 0 || setenv("STEREOGRAM", program.c_str(), 1) != 0) _exit(126);
    execl("/usr/bin/bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(output[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  close(output[0]);
  waitpid(pid, nullptr, 0);
  return text;
}
