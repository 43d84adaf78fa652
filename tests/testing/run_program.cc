/*
 * Starts a program as a child process, feeds its standard input and collects both outputs, exit
 * status and peak memory; small file helpers set up and inspect the directory it works in. Control
 * runs from pipes to spawn, then through one poll loop until both outputs end, and only then to
 * the wait for the child. A failed pipe or spawn throws, while a failing program is reported
 * through its exit status.
 */
#include "testing/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

ProgramResult runProgram(const std::vector<std::string>& args, const std::string& workDir,
                         const std::string& input, bool stdinIsNull, const std::string& argv0) {
  return runBinary(STEREOGRAM_BINARY, args, workDir, input, stdinIsNull, argv0);
}

// The binary is given as a path and isn't looked up in PATH. An empty argv0 means the child sees
// that path as its own name.
ProgramResult runBinary(const std::string& binary, const std::vector<std::string>& args,
                        const std::string& workDir, const std::string& input, bool stdinIsNull,
                        const std::string& argv0) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinIsNull) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  }
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  // File actions run in the order added, so the duplicates on 0, 1 and 2 exist before the
  // originals close. If the child kept inPipe[1], it would hold its own input open and never see
  // it end.
  for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

  // The pointers refer to the strings' own buffers, so argStrings must be complete before they are
  // taken and unchanged until the spawn.
  std::vector<std::string> argStrings;
  argStrings.push_back(argv0.empty() ? binary : argv0);
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argvPtrs;
  for (std::string& a : argStrings) argvPtrs.push_back(a.data());
  argvPtrs.push_back(nullptr);

  // Keys meant for the first progress check must be waiting before the program starts, or the
  // check could find the pipe still empty: input that fits the pipe is written up front.
  size_t written = 0;
  // An empty Linux pipe takes 4096 bytes without blocking, and this process still holds the read
  // end, so the write needs no running child.
  if (!stdinIsNull && !input.empty() && input.size() <= 4096) {
    const ssize_t w = write(inPipe[1], input.data(), input.size());
    if (w > 0) written = static_cast<size_t>(w);
  }

  pid_t pid = 0;
  const int spawnStatus =
      posix_spawn(&pid, binary.c_str(), &actions, nullptr, argvPtrs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copies of the child's ends: with a write end still open here, reading
  // the outputs would never reach their end.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (spawnStatus != 0) throw std::runtime_error("posix_spawn failed");

  // Feed standard input and drain both outputs together, so that no pipe fills up and blocks.
  signal(SIGPIPE, SIG_IGN);
  ProgramResult result;
  int inFd = inPipe[1];
  // Closing at once lets the child read end of file after the waiting bytes. Input of 10000 bytes
  // skips the early write and is fed by the loop.
  if (stdinIsNull || input.empty() || written == input.size()) {
    close(inFd);
    inFd = -1;
  } else {
    // POLLOUT promises only some room. A blocking write of the whole rest could stall while the
    // child itself waits for its output to be drained.
    setNonBlocking(inFd);
  }
  int outFd = outPipe[0];
  int errFd = errPipe[0];
  while (outFd >= 0 || errFd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    if (poll(fds, static_cast<nfds_t>(n), -1) < 0) continue;
    for (int i = 0; i < n; ++i) {
      // Hang-ups count as events too: the read below then returns 0 and closes that output.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inFd) {
        const ssize_t w = write(inFd, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        // With SIGPIPE ignored, a child that has closed its input makes the write fail instead of
        // killing the tests; the rest of the input is dropped.
        if (w < 0 || written == input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buffer[65536];
      const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      if (r > 0) {
        (fds[i].fd == outFd ? result.out : result.err).append(buffer, static_cast<size_t>(r));
      } else {
        close(fds[i].fd);
        (fds[i].fd == outFd ? outFd : errFd) = -1;
      }
    }
  }
  // Both outputs can end before the child has taken all its input.
  if (inFd >= 0) close(inFd);
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, not a maximum over earlier ones; Linux gives
  // ru_maxrss in kilobytes.
  wait4(pid, &status, 0, &usage);
  result.maxRssKb = usage.ru_maxrss;
  // Death by a signal follows the shell's convention: SIGSEGV, 11, becomes 139.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "stereogram-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// A file that can't be opened reads as an empty string, just like an empty file.
std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> directoryEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order; sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// The mask drops the file type but keeps setuid, setgid and sticky: mode 0100644 gives 0644. A
// result of 0 can also mean that stat failed.
unsigned permissionBits(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? static_cast<unsigned>(status.st_mode & 07777) : 0;
}
