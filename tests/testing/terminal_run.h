#pragma once

// Runs the built program on a pseudo-terminal of its own, as a user at a terminal does: keys come
// only from a terminal. Header-only, beside run_program.h and pseudo_terminal.h.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/pseudo_terminal.h"
#include "testing/run_program.h"

// Runs the program with the arguments in `workDir`, with a fresh pseudo-terminal as its
// controlling terminal, standard input, output and error, after `keys` were typed on it. The
// result's `out` holds everything the terminal showed (standard output and standard error
// together, and the echo of the keys); `err` stays empty.
inline ProgramResult runOnTerminal(const std::vector<std::string>& args, const std::string& workDir,
                                   const std::string& keys) {
  ProgramResult result;
  PseudoTerminal terminal;
  if (!terminal.readyAsLineTerminal() ||
      write(terminal.master(), keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    return result;
  }
  std::vector<std::string> argStrings = {STEREOGRAM_BINARY};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!terminal.becomeControllingTerminal() || chdir(workDir.c_str()) != 0) _exit(126);
    dup2(terminal.slave(), 0);
    dup2(terminal.slave(), 1);
    dup2(terminal.slave(), 2);
    close(terminal.master());
    close(terminal.slave());
    execv(STEREOGRAM_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  const auto readShown = [&](int waitMs) {
    pollfd fd{terminal.master(), POLLIN, 0};
    while (poll(&fd, 1, waitMs) > 0) {
      char buffer[4096];
      const ssize_t got = read(terminal.master(), buffer, sizeof buffer);
      if (got <= 0) return;
      result.out.append(buffer, static_cast<size_t>(got));
      waitMs = 0;
    }
  };
  while (waitpid(pid, &status, WNOHANG) != pid) readShown(10);
  readShown(0);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
