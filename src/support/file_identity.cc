/*
 * Reduces what stat or fstat reports to a device and inode pair for comparison; a failed call
 * yields a default identity, not known.
 */
#include "support/file_identity.h"

#include <sys/stat.h>

namespace {

FileIdentity identityOf(const struct stat& status) {
  FileIdentity identity;
  identity.known = true;
  identity.regular = S_ISREG(status.st_mode);
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  return identity;
}

}  // namespace

FileIdentity identityOfPath(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? identityOf(status) : FileIdentity{};
}

FileIdentity identityOfDescriptor(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 ? identityOf(status) : FileIdentity{};
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  // Two failed lookups both hold device 0 and inode 0, so without the known checks they would
  // match.
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}
