// benchmark: times the stereogram program on a large height map.
//
//   benchmark [PATH-TO-STEREOGRAM] [WIDTHxHEIGHT]
//
// Makes an 8-bit grey height map (default 4096 x 3072) and a pattern image in a fresh temporary
// directory, then renders every pattern type (1 to 7 and the pattern image) with the default
// options, with /VInc and with /Double. Each run is a child process with standard input from
// /dev/null; its wall time and peak resident memory (wait4's ru_maxrss) are measured and printed
// with the output's size and throughput in megapixels of output per second. Without a path the
// program is looked for beside this executable. Exit status 1 when a run fails.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "sample_images.h"

namespace {

struct RunResult {
  bool ok = false;
  std::string failure;  // why the run did not succeed
  double seconds = 0;
  long peakKiB = 0;
  int width = 0;
  int height = 0;
};

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program beside this executable, found through /proc/self/exe.
std::string defaultProgramPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "stereogram";
  return (self.parent_path() / "stereogram").string();
}

// Runs the program in `workDir` with `args`; standard input from /dev/null, standard output
// discarded, standard error kept in a file of workDir for the failure report.
RunResult runOnce(const std::string& program, const std::vector<std::string>& args,
                  const std::string& workDir, const std::string& outputName) {
  RunResult result;
  const std::string errPath = workDir + "/stderr.txt";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    result.failure = std::string("fork failed: ") + std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int in = open("/dev/null", O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(workDir.c_str()) != 0) {
      _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  pid_t waited;
  do {
    waited = wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.peakKiB = usage.ru_maxrss;  // kilobytes on Linux

  if (waited < 0) {
    result.failure = std::string("wait4 failed: ") + std::strerror(errno);
  } else if (WIFSIGNALED(status)) {
    result.failure = "ended by signal " + std::to_string(WTERMSIG(status));
  } else if (WEXITSTATUS(status) == 127) {
    result.failure = "could not start " + program;
  } else if (WEXITSTATUS(status) != 0) {
    result.failure = "exit status " + std::to_string(WEXITSTATUS(status));
  }
  if (result.failure.empty()) {
    // Only the header is read: holding the output here would also grow this process, and a
    // child's peak memory counts what it shares with its parent between fork and exec.
    const std::string path = workDir + "/" + outputName;
    std::string header(18, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(header.data(), 18);
    std::error_code sizeError;
    const uintmax_t fileSize = std::filesystem::file_size(path, sizeError);
    if (!in || sizeError) {
      result.failure = "no output file";
    } else {
      const auto byte = [&](size_t i) { return static_cast<unsigned char>(header[i]); };
      result.width = byte(12) | (byte(13) << 8);
      result.height = byte(14) | (byte(15) << 8);
      const size_t pixelBytes = byte(16) / 8;
      const size_t expected = 18 + static_cast<size_t>(result.width) * result.height * pixelBytes;
      if (fileSize != expected) {
        result.failure = "output has " + std::to_string(fileSize) + " bytes, header says " +
                         std::to_string(expected);
      } else {
        result.ok = true;
      }
    }
  }
  if (!result.ok) {
    const std::string err = readFile(errPath);
    if (!err.empty()) result.failure += "; stderr: " + err.substr(0, 300);
  }
  std::remove((workDir + "/" + outputName).c_str());
  std::remove(errPath.c_str());
  return result;
}

// The processor's name, for the record of a run.
std::string cpuName() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) {
      const size_t colon = line.find(':');
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  return "unknown processor";
}

// Writes height.tga and pattern.tga in a child process, so that the large buffers never raise
// the memory of this process, from which the timed runs are forked.
bool makeInputs(const std::string& workDir, int width, int height) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const bool written =
        writeFile(workDir + "/height.tga", samples::grey8Tga(width, height, samples::sceneHeights(width, height))) &&
        writeFile(workDir + "/pattern.tga",
                  samples::tgaFile(2, samples::kPatternSize, samples::kPatternSize, 3,
                                   samples::patternPixels(samples::kPatternSize, samples::kPatternSize)));
    _exit(written ? 0 : 1);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool parseSize(const char* text, int& width, int& height) {
  char* end = nullptr;
  const long w = std::strtol(text, &end, 10);
  if (end == text || (*end != 'x' && *end != 'X')) return false;
  const char* rest = end + 1;
  const long h = std::strtol(rest, &end, 10);
  if (end == rest || *end != '\0') return false;
  if (w < 16 || h < 16 || w > 32000 || h > 32000) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = defaultProgramPath();
  int width = 4096;
  int height = 3072;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::printf("usage: %s [PATH-TO-STEREOGRAM] [WIDTHxHEIGHT]\n", argv[0]);
      return 0;
    }
    if (!parseSize(argv[i], width, height)) program = arg;
  }
  if (access(program.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "ERROR: '%s' is not an executable program; pass its path.\n", program.c_str());
    return 1;
  }
  // Relative paths would break once the child changes into the work directory.
  program = std::filesystem::absolute(program).string();

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/stereogram-bench-XXXXXX";
  std::vector<char> dirName(pattern.begin(), pattern.end());
  dirName.push_back('\0');
  if (mkdtemp(dirName.data()) == nullptr) {
    std::fprintf(stderr, "ERROR: Can't create a temporary directory: %s\n", std::strerror(errno));
    return 1;
  }
  const std::string workDir = dirName.data();

  std::printf("stereogram benchmark: %s\n", program.c_str());
  std::printf("%s, %ld processors online (the program uses one)\n", cpuName().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("height map %d x %d, 8-bit grey; pattern image %d x %d, true colour\n\n", width, height,
              samples::kPatternSize, samples::kPatternSize);
  if (!makeInputs(workDir, width, height)) {
    std::fprintf(stderr, "ERROR: Can't write the inputs in '%s'.\n", workDir.c_str());
    std::filesystem::remove_all(workDir);
    return 1;
  }

  const std::vector<std::string> patterns = {"1", "2", "3", "4", "5", "6", "7", "pattern.tga"};
  const std::vector<std::string> extras = {"", "/VInc", "/Double"};
  std::printf("%-13s %-8s %-12s %8s %9s %10s\n", "pattern", "options", "output", "seconds", "MPixel/s",
              "peak MiB");
  int failures = 0;
  double totalSeconds = 0;
  for (const std::string& extra : extras) {
    for (const std::string& type : patterns) {
      std::vector<std::string> args = {"/PatT:" + type};
      if (!extra.empty()) args.push_back(extra);
      args.push_back("height.tga");
      args.push_back("out.tga");
      const RunResult run = runOnce(program, args, workDir, "out.tga");
      totalSeconds += run.seconds;
      const std::string label = type == "pattern.tga" ? "image" : type;
      if (!run.ok) {
        ++failures;
        std::printf("%-13s %-8s FAILED: %s\n", label.c_str(), extra.empty() ? "-" : extra.c_str(),
                    run.failure.c_str());
        continue;
      }
      const double megapixels = static_cast<double>(run.width) * run.height / 1e6;
      const std::string size = std::to_string(run.width) + "x" + std::to_string(run.height);
      std::printf("%-13s %-8s %-12s %8.3f %9.1f %10.1f\n", label.c_str(), extra.empty() ? "-" : extra.c_str(),
                  size.c_str(), run.seconds, run.seconds > 0 ? megapixels / run.seconds : 0.0,
                  static_cast<double>(run.peakKiB) / 1024.0);
      std::fflush(stdout);
    }
  }
  std::printf("\n%zu runs in %.1f s%s\n", patterns.size() * extras.size(), totalSeconds,
              failures == 0 ? "" : (", " + std::to_string(failures) + " failed").c_str());
  std::error_code error;
  std::filesystem::remove_all(workDir, error);
  return failures == 0 ? 0 : 1;
}
