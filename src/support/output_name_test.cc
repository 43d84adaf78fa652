/*
 * Runs the output name checks on real files, directories, symlinks and a FIFO set up in a
 * temporary directory, and on device names of the system. The expected reasons are the system's
 * own error texts, except where checkOutputName words them itself. The permission test depends on
 * the user the process runs as, so it is skipped for root.
 */
#include "support/output_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/run_program.h"
#include "testing/status_text.h"

namespace {

namespace fs = std::filesystem;

TEST(OutputName, StandardOutputByItsNames) {
  TempDir dir;
  fs::create_symlink("/dev/stdout", dir.file("link"));
  // A relative link: `chain` leads to `link` beside it and from there to /dev/stdout, so both hops
  // must be followed.
  fs::create_symlink("link", dir.file("chain"));
  fs::create_symlink("/dev/null", dir.file("null"));
  writeFileBytes(dir.file("out.tga"), "");
  for (const std::string& name :
       {std::string("-"), std::string("/dev/stdout"), std::string("/dev/fd/1"),
        std::string("/proc/self/fd/1"), std::string("/dev//stdout"), dir.file("link"),
        dir.file("chain")}) {
    EXPECT_TRUE(namesStandardOutput(name)) << name;
  }
  // Near misses: the name of another descriptor, a different device and a link to it, a regular
  // file, a missing one and an empty name.
  for (const std::string& name :
       {std::string("/dev/stdin"), std::string("/dev/null"), dir.file("null"), dir.file("out.tga"),
        dir.file("missing"), std::string("")}) {
    EXPECT_FALSE(namesStandardOutput(name)) << name;
  }
}

// The name's own shape and what it is, and where a file of it would have to go, each refused
// with the reason; what can be written passes both checks.
TEST(OutputName, RefusesNamesThatCantBeWrittenWithTheReason) {
  TempDir dir;
  fs::create_directory(dir.file("folder"));
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  writeFileBytes(dir.file("existing.png"), "x");
  writeFileBytes(dir.file("plain"), "x");
  // Each of the two links points to the other, so no file is ever reached and stat fails with
  // ELOOP.
  fs::create_symlink("loop2", dir.file("loop1"));
  fs::create_symlink("loop1", dir.file("loop2"));
  fs::create_symlink("existing.png", dir.file("link.png"));
  fs::create_symlink("new.png", dir.file("dangling.png"));
  // The link itself sits in an existing directory; only the directory of its target is missing, so
  // checkOutputPlace has to resolve the link to refuse it.
  fs::create_symlink("no/such/new.png", dir.file("astray.png"));
  fs::create_symlink("folder", dir.file("to-folder"));
  auto cant = [](const std::string& name, const std::string& why) {
    return "error: Can't write output file '" + name + "': " + why + ".";
  };
  // The two answers can differ: for `plain/out.png` stat fails with ENOTDIR, which checkOutputName
  // lets pass and checkOutputPlace returns. For `new/`, directoryOf gives back the whole name, and
  // no such directory exists.
  const struct {
    std::string name;
    std::string byName;   // checkOutputName's answer
    std::string byPlace;  // checkOutputPlace's
  } cases[] = {
      {dir.file("new.png"), "ok", "ok"},
      {dir.file("existing.png"), "ok", "ok"},
      {dir.file("link.png"), "ok", "ok"},      // the file it leads to is replaced
      {dir.file("dangling.png"), "ok", "ok"},  // made where it points
      {dir.file("fifo"), "ok", "ok"},
      {"/dev/null", "ok", "ok"},
      {"-", "ok", "ok"},
      {"/dev/stdout", "ok", "ok"},
      {dir.file("folder"), cant(dir.file("folder"), "it is a directory"),
       cant(dir.file("folder"), "Is a directory")},
      {dir.file("to-folder"), cant(dir.file("to-folder"), "it is a directory"),
       cant(dir.file("to-folder"), "Is a directory")},
      {dir.file("new/"), cant(dir.file("new/"), "the name ends in '/', a directory"),
       cant(dir.file("new/"), "No such file or directory")},
      {dir.file("loop1"), cant(dir.file("loop1"), "Too many levels of symbolic links"),
       cant(dir.file("loop1"), "Too many levels of symbolic links")},
      {dir.file("no/such/out.png"), "ok",
       cant(dir.file("no/such/out.png"), "No such file or directory")},
      {dir.file("astray.png"), "ok", cant(dir.file("astray.png"), "No such file or directory")},
      {dir.file("plain/out.png"), "ok", cant(dir.file("plain/out.png"), "Not a directory")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(statusText(checkOutputName(c.name)), c.byName) << c.name;
    EXPECT_EQ(statusText(checkOutputPlace(c.name)), c.byPlace) << c.name;
  }
}

// What the process may not write: a file, or a new file's directory. (Root may write either.)
TEST(OutputName, RefusesWhatMayNotBeWritten) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anything";
  TempDir dir;
  fs::create_directory(dir.file("locked"));
  // Made before the directory is locked, as no file could be added to it afterwards.
  writeFileBytes(dir.file("locked/inside.png"), "x");
  writeFileBytes(dir.file("read-only.png"), "x");
  chmod(dir.file("read-only.png").c_str(), 0444);
  // Mode 0555 keeps search permission, so stat still reaches the names inside and the refusal
  // comes from the missing write permission.
  chmod(dir.file("locked").c_str(), 0555);
  EXPECT_EQ(
      statusText(checkOutputPlace(dir.file("read-only.png"))),
      "error: Can't write output file '" + dir.file("read-only.png") + "': Permission denied.");
  EXPECT_EQ(
      statusText(checkOutputPlace(dir.file("locked/new.png"))),
      "error: Can't write output file '" + dir.file("locked/new.png") + "': Permission denied.");
  // A writable file in a directory that may not be written is written in place.
  EXPECT_EQ(statusText(checkOutputPlace(dir.file("locked/inside.png"))), "ok");
  // Entries can be removed only from a directory that may be written, so the permission is given
  // back before `dir` ends.
  chmod(dir.file("locked").c_str(), 0755);
}

TEST(OutputName, TargetsFollowTheLinksOfTheLastComponent) {
  TempDir dir;
  fs::create_directory(dir.file("sub"));
  fs::create_symlink("sub/far", dir.file("near"));
  fs::create_symlink("end.tga", dir.file("sub/far"));
  // The second link's text is taken from `sub/`, where that link lies: `near` becomes `sub/far`,
  // then `sub/end.tga`.
  EXPECT_EQ(outputTarget(dir.file("near")), dir.file("sub/end.tga"));
  EXPECT_EQ(outputTarget(dir.file("plain.tga")), dir.file("plain.tga"));
  EXPECT_EQ(directoryOf(dir.file("sub/end.tga")), dir.file("sub/"));
  EXPECT_EQ(directoryOf("end.tga"), ".");
}

}  // namespace
