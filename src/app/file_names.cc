/*
 * Turns typed file names into the names that are opened or written, and keeps the output from
 * being one of the inputs. Existence is asked of the file system at the moment of the call, so the
 * answer can change between calls. checkDistinctFiles compares identities rather than spellings,
 * and thus needs the finished names, with any extension already added.
 */
#include "app/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include "support/file_identity.h"
#include "support/input_file.h"
#include "support/output_name.h"

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool exists(const std::string& name) {
  struct stat status {};
  // lstat does not follow a symlink, so a dangling one still counts as existing.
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
  // i stands one past the character looked at: for "dir/name" the loop ends at i = 4, the start of
  // "name".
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

int outputFileName(std::string& name, std::FILE* err) {
  if (namesStandardOutput(name)) return 0;
  if (const Status checked = checkOutputName(name); !checked.ok()) {
    std::fputs(checked.errorLine().c_str(), err);
    return 1;
  }
  struct stat status {};
  // stat follows symlinks, so a link to a device keeps its name; when stat fails, as for a new
  // name, the extension rule applies.
  if (stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return 0;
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
  // Both inputs are compared before the return, so an output equal to both is reported twice.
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
