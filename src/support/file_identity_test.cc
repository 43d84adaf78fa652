#include "support/file_identity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/run_program.h"

namespace {

namespace fs = std::filesystem;

// Every name that leads to a file gives the same identity: the file itself, a symlink to it, a
// hard link, and an open descriptor of it. Another file with the same bytes is another file.
TEST(FileIdentity, NamesAndDescriptorsOfOneFileAreTheSameFile) {
  TempDir dir;
  writeFileBytes(dir.file("picture.tga"), "bytes");
  writeFileBytes(dir.file("copy.tga"), "bytes");
  fs::create_symlink(dir.file("picture.tga"), dir.file("symlink.tga"));
  fs::create_hard_link(dir.file("picture.tga"), dir.file("hard.tga"));
  const int fd = open(dir.file("picture.tga").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);

  const FileIdentity picture = identityOfPath(dir.file("picture.tga"));
  EXPECT_TRUE(picture.known);
  EXPECT_TRUE(picture.regular);
  EXPECT_TRUE(sameFile(picture, picture));
  EXPECT_TRUE(sameFile(picture, identityOfPath(dir.file("symlink.tga"))));
  EXPECT_TRUE(sameFile(picture, identityOfPath(dir.file("hard.tga"))));
  EXPECT_TRUE(sameFile(picture, identityOfDescriptor(fd)));
  EXPECT_FALSE(sameFile(picture, identityOfPath(dir.file("copy.tga"))));
  close(fd);
}

TEST(FileIdentity, WhatIsNotARegularFileOrIsNotThere) {
  TempDir dir;
  fs::create_directory(dir.file("folder"));
  fs::create_symlink(dir.file("gone.tga"), dir.file("dangling.tga"));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);

  const FileIdentity folder = identityOfPath(dir.file("folder"));
  EXPECT_TRUE(folder.known);
  EXPECT_FALSE(folder.regular);
  const FileIdentity pipeEnd = identityOfDescriptor(fds[0]);
  EXPECT_TRUE(pipeEnd.known);
  EXPECT_FALSE(pipeEnd.regular);
  EXPECT_TRUE(sameFile(pipeEnd, identityOfDescriptor(fds[1])));  // both ends are one pipe
  close(fds[0]);
  close(fds[1]);

  // A name that leads nowhere, or a descriptor that is not open, is not known, and two files
  // that are not known are never the same file.
  const FileIdentity missing = identityOfPath(dir.file("gone.tga"));
  const FileIdentity dangling = identityOfPath(dir.file("dangling.tga"));
  const FileIdentity closed = identityOfDescriptor(fds[0]);
  for (const FileIdentity& unknown : {missing, dangling, closed}) {
    EXPECT_FALSE(unknown.known);
    EXPECT_FALSE(unknown.regular);
  }
  EXPECT_FALSE(sameFile(missing, dangling));
  EXPECT_FALSE(sameFile(missing, missing));
  EXPECT_FALSE(sameFile(closed, folder));
}

}  // namespace
