#include "app/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/file_identity.h"
#include "support/input_file.h"

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool exists(const std::string& name) {
  struct stat status {};
  return lstat(name.c_str(), &status) == 0;
}

bool hasExtension(const std::string& name) {
  return name.find('.', lastComponentStart(name)) != std::string::npos;
}

// What an input name stands for, "-" being standard input.
FileIdentity identityOfInput(const std::string& name) {
  return isStandardStreamName(name) ? identityOfDescriptor(STDIN_FILENO) : identityOfPath(name);
}

}  // namespace

size_t lastComponentStart(const std::string& name) {
  for (size_t i = name.size(); i > 0; --i) {
    if (isSeparator(name[i - 1])) return i;
  }
  return 0;
}

std::string inputFileName(const std::string& name) {
  if (isStandardStreamName(name) || exists(name) || hasExtension(name)) return name;
  for (const char* extension : {".TGA", ".tga"}) {
    if (exists(name + extension)) return name + extension;
  }
  return name + ".TGA";
}

bool namesStandardOutput(const std::string& name) {
  if (isStandardStreamName(name)) return true;
  std::filesystem::path path = name;
  // As many links as the system follows; /proc/self/fd/1 itself is a link, so each name is
  // compared before its link is followed.
  for (int hop = 0; hop < 40; ++hop) {
    const std::string normal = path.lexically_normal().string();
    if (normal == "/dev/stdout" || normal == "/dev/fd/1" || normal == "/proc/self/fd/1") {
      return true;
    }
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return false;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return false;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return false;
}

int outputFileName(std::string& name, std::FILE* err) {
  if (namesStandardOutput(name)) return 0;
  if (!name.empty() && name.back() == '/') {
    std::fprintf(err, "ERROR: Can't write output file '%s': the name ends in '/', a directory.\n",
                 name.c_str());
    return 1;
  }
  struct stat status {};
  if (stat(name.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      std::fprintf(err, "ERROR: Can't write output file '%s': it is a directory.\n", name.c_str());
      return 1;
    }
    if (!S_ISREG(status.st_mode)) return 0;
  } else if (errno == ELOOP) {
    std::fprintf(err, "ERROR: Can't write output file '%s': %s.\n", name.c_str(),
                 std::strerror(ELOOP));
    return 1;
  }
  if (!hasExtension(name)) name += ".TGA";
  return 0;
}

int checkDistinctFiles(const FileIdentity& output, const std::string& outputName,
                       const std::string& heightName, const std::string& patternName,
                       std::FILE* err) {
  if (isStandardStreamName(heightName) && isStandardStreamName(patternName)) {
    std::fprintf(err,
                 "ERROR: The height image and the pattern image can't both be '-': standard "
                 "input can be read only once.\n");
    return 1;
  }
  // Devices and FIFOs may well be read and written at once; only a file would be overwritten.
  if (!output.regular) return 0;
  int status = 0;
  if (sameFile(output, identityOfInput(heightName))) {
    std::fprintf(err, "ERROR: The output file '%s' is the same file as the height image '%s'.\n",
                 outputName.c_str(), heightName.c_str());
    status = 1;
  }
  if (!patternName.empty() && sameFile(output, identityOfInput(patternName))) {
    std::fprintf(err, "ERROR: The output file '%s' is the same file as the pattern image '%s'.\n",
                 outputName.c_str(), patternName.c_str());
    status = 1;
  }
  return status;
}
