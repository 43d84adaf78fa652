#include "support/input_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/run_program.h"
#include "testing/stdin_replaced.h"

namespace {

// Everything the stream gives from its start, after a look at its end (as the TGA reader takes
// a file's length), so that a stream that cannot seek would show.
std::string readAll(std::FILE* stream) {
  EXPECT_EQ(std::fseek(stream, 0, SEEK_END), 0);
  const long length = std::ftell(stream);
  EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
  std::string text;
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
  EXPECT_EQ(static_cast<long>(text.size()), length);
  return text;
}

// A child that writes `text` into `path` (a FIFO) and ends.
pid_t writeIntoFifo(const std::string& path, const std::string& text) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(path.c_str(), O_WRONLY);
    size_t done = 0;
    while (fd >= 0 && done < text.size()) {
      const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
      if (wrote <= 0) _exit(1);
      done += static_cast<size_t>(wrote);
    }
    _exit(fd >= 0 ? 0 : 2);
  }
  return pid;
}

TEST(InputFile, RegularFilesAndFifosReadTheSameFromTheirStart) {
  TempDir dir;
  // Larger than a pipe holds and than the first block of memory, so that it is read in parts.
  std::string text;
  for (int i = 0; i < 300000; ++i) text += static_cast<char>(i * 7 % 251);
  writeFileBytes(dir.file("picture"), text);
  InputFile regular;
  ASSERT_EQ(regular.open(dir.file("picture")), InputOpen::kOpened);
  EXPECT_EQ(readAll(regular.stream()), text);

  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  for (const std::string& content : {text, std::string()}) {
    const pid_t writer = writeIntoFifo(dir.file("fifo"), content);
    InputFile fifo;
    ASSERT_EQ(fifo.open(dir.file("fifo")), InputOpen::kOpened);
    EXPECT_EQ(readAll(fifo.stream()), content);
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_EQ(status, 0);
  }
}

TEST(InputFile, StandardInputIsReadAsAStreamUnderDashAndDevStdin) {
  TempDir dir;
  writeFileBytes(dir.file("picture"), "0123456789");
  for (const char* name : {"-", "/dev/stdin"}) {
    // A pipe, and a file that has been read partly already: "-" goes on from there.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "piped bytes", 11), 11);
    close(fds[1]);
    {
      StdinReplaced replaced(fds[0]);
      close(fds[0]);
      InputFile input;
      ASSERT_EQ(input.open(name), InputOpen::kOpened) << name;
      EXPECT_EQ(readAll(input.stream()), "piped bytes") << name;
    }
    const int fd = open(dir.file("picture").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char skipped[4];
    ASSERT_EQ(read(fd, skipped, 4), 4);
    StdinReplaced replaced(fd);
    close(fd);
    InputFile input;
    ASSERT_EQ(input.open(name), InputOpen::kOpened) << name;
    // /dev/stdin opens the file anew, from its start.
    EXPECT_EQ(readAll(input.stream()), std::string(name) == "-" ? "456789" : "0123456789") << name;
  }
  // Standard input stays open after "-" is closed.
  EXPECT_NE(fcntl(STDIN_FILENO, F_GETFD), -1);
}

// An input that never ends, or one larger than the memory the process may take, is given up with
// the memory result instead of taking all the memory there is.
TEST(InputFile, AnEndlessInputRunsOutOfMemoryPolitely) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's own memory does not fit an address-space limit";
#endif
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit small{size_t{256} << 20, size_t{256} << 20};
    if (setrlimit(RLIMIT_AS, &small) != 0) _exit(2);
    InputFile input;
    _exit(input.open("/dev/zero") == InputOpen::kNoMemory && input.stream() == nullptr ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(InputFile, DirectoriesAndMissingFilesDoNotOpen) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("sub"));
  const struct {
    std::string name;
    int error;
  } cases[] = {
      {dir.file("sub"), EISDIR},
      {dir.path(), EISDIR},
      {dir.file("missing"), ENOENT},
      {"", ENOENT},
  };
  for (const auto& c : cases) {
    InputFile input;
    errno = 0;
    EXPECT_EQ(input.open(c.name), InputOpen::kNotOpened) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
    EXPECT_EQ(input.stream(), nullptr) << c.name;
  }
}

}  // namespace
