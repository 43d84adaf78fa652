#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// The file that a picture is written to, from its opening to the end of the run. A regular file
// is written to a temporary file in its directory, which takes the name only when the writing is
// committed: a run that fails, or that a signal ends, leaves any earlier file of that name as it
// was. The temporary file has no name while it is written (O_TMPFILE), so that not even SIGKILL
// leaves anything behind; where the file system has no such files it is a named one beside the
// target (`name.XXXXXX`, the name shortened where that would pass the directory's limit), which
// the catchable signals remove. Devices, FIFOs and standard output are written directly, and so
// is a file whose directory may not be written, where no temporary file can be. Only one object
// with a named temporary file may be open at a time (the signal cleanup knows one name).
class OutputFile {
 public:
  // The temporary file of a regular file: unnamed where the file system can make one, else named;
  // or named from the start, as on a file system without unnamed files.
  enum class Temporary : uint8_t { kUnnamed, kNamed };

  OutputFile() = default;
  ~OutputFile();  // discards what was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;

  // Opens `name` for writing. Symlinks are followed: the file they lead to is the one replaced,
  // and the links stay. An existing regular file must be writable; the new file gets its
  // permission bits, and its owner and group as far as the process may give them (root: both;
  // an owner: a group of its own). A file that did not exist gets the permission bits of a newly
  // created file (0666 less the umask). In a directory that may not be written, an existing regular
  // file is emptied and written in place. An existing file that is not regular is opened as it is.
  // Returns 0, or 1 with errno set (EISDIR for a directory, ELOOP for a symlink loop).
  int open(const std::string& name, Temporary temporary = Temporary::kUnnamed);

  // Takes over the open descriptor `fd` (standard output, say), or an open stream, and writes to
  // it directly. Returns 0, or 1 with errno set.
  int adopt(int fd);
  void adopt(std::FILE* stream);

  // The stream to write to while the file is open, else null.
  std::FILE* stream() const { return stream_; }

  // Ends the writing: everything is stored and the temporary file takes the name. Returns 0, or
  // 1 with errno set when the bytes could not all be stored or the name not be taken; the
  // temporary file is then removed and the earlier file untouched.
  int commit();

  // Ends the writing without keeping it: the temporary file is removed, the earlier file is
  // untouched. (What went to a device, a FIFO or standard output is gone already, and what went
  // to a file written in place is in it.)
  void discard();

 private:
  std::FILE* stream_ = nullptr;
  std::string target_;     // the file the name leads to, symlinks followed
  std::string temporary_;  // the named temporary file beside the target, else empty
  bool unnamed_ = false;   // the stream's file has no name yet: the commit links it
  int cleanupHandle_ = -1;

  // Gives a file a new temporary name beside the target with `make`, called with each name tried
  // until it succeeds or fails otherwise than with EEXIST. Returns what it returned last: negative,
  // with errno set and no name kept, when no name could be given.
  int makeTemporaryName(const std::function<int(const char*)>& make);
  int openNamedTemporary();  // the named temporary file's descriptor, or -1 with errno set
  int nameUnnamed(int fd);   // links the unnamed file under a temporary name; 0, or 1 with errno
  void forgetTemporary();
  void takeFrom(OutputFile& other);
};
