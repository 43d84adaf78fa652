#include "support/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "support/memory_limit.h"

namespace {

// Reads `fd` to its end into `bytes`. Returns false with errno set on a read error, and throws
// std::bad_alloc when the input does not fit in memory: an endless input (/dev/zero) is given up
// once it holds more than a run plans to take, before the system runs out of memory for it.
bool readToEnd(int fd, std::vector<uint8_t>& bytes) {
  const size_t available = memoryAvailable();
  size_t used = 0;
  bytes.resize(size_t{1} << 16);
  for (;;) {
    if (used == bytes.size()) {
      // The buffer doubles, and for a moment the old one lives beside the new one.
      if (bytes.size() > available / 3) throw std::bad_alloc();
      bytes.resize(bytes.size() * 2);
    }
    const ssize_t got = read(fd, bytes.data() + used, bytes.size() - used);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    used += static_cast<size_t>(got);
  }
  bytes.resize(used);
  bytes.shrink_to_fit();
  return true;
}

}  // namespace

InputFile::~InputFile() { close(); }

void InputFile::close() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  std::vector<uint8_t>().swap(bytes_);
}

InputOpen InputFile::open(const std::string& name) {
  close();
  const bool standardInput = isStandardStreamName(name);
  const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return InputOpen::kNotOpened;
  const auto fail = [&](InputOpen result) {
    const int savedErrno = errno;
    if (!standardInput) ::close(fd);
    close();
    errno = savedErrno;
    return result;
  };
  struct stat status {};
  if (fstat(fd, &status) != 0) return fail(InputOpen::kNotOpened);
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return fail(InputOpen::kNotOpened);
  }
  // Standard input is a stream even when it is a file: it is read from where it stands, which
  // need not be the start.
  if (!standardInput && (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode))) {
    stream_ = fdopen(fd, "rb");
    return stream_ != nullptr ? InputOpen::kOpened : fail(InputOpen::kNotOpened);
  }
  try {
    if (!readToEnd(fd, bytes_)) return fail(InputOpen::kNotOpened);
  } catch (const std::bad_alloc&) {
    return fail(InputOpen::kNoMemory);
  }
  if (!standardInput) ::close(fd);
  // fmemopen wants a buffer even for an empty input; in mode "rb" it only reads from it.
  static const uint8_t kNoBytes = 0;
  void* buffer = bytes_.empty() ? const_cast<uint8_t*>(&kNoBytes) : bytes_.data();
  stream_ = fmemopen(buffer, bytes_.size(), "rb");
  if (stream_ == nullptr) {
    close();
    return InputOpen::kNoMemory;
  }
  return InputOpen::kOpened;
}
