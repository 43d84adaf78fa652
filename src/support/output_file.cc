#include "support/output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "support/fatal_signals.h"
#include "support/output_name.h"

namespace {

// The temporary file that a fatal signal removes. A signal handler gets no arguments of ours, so
// the name has to sit at file level; it points into the open OutputFile's own string.
std::atomic<const char*> temporaryToRemove{nullptr};

void removeTemporary() {
  const char* name = temporaryToRemove.exchange(nullptr);
  if (name != nullptr) unlink(name);
}

// The six characters that make a temporary name unique; the same set as mkstemp's.
constexpr size_t kUniqueLength = 6;
constexpr char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A temporary name beside `target`, in the same directory, ending in '.' and kUniqueLength
// characters to be filled in. The kept part of the target's own name is shortened where the
// whole would pass the directory's name limit, so that every name that can be written has a
// temporary one; it is cut at a character's first byte, so that a UTF-8 name stays UTF-8.
std::string temporaryPattern(const std::string& target) {
  const size_t slash = target.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const long nameMax = pathconf(directoryOf(target).c_str(), _PC_NAME_MAX);
  const size_t limit = nameMax > 0 ? static_cast<size_t>(nameMax) : size_t{255};
  const size_t room = limit > kUniqueLength + 1 ? limit - kUniqueLength - 1 : 0;
  size_t kept = std::min(target.size() - nameStart, room);
  while (kept > 0 && kept < target.size() - nameStart &&
         (static_cast<unsigned char>(target[nameStart + kept]) & 0xC0) == 0x80) {
    --kept;
  }
  return target.substr(0, nameStart + kept) + "." + std::string(kUniqueLength, 'X');
}

// Fills the last kUniqueLength characters of `path` with new ones, drawn from the system's
// random source, or from the clock and the process where that gives nothing.
void fillUniquePart(std::string& path, unsigned attempt) {
  std::array<uint8_t, kUniqueLength> draws{};
  if (getrandom(draws.data(), draws.size(), GRND_NONBLOCK) != static_cast<ssize_t>(draws.size())) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t mix = static_cast<uint64_t>(now.tv_nsec) * 2654435761u +
                   static_cast<uint64_t>(getpid()) * 40503u + attempt;
    for (uint8_t& draw : draws) {
      mix = mix * 6364136223846793005u + 1442695040888963407u;
      draw = static_cast<uint8_t>(mix >> 56);
    }
  }
  const size_t start = path.size() - kUniqueLength;
  for (size_t i = 0; i < kUniqueLength; ++i) {
    path[start + i] = kNameCharacters[draws[i] % (sizeof kNameCharacters - 1)];
  }
}

// Makes a file under a new name from the pattern in `path` (see temporaryPattern): `make` is
// called with each name tried until it succeeds or fails otherwise than for a name that is
// taken. The name is filled in where `path` keeps it, so that the signal cleanup, reading it
// there, knows it from the moment the file exists. Returns what `make` returned last.
template <typename Make>
int makeUnderNewName(std::string& path, Make make) {
  int result = -1;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    fillUniquePart(path, attempt);
    result = make(path.c_str());
    if (result >= 0 || errno != EEXIST) break;
  }
  return result;
}

