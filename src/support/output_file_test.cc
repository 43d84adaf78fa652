#include "support/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/run_program.h"

namespace {

namespace fs = std::filesystem;

void put(OutputFile& output, const std::string& text) {
  ASSERT_NE(output.stream(), nullptr);
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), output.stream()), text.size());
}

// Whether the file system of `dir` makes files with no name (O_TMPFILE).
bool makesUnnamedFiles(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

constexpr OutputFile::Temporary kBothTemporaries[] = {OutputFile::Temporary::kUnnamed,
                                                      OutputFile::Temporary::kNamed};

const char* describe(OutputFile::Temporary temporary) {
  return temporary == OutputFile::Temporary::kUnnamed ? "unnamed" : "named";
}

TEST(OutputFile, WritesATemporaryFileThatTakesTheNameOnlyAtTheCommit) {
  for (const OutputFile::Temporary temporary : kBothTemporaries) {
    TempDir dir;
    writeFileBytes(dir.file("out.tga"), "old picture");
    OutputFile output;
    ASSERT_EQ(output.open(dir.file("out.tga"), temporary), 0);
    put(output, "new picture");
    // Until the commit the old file is whole. The new one is nowhere to be seen, or a second file
    // beside it where it needs a name.
    EXPECT_EQ(readFileBytes(dir.file("out.tga")), "old picture");
    const std::vector<std::string> during = directoryEntries(dir.path());
    if (temporary == OutputFile::Temporary::kUnnamed && makesUnnamedFiles(dir.path())) {
      EXPECT_EQ(during, std::vector<std::string>{"out.tga"});
    } else {
      ASSERT_EQ(during.size(), 2u) << describe(temporary);
      EXPECT_EQ(during[1].rfind("out.tga.", 0), 0u) << during[1];
      EXPECT_EQ(during[1].size(), 14u) << during[1];
    }
    ASSERT_EQ(output.commit(), 0);
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"out.tga"});
    EXPECT_EQ(readFileBytes(dir.file("out.tga")), "new picture");
  }
}

TEST(OutputFile, DiscardedOrDestroyedWritingLeavesTheOldFile) {
  for (const OutputFile::Temporary temporary : kBothTemporaries) {
    TempDir dir;
    writeFileBytes(dir.file("out.tga"), "old picture");
    {
      OutputFile output;
      ASSERT_EQ(output.open(dir.file("out.tga"), temporary), 0);
      put(output, "half a pic");
      output.discard();
      EXPECT_EQ(output.stream(), nullptr);
    }
    {
      OutputFile output;
      ASSERT_EQ(output.open(dir.file("out.tga"), temporary), 0);
      put(output, "half a pic");
    }
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"out.tga"})
        << describe(temporary);
    EXPECT_EQ(readFileBytes(dir.file("out.tga")), "old picture");
  }
}

// The permission bits of a replaced file are copied, whatever the umask would give a new one.
TEST(OutputFile, AReplacedFileKeepsItsMode) {
  for (const OutputFile::Temporary temporary : kBothTemporaries) {
    for (const mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0666}, mode_t{0700}}) {
      TempDir dir;
      writeFileBytes(dir.file("out.tga"), "old");
      ASSERT_EQ(chmod(dir.file("out.tga").c_str(), mode), 0);
      const mode_t saved = umask(077);
      OutputFile output;
      const int opened = output.open(dir.file("out.tga"), temporary);
      put(output, "new");
      const int committed = output.commit();
      umask(saved);
      ASSERT_EQ(opened, 0);
      ASSERT_EQ(committed, 0);
      EXPECT_EQ(readFileBytes(dir.file("out.tga")), "new");
      EXPECT_EQ(permissionBits(dir.file("out.tga")), mode)
          << describe(temporary) << " " << std::oct << mode;
    }
  }
}

