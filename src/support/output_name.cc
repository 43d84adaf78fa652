/*
 * Decides whether an output name can be written, using only queries of the file system: nothing is
 * opened or created, so an answer holds for the moment it is given. Both checks let names of
 * standard output pass first. checkOutputName then judges the name and what it leads to, while
 * checkOutputPlace resolves it with outputTarget and, for a new file, tests the directory that
 * directoryOf cuts from the result.
 */
#include "support/output_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "support/input_file.h"

namespace {

Status cantWrite(const std::string& name, const std::string& why) {
  return Status::error("Can't write output file '" + name + "': " + why + ".");
}

Status systemRefusal(const std::string& name, int error) {
  return cantWrite(name, std::strerror(error));
}

// The text of a symlink, or empty when `path` is none.
std::string linkText(const std::string& path) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return std::string();
    // readlink cuts a long text without an error, so a completely filled buffer may hold only part
    // of it: a text of 256 bytes is read again with room for 512.
    if (static_cast<size_t>(length) < buffer.size()) {
      return std::string(buffer.data(), static_cast<size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

bool namesStandardOutput(const std::string& name) {
  if (isStandardStreamName(name)) return true;
  std::filesystem::path path = name;
  // As many links as the system follows; the device names of descriptor 1 (/dev/std... among
  // them) are links to /proc/self/fd/1, itself a link, so each name is compared before its link
  // is followed.
  for (int hop = 0; hop < 40; ++hop) {
    // Only the comparison uses the normal form: dropping ".." from the path itself could change
    // which file it names when a symlink comes before it.
    const std::string normal = path.lexically_normal().string();
    if (normal == "/dev/fd/1" || normal == "/proc/self/fd/1") return true;
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return false;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return false;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return false;
}

Status checkOutputName(const std::string& name) {
  if (namesStandardOutput(name)) return Status();
  if (!name.empty() && name.back() == '/')
    return cantWrite(name, "the name ends in '/', a directory");
  struct stat status {};
  // stat follows symlinks, so a link to a directory is refused too; of its failures only a loop
  // counts here.
  if (stat(name.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return cantWrite(name, "it is a directory");
  } else if (errno == ELOOP) {
    return systemRefusal(name, ELOOP);
  }
  return Status();
}

Status checkOutputPlace(const std::string& name) {
  if (namesStandardOutput(name)) return Status();
  const std::string target = outputTarget(name);
  struct stat status {};
  if (stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return systemRefusal(name, EISDIR);
    if (S_ISREG(status.st_mode) && access(target.c_str(), W_OK) != 0) {
      return systemRefusal(name, errno);
    }
    return Status();
  }
  if (errno != ENOENT) return systemRefusal(name, errno);
  // A new file: its directory must be there, and take it.
  const std::string directory = directoryOf(target);
  struct stat directoryStatus {};
  if (stat(directory.c_str(), &directoryStatus) != 0) return systemRefusal(name, errno);
  if (!S_ISDIR(directoryStatus.st_mode)) return systemRefusal(name, ENOTDIR);
  // Making a new entry takes both write and search permission on the directory.
  if (access(directory.c_str(), W_OK | X_OK) != 0) return systemRefusal(name, errno);
  return Status();
}

std::string outputTarget(const std::string& name) {
  std::string path = name;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    const std::string text = linkText(path);
    if (text.empty()) break;
    const size_t slash = path.rfind('/');
    // With the slash kept, a link `a/near` holding `sub/far` leads to `a/sub/far`; a name without
    // a slash gives way to the text alone.
    path = text[0] == '/' || slash == std::string::npos ? text : path.substr(0, slash + 1) + text;
  }
  return path;
}

std::string directoryOf(const std::string& target) {
  const size_t slash = target.rfind('/');
  // The slash stays so that "/x" gives "/", not an empty name.
  return slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
}
