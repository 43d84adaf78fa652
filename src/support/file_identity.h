#pragma once

#include <sys/types.h>

#include <string>

// Which file a name or a descriptor stands for: its device and inode, as the system counts them.
struct FileIdentity {
  bool known = false;    // the file exists (and could be looked at)
  bool regular = false;  // a regular file, not a directory, device, FIFO or socket
  dev_t device = 0;
  ino_t inode = 0;
};

// The file that `path` leads to, symlinks followed; not known when there is none.
FileIdentity identityOfPath(const std::string& path);

// The file that an open descriptor stands for; not known when the descriptor is not open.
FileIdentity identityOfDescriptor(int fd);

// Both known and the same file: the same device and inode, whatever names lead to it.
bool sameFile(const FileIdentity& a, const FileIdentity& b);