// Root may give the new file any owner and group: those of the file it replaces, and the mode
// after them, since a change of owner clears the set-ID bits.
TEST(OutputFile, AReplacedFileKeepsItsOwnerAndGroupWhereTheProcessMayGiveThem) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  for (const OutputFile::Temporary temporary : kBothTemporaries) {
    TempDir dir;
    writeFileBytes(dir.file("out.tga"), "old");
    ASSERT_EQ(chown(dir.file("out.tga").c_str(), 4321, 8765), 0);
    ASSERT_EQ(chmod(dir.file("out.tga").c_str(), 06750), 0);
    OutputFile output;
    ASSERT_EQ(output.open(dir.file("out.tga"), temporary), 0);
    put(output, "new");
    ASSERT_EQ(output.commit(), 0);
    struct stat status {};
    ASSERT_EQ(stat(dir.file("out.tga").c_str(), &status), 0);
    EXPECT_EQ(readFileBytes(dir.file("out.tga")), "new");
    EXPECT_EQ(status.st_uid, 4321u) << describe(temporary);
    EXPECT_EQ(status.st_gid, 8765u) << describe(temporary);
    EXPECT_EQ(status.st_mode & 07777, 06750u) << describe(temporary);
  }
}

TEST(OutputFile, NewFileGetsTheModeOfANewlyCreatedFile) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    TempDir dir;
    const mode_t saved = umask(mask);
    OutputFile output;
    const int opened = output.open(dir.file("new.tga"));
    put(output, "picture");
    const int committed = output.commit();
    umask(saved);
    ASSERT_EQ(opened, 0);
    ASSERT_EQ(committed, 0);
    EXPECT_EQ(permissionBits(dir.file("new.tga")), 0666u & ~mask) << std::oct << mask;
  }
}

TEST(OutputFile, SymlinksAreFollowedAndStay) {
  TempDir dir;
  fs::create_directory(dir.file("pictures"));
  writeFileBytes(dir.file("pictures/real.tga"), "old");
  fs::create_symlink("pictures/real.tga", dir.file("link.tga"));
  fs::create_symlink("link.tga", dir.file("chain.tga"));
  fs::create_symlink("pictures/later.tga", dir.file("dangling.tga"));
  for (const char* name : {"link.tga", "chain.tga", "dangling.tga"}) {
    OutputFile output;
    ASSERT_EQ(output.open(dir.file(name)), 0) << name;
    put(output, name);
    ASSERT_EQ(output.commit(), 0) << name;
    EXPECT_TRUE(fs::is_symlink(dir.file(name))) << name;
    EXPECT_EQ(readFileBytes(dir.file(name)), name);
  }
  EXPECT_EQ(readFileBytes(dir.file("pictures/real.tga")), "chain.tga");
  EXPECT_EQ(readFileBytes(dir.file("pictures/later.tga")), "dangling.tga");
  EXPECT_EQ(directoryEntries(dir.path()),
            (std::vector<std::string>{"chain.tga", "dangling.tga", "link.tga", "pictures"}));
}

TEST(OutputFile, DevicesAndFifosAreWrittenDirectly) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // A reader on the FIFO, so that opening it for writing does not wait.
  const int reader = ::open(dir.file("fifo").c_str(), O_RDWR);
  ASSERT_GE(reader, 0);
  OutputFile toFifo;
  ASSERT_EQ(toFifo.open(dir.file("fifo")), 0);
  put(toFifo, "through");
  ASSERT_EQ(toFifo.commit(), 0);
  char got[8] = {};
  EXPECT_EQ(read(reader, got, 7), 7);
  EXPECT_EQ(std::string(got), "through");
  close(reader);

  fs::create_symlink("/dev/null", dir.file("null.tga"));
  OutputFile toNull;
  ASSERT_EQ(toNull.open(dir.file("null.tga")), 0);
  put(toNull, "gone");
  ASSERT_EQ(toNull.commit(), 0);
  EXPECT_TRUE(fs::is_symlink(dir.file("null.tga")));
  EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"fifo", "null.tga"}));
}

