#pragma once

// What a running child process has open, seen from outside: for tests that stop a run while it
// writes, whatever its temporary file is called (a file with no name shows as "#inode (deleted)").

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <system_error>

// Whether process `pid` has a file open in directory `dir` other than the file `except` there.
inline bool hasFileOpenIn(pid_t pid, const std::string& dir, const std::string& except) {
  std::error_code error;
  const std::filesystem::path where = std::filesystem::canonical(dir, error);
  if (error) return false;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.parent_path() == where && target.filename() != except) return true;
  }
  return false;
}
