#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What opening an input gave.
enum class InputOpen {
  kOpened,     // stream() reads the file from its start
  kNotOpened,  // no such file, no permission, a directory (errno says which)
  kNoMemory,   // a stream that had to be held in memory did not fit
};

// An input file open for reading as a stream that can seek, as the image readers need. A regular
// file (or a disk device) is read where it lies. Standard input ("-"), pipes, FIFOs, terminals
// and the like cannot seek: they are read to their end into memory first, however long they
// are, and the stream reads from there.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `name`; "-" is standard input, which is read but never closed.
  InputOpen open(const std::string& name);

  // The stream while the file is open, else null. It stays owned by this object.
  std::FILE* stream() const { return stream_; }

  // Closes the stream and gives back the memory that held the input.
  void close();

 private:
  std::FILE* stream_ = nullptr;
  std::vector<uint8_t> bytes_;  // the whole input, for one that cannot seek
};

// The name that stands for standard input or standard output.
inline bool isStandardStreamName(const std::string& name) { return name == "-"; }
