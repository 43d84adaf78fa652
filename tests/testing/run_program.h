#pragma once

// Test helpers that run the built stereogram program as a user does and capture what it prints.

#include <string>
#include <vector>

struct ProgramResult {
  int exitStatus = -1;  // exit status, or 128 + signal number when a signal ended it
  std::string out;      // standard output
  std::string err;      // standard error
  long maxRssKb = 0;    // the most memory the program held at once, in KiB
};

// Runs the program with the arguments (not including argv[0]) in directory `workDir`. Standard
// input is fed from `input` through a pipe, or is /dev/null when stdinIsNull is true.
// argv0 is what the program sees as its own path (defaults to the binary's path).
ProgramResult runProgram(const std::vector<std::string>& args, const std::string& workDir,
                         const std::string& input = "", bool stdinIsNull = true,
                         const std::string& argv0 = "");

// The same for the program at `binary` (argv0 defaults to that path).
ProgramResult runBinary(const std::string& binary, const std::vector<std::string>& args,
                        const std::string& workDir, const std::string& input = "",
                        bool stdinIsNull = true, const std::string& argv0 = "");

// A fresh empty directory below the system's temporary directory; removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Whole-file helpers.
std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);

// The names in a directory, sorted; and the permission bits of a file (0 when there is none).
std::vector<std::string> directoryEntries(const std::string& dir);
unsigned permissionBits(const std::string& path);