TEST(OutputFile, FullDeviceAndAdoptedDescriptorReportTheirWrites) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  OutputFile full;
  ASSERT_EQ(full.open("/dev/full"), 0);
  put(full, "does not fit");
  EXPECT_EQ(full.commit(), 1);
  EXPECT_EQ(errno, ENOSPC);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  OutputFile adopted;
  ASSERT_EQ(adopted.adopt(fds[1]), 0);
  put(adopted, "piped");
  ASSERT_EQ(adopted.commit(), 0);
  char got[6] = {};
  EXPECT_EQ(read(fds[0], got, 5), 5);
  EXPECT_EQ(std::string(got), "piped");
  close(fds[0]);
}

TEST(OutputFile, RefusesDirectoriesAndPlacesItCannotWrite) {
  TempDir dir;
  fs::create_directory(dir.file("sub"));
  OutputFile output;
  EXPECT_EQ(output.open(dir.file("sub")), 1);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(output.open(dir.file("missing/out.tga")), 1);
  EXPECT_EQ(output.stream(), nullptr);
  // A symlink loop is refused for the reason the system gives, and both links stay.
  fs::create_symlink("loop2.tga", dir.file("loop1.tga"));
  fs::create_symlink("loop1.tga", dir.file("loop2.tga"));
  EXPECT_EQ(output.open(dir.file("loop1.tga")), 1);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(output.stream(), nullptr);
  EXPECT_TRUE(fs::is_symlink(dir.file("loop1.tga")));
  EXPECT_TRUE(fs::is_symlink(dir.file("loop2.tga")));
  if (geteuid() != 0) {
    // Root may write anywhere; anyone else is refused a file without write permission.
    writeFileBytes(dir.file("locked.tga"), "kept");
    chmod(dir.file("locked.tga").c_str(), 0444);
    EXPECT_EQ(output.open(dir.file("locked.tga")), 1);
    EXPECT_EQ(readFileBytes(dir.file("locked.tga")), "kept");
  }
  EXPECT_EQ(directoryEntries(dir.path()).size(), geteuid() != 0 ? 4u : 3u);
}