// A file with no name in the directory of `target`, for writing: nothing is left of it when the
// process ends before it is linked, however it ends. Returns its descriptor, or -1 with errno
// set, also where the file system or the kernel has no such files (EOPNOTSUPP, EISDIR, EINVAL).
int openUnnamed(const std::string& target) {
  return ::open(directoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives the unnamed file open on `fd` the name `path`. Returns 0, or -1 with errno set (EEXIST
// when the name is taken).
int linkUnnamed(int fd, const char* path) {
  const std::string descriptorPath = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, descriptorPath.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return -1;
  // No /proc: the descriptor itself, which the kernel may grant to privileged processes only.
  return linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH);
}

// Gives the file open on `fd` the owner and group of `replaced`, as far as the process may: root
// any, the owner a group it is in. What it may not give stays the process's own, as on any new
// file. Before the mode is set: a change of owner clears the set-user-ID and set-group-ID bits.
void keepOwner(int fd, const struct stat& replaced) {
  if (fchown(fd, replaced.st_uid, replaced.st_gid) != 0 && errno == EPERM) {
    [[maybe_unused]] const int groupGiven = fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
  }
}

mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

OutputFile::OutputFile(OutputFile&& other) noexcept { takeFrom(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    discard();
    takeFrom(other);
  }
  return *this;
}

void OutputFile::takeFrom(OutputFile& other) {
  stream_ = other.stream_;
  target_ = std::move(other.target_);
  temporary_ = std::move(other.temporary_);
  unnamed_ = other.unnamed_;
  cleanupHandle_ = other.cleanupHandle_;
  other.stream_ = nullptr;
  other.temporary_.clear();
  other.unnamed_ = false;
  other.cleanupHandle_ = -1;
  // A short name moves its characters: the signal cleanup must read them where they are now.
  if (!temporary_.empty()) temporaryToRemove.store(temporary_.c_str());
}

int OutputFile::open(const std::string& name, Temporary temporary) {
  discard();
  target_ = outputTarget(name);
  struct stat status {};
  const bool exists = stat(target_.c_str(), &status) == 0;
  // A name that can't be looked at can't be replaced either. A symlink loop above all: the rename
  // would put a file in place of the link it stops at.
  if (!exists && errno != ENOENT) return 1;
  if (exists && S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return 1;
  }
  if (exists && !S_ISREG(status.st_mode)) {
    stream_ = std::fopen(target_.c_str(), "wb");
    return stream_ != nullptr ? 0 : 1;
  }
  // The rename would replace a file that may not be written to: refuse it as opening it would.
  if (exists && access(target_.c_str(), W_OK) != 0) return 1;
  const mode_t mode = exists ? static_cast<mode_t>(status.st_mode & 07777) : newFileMode();

  // Beside the target, so that the rename stays within one file system.
  int fd = temporary == Temporary::kUnnamed ? openUnnamed(target_) : -1;
  unnamed_ = fd >= 0;
  if (!unnamed_) {
    fd = openNamedTemporary();
    if (fd < 0) {
      // A directory that may not be written, with a file in it that may: no temporary file can be
      // made, so the file is written in place, as an open for writing would. What a failed run
      // leaves there is then incomplete.
      if (!exists || (errno != EACCES && errno != EPERM)) return 1;
      stream_ = std::fopen(target_.c_str(), "wb");
      return stream_ != nullptr ? 0 : 1;
    }
  }
  if (exists) keepOwner(fd, status);
  if (fchmod(fd, mode) != 0 || (stream_ = fdopen(fd, "wb")) == nullptr) {
    const int savedErrno = errno;
    close(fd);
    discard();
    errno = savedErrno;
    return 1;
  }
  return 0;
}

int OutputFile::makeTemporaryName(const std::function<int(const char*)>& make) {
  // The signal cleanup knows the name before the file exists, so a signal at any moment after the
  // file has it removes it.
  temporary_ = temporaryPattern(target_);
  cleanupHandle_ = addFatalSignalCleanup(removeTemporary);
  temporaryToRemove.store(temporary_.c_str());
  const int result = makeUnderNewName(temporary_, make);
  if (result < 0) {
    // The name last tried may be another's file.
    const int savedErrno = errno;
    forgetTemporary();
    temporary_.clear();
    errno = savedErrno;
  }
  return result;
}

int OutputFile::openNamedTemporary() {
  return makeTemporaryName(
      [](const char* path) { return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
}

int OutputFile::nameUnnamed(int fd) {
  // A file can't be linked over an existing name: it gets a temporary one, which the rename then
  // moves onto the target as it does with a named temporary file.
  if (makeTemporaryName([fd](const char* path) { return linkUnnamed(fd, path); }) != 0) return 1;
  unnamed_ = false;
  return 0;
}

int OutputFile::adopt(int fd) {
  discard();
  stream_ = fdopen(fd, "wb");
  return stream_ != nullptr ? 0 : 1;
}

void OutputFile::adopt(std::FILE* stream) {
  discard();
  stream_ = stream;
}

int OutputFile::commit() {
  if (stream_ == nullptr) return 0;
  std::FILE* stream = stream_;
  stream_ = nullptr;
  // No fsync before the rename: the failures a run can meet (a full disk, a size limit, a signal)
  // are all seen here or earlier and leave the earlier file alone, and waiting for the disk would
  // make every large picture as slow as the disk instead of the page cache.
  bool stored = std::fflush(stream) == 0 && std::ferror(stream) == 0;
  int savedErrno = errno;
  if (stored && unnamed_ && nameUnnamed(fileno(stream)) != 0) {
    stored = false;
    savedErrno = errno;
  }
  if (std::fclose(stream) != 0 && stored) {
    stored = false;
    savedErrno = errno;
  }
  if (stored && !temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    stored = false;
    savedErrno = errno;
  }
  if (!stored) {
    discard();
    errno = savedErrno;
    return 1;
  }
  // The name is taken: there is no temporary file left to remove.
  forgetTemporary();
  temporary_.clear();
  return 0;
}

void OutputFile::discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  // Removed before the signal cleanup lets go of the name, so that no moment leaves it behind.
  // An unnamed file went with its descriptor.
  if (!temporary_.empty()) unlink(temporary_.c_str());
  forgetTemporary();
  temporary_.clear();
  unnamed_ = false;
}

void OutputFile::forgetTemporary() {
  temporaryToRemove.store(nullptr);
  if (cleanupHandle_ >= 0) {
    removeFatalSignalCleanup(cleanupHandle_);
    cleanupHandle_ = -1;
  }
}