// Runs `body` in a child process that may not write a directory it does not own: root's child
// becomes the user nobody for it. Returns the child's exit status (body's result), or 100 when it
// did not end normally.
template <typename Body>
int withoutPrivilege(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// In a directory that may not be written no temporary file can be made: a file that may be
// written is written in place, keeping its inode and so its mode and owner; one that may not is
// refused and kept. Written in place, what a failed run leaves is what it wrote.
TEST(OutputFile, InADirectoryThatMayNotBeWrittenAWritableFileIsWrittenInPlace) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string locked = dir.file("locked");
  fs::create_directory(locked);
  writeFileBytes(locked + "/open.tga", "old picture");
  writeFileBytes(locked + "/closed.tga", "old picture");
  ASSERT_EQ(chmod((locked + "/open.tga").c_str(), 0646), 0);
  ASSERT_EQ(chmod((locked + "/closed.tga").c_str(), 0444), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  struct stat before {};
  ASSERT_EQ(stat((locked + "/open.tga").c_str(), &before), 0);
  const std::vector<std::string> entries = directoryEntries(locked);

  const int status = withoutPrivilege([&] {
    for (const bool committed : {false, true}) {
      OutputFile output;
      if (output.open(locked + "/open.tga") != 0) return 10;
      const char* text = committed ? "new picture" : "half";
      std::fputs(text, output.stream());
      std::fflush(output.stream());
      struct stat during {};
      if (stat((locked + "/open.tga").c_str(), &during) != 0 || during.st_ino != before.st_ino) {
        return 11;
      }
      if (readFileBytes(locked + "/open.tga") != text) return 12;
      if (committed && output.commit() != 0) return 13;
    }
    OutputFile refused;
    if (refused.open(locked + "/closed.tga") != 1 || errno != EACCES) return 14;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readFileBytes(locked + "/open.tga"), "new picture");
  EXPECT_EQ(readFileBytes(locked + "/closed.tga"), "old picture");
  EXPECT_EQ(permissionBits(locked + "/open.tga"), 0646u);
  EXPECT_EQ(directoryEntries(locked), entries);
  chmod(locked.c_str(), 0755);
}

// Every name the directory takes can be written: the temporary name beside it keeps only as much
// of the name as leaves room for its unique part, and cuts a UTF-8 name between characters.
TEST(OutputFile, NamesUpToTheDirectorysLimitGetATemporaryNameThatFits) {
  TempDir dir;
  const long nameMax = pathconf(dir.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(nameMax, 16);
  const auto limit = static_cast<size_t>(nameMax);
  std::vector<std::string> names;
  for (size_t length = limit - 8; length <= limit; ++length) {
    names.push_back(std::string(length - 4, 'n') + ".tga");
  }
  // Two-byte characters from the first byte on: one cut in every second place would split one.
  const std::string accented = "\xc3\xa9";
  std::string wide;
  while (wide.size() + accented.size() <= limit) wide += accented;
  names.push_back(wide);
  std::string shifted = "x";
  shifted += wide.substr(0, wide.size() - 2);
  names.push_back(shifted);
  for (const std::string& name : names) {
    // The unnamed file gets a temporary name too, at the commit.
    for (const OutputFile::Temporary temporary : kBothTemporaries) {
      writeFileBytes(dir.file(name), "old");
      OutputFile output;
      ASSERT_EQ(output.open(dir.file(name), temporary), 0) << name.size();
      put(output, "new");
      const std::vector<std::string> during = directoryEntries(dir.path());
      for (const std::string& entry : during) {
        EXPECT_LE(entry.size(), limit);
        if (entry == name) continue;
        // The temporary name is a UTF-8 name as the name is.
        const std::string kept = entry.substr(0, entry.size() - 7);
        EXPECT_EQ(name.rfind(kept, 0), 0u) << entry;
        EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80u) << entry;
      }
      ASSERT_EQ(output.commit(), 0) << name.size() << " " << describe(temporary);
      EXPECT_EQ(readFileBytes(dir.file(name)), "new");
      EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{name});
      fs::remove(dir.file(name));
    }
  }
}

// A catchable signal removes a named temporary file; an unnamed one is gone with the process,
// after SIGKILL too.
TEST(OutputFile, ASignalLeavesNoTemporaryFile) {
  TempDir probe;
  const bool unnamedFiles = makesUnnamedFiles(probe.path());
  const struct {
    OutputFile::Temporary temporary;
    int signalNumber;
  } cases[] = {
      {OutputFile::Temporary::kNamed, SIGTERM},   {OutputFile::Temporary::kNamed, SIGINT},
      {OutputFile::Temporary::kNamed, SIGHUP},    {OutputFile::Temporary::kNamed, SIGUSR1},
      {OutputFile::Temporary::kUnnamed, SIGTERM}, {OutputFile::Temporary::kUnnamed, SIGKILL},
  };
  for (const auto& c : cases) {
    if (c.signalNumber == SIGKILL && !unnamedFiles) continue;
    TempDir dir;
    writeFileBytes(dir.file("out.tga"), "old picture");
    const pid_t pid = fork();
    if (pid == 0) {
      OutputFile output;
      if (output.open(dir.file("out.tga"), c.temporary) != 0) _exit(2);
      std::fputs("half", output.stream());
      std::fflush(output.stream());
      raise(c.signalNumber);
      _exit(3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.signalNumber << " " << status;
    EXPECT_EQ(WTERMSIG(status), c.signalNumber);
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"out.tga"})
        << describe(c.temporary) << " " << c.signalNumber;
    EXPECT_EQ(readFileBytes(dir.file("out.tga")), "old picture");
  }
}

}  // namespace
