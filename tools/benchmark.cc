// benchmark: measures the stereogram program against the cost of its own file traffic.
//
//   benchmark [PATH-TO-STEREOGRAM] [WIDTHxHEIGHT] [--repeat N]
//
// Makes 8-bit grey height maps (a dome over stepped boxes, and a noise map), the same map as a PGM
// file and a pattern image in a fresh temporary directory, then measures in one run:
//   - the default run (/Rand:1, TGA out) at WIDTHxHEIGHT (default 8000 x 6000) beside its I/O
//     floor and, when it is installed, pamstereogram on the same height map (-randomseed=1);
//   - megapixels per second at 1000 x 750, 2000 x 1500, 4000 x 3000 and 8000 x 6000 (the sizes up
//     to WIDTHxHEIGHT), on one processor and on all of them;
//   - every pattern type, the pattern image, /VInc, /Double, /Hidden and the noise map, each beside
//     its own I/O floor;
//   - the default run on 1 processor, on 2 and on all, with a check that the outputs are the same;
//   - PNG output beside TGA, when the program writes PNG for a .png output name;
// and ends with the targets, each a ratio of figures measured in this run.
//
// The I/O floor is what a run cannot go below: reading the run's input files and writing a file
// of the output's size, both in 1 MiB blocks. The synced floor, shown for reference, also stores
// that file on disk (fsync) before renaming it to its name: what waiting for the disk would cost,
// which the program leaves to the system. This executable measures both itself, started as a child
// process like the program (--io-floor, --io-floor-synced), so that all pay for process start and
// exit. Every run is a child process with standard input from /dev/null; its wall time, CPU time
// and peak resident memory (wait4's ru_maxrss) are taken, and the best of --repeat runs (default 5;
// 7 for the default run) is shown, the program's and the floor's runs taking turns. Without a path
// the program is looked for beside this executable. Exit status 1 when a run fails; a missed target
// is reported, not an error.

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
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

constexpr size_t kBlockBytes = size_t{1} << 20;  // the floor's read and write size
constexpr const char* kFloorMode = "--io-floor";
constexpr const char* kSyncedFloorMode = "--io-floor-synced";

// Bars that the measured ratios are held against.
constexpr double kDefaultFloorBar = 1.5;  // default run / its floor, at most
constexpr double kPamSpeedupBar = 8.0;    // pamstereogram / default run, at least
constexpr double kFamilyFloorBar = 2.0;   // each option family / its floor, at most
constexpr double kPeakMiBBar = 16.0;      // peak memory of any run of a file input, at most
constexpr double kTwoCoreBar = 1.0;       // 2 processors / 1 processor, at most
constexpr double kLinearBar = 1.25;       // time per pixel, largest size / 2000 x 1500, at most

struct Size {
  int width = 0;
  int height = 0;
};

std::string sizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// One finished child process.
struct Measurement {
  bool ok = false;
  std::string failure;    // why the run did not succeed
  double seconds = 0;     // wall time from fork to reaping
  double cpuSeconds = 0;  // user + system time
  long peakKiB = 0;       // ru_maxrss: kilobytes on Linux
};

struct ChildRun {
  std::string program;
  std::vector<std::string> args;
  std::string stdoutPath;  // empty: standard output is discarded
  int cpus = 0;            // 0: the processors of this process; n: the first n of them
};

// What a run wrote: a TGA file whose size matches its header, or a PNG file.
struct OutputFile {
  bool ok = false;
  std::string failure;
  bool png = false;
  int width = 0;
  int height = 0;
  uint64_t bytes = 0;
  uint64_t hash = 0;  // FNV-1a of the whole file
};

struct Bench {
  std::string program;  // the stereogram program, absolute
  std::string self;     // this executable, for the floor
  std::string pam;      // pamstereogram, or empty
  std::string workDir;
  int repeat = 5;
  std::vector<int> cpus;  // the processors this process may use
  int failures = 0;
};

// The best of the runs: other work on the machine only ever adds time, so the fastest run is the
// one that shows the program's own cost most nearly, for the program and the floor alike.
double best(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

std::string selfPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

// The first executable `name` on PATH, or empty.
std::string findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

std::vector<int> allowedCpus() {
  std::vector<int> cpus;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    }
  }
  return cpus;
}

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

// Runs one child in the work directory: standard input from /dev/null, standard output to
// run.stdoutPath or discarded, standard error kept for the failure report.
Measurement runChild(const Bench& bench, const ChildRun& run) {
  Measurement result;
  const std::string errPath = bench.workDir + "/stderr.txt";
  const std::string outPath = run.stdoutPath.empty() ? "/dev/null" : run.stdoutPath;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(run.program.c_str()));
  for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  cpu_set_t set;
  CPU_ZERO(&set);
  const int cpuCount = std::min<int>(run.cpus, static_cast<int>(bench.cpus.size()));
  for (int i = 0; i < cpuCount; ++i) CPU_SET(bench.cpus[static_cast<size_t>(i)], &set);

  // This process stays small: a child's peak memory starts from what it shares with its parent
  // between fork and exec.
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    result.failure = std::string("fork failed: ") + std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(bench.workDir.c_str()) != 0 ||
        (cpuCount > 0 && sched_setaffinity(0, sizeof(set), &set) != 0)) {
      _exit(126);
    }
    execv(run.program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  pid_t waited;
  do {
    waited = wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.peakKiB = usage.ru_maxrss;
  if (waited < 0) {
    result.failure = std::string("wait4 failed: ") + std::strerror(errno);
  } else if (WIFSIGNALED(status)) {
    result.failure = "ended by signal " + std::to_string(WTERMSIG(status));
  } else if (WEXITSTATUS(status) == 126) {
    result.failure = "could not set up the child";
  } else if (WEXITSTATUS(status) == 127) {
    result.failure = "could not start " + run.program;
  } else if (WEXITSTATUS(status) != 0) {
    result.failure = "exit status " + std::to_string(WEXITSTATUS(status));
  } else {
    result.ok = true;
  }
  if (!result.ok) {
    const std::string err = readFile(errPath);
    if (!err.empty()) result.failure += "; stderr: " + err.substr(0, 300);
  }
  std::remove(errPath.c_str());
  return result;
}

// Checks and hashes an output in 1 MiB blocks; nothing larger is held, for the reason above.
OutputFile inspectOutput(const std::string& path) {
  OutputFile file;
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    file.failure = "no output file";
    return file;
  }
  std::vector<unsigned char> block(kBlockBytes);
  std::vector<unsigned char> head;
  uint64_t hash = 14695981039346656037ull;
  for (;;) {
    const ssize_t got = read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const auto count = static_cast<size_t>(got);
    if (head.size() < 32)
      head.insert(head.end(), block.begin(), block.begin() + std::min<size_t>(count, 32));
    for (size_t i = 0; i < count; ++i) hash = (hash ^ block[i]) * 1099511628211ull;
    file.bytes += count;
  }
  close(fd);
  file.hash = hash;
  static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (head.size() >= 24 && std::memcmp(head.data(), kPngSignature, 8) == 0) {
    const auto be32 = [&](size_t at) {
      return static_cast<int>((uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) |
                              (uint32_t{head[at + 2]} << 8) | head[at + 3]);
    };
    file.png = true;
    file.width = be32(16);
    file.height = be32(20);
    file.ok = true;
    return file;
  }
  if (head.size() < 18) {
    file.failure = "output shorter than a TGA header";
    return file;
  }
  file.width = head[12] | (head[13] << 8);
  file.height = head[14] | (head[15] << 8);
  const uint64_t expected = 18 + uint64_t(file.width) * uint64_t(file.height) * (head[16] / 8u);
  if (file.bytes != expected) {
    file.failure = "output has " + std::to_string(file.bytes) + " bytes, header says " +
                   std::to_string(expected);
    return file;
  }
  file.ok = true;
  return file;
}

// The floor, in its own process: reads every input in 1 MiB blocks, then writes `bytes` bytes to
// a new file in 1 MiB blocks and closes it. The synced floor writes the file beside its name and
// stores it on disk (fsync) before it is renamed to the name.
int ioFloorMain(int argc, char** argv) {
  if (argc < 4) return 2;
  const bool synced = std::strcmp(argv[1], kSyncedFloorMode) == 0;
  const std::string output = argv[2];
  const std::string written = synced ? output + ".part" : output;
  const auto bytes = static_cast<uint64_t>(std::strtoull(argv[3], nullptr, 10));
  std::vector<char> block(kBlockBytes);
  for (int i = 4; i < argc; ++i) {
    const int fd = open(argv[i], O_RDONLY);
    if (fd < 0) return 1;
    ssize_t got;
    while ((got = read(fd, block.data(), block.size())) != 0) {
      if (got < 0 && errno != EINTR) return 1;
    }
    close(fd);
  }
  const int fd = open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 1;
  uint64_t left = bytes;
  while (left > 0) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
    const ssize_t put = write(fd, block.data(), count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return 1;
    left -= static_cast<uint64_t>(put);
  }
  if (synced && fsync(fd) != 0) return 1;
  if (close(fd) != 0) return 1;
  return synced && std::rename(written.c_str(), output.c_str()) != 0 ? 1 : 0;
}

// One configuration: the program with `options` on `height`, repeated, each run followed by its
// floor when `withFloor`. Figures are the best of the runs; the peak is the largest seen.
struct CaseResult {
  bool ok = false;
  std::string failure;
  OutputFile output;
  double seconds = 0;
  double cpuSeconds = 0;
  long peakKiB = 0;
  double floorSeconds = 0;
  double syncedFloorSeconds = 0;
  long floorPeakKiB = 0;
  double megapixels() const { return static_cast<double>(output.width) * output.height / 1e6; }
  double mpps() const { return seconds > 0 ? megapixels() / seconds : 0; }
  double floorRatio() const { return floorSeconds > 0 ? seconds / floorSeconds : 0; }
  double syncedRatio() const { return syncedFloorSeconds > 0 ? seconds / syncedFloorSeconds : 0; }
};

struct Case {
  std::vector<std::string> options;
  std::string height;                    // height map file in the work directory
  std::vector<std::string> extraInputs;  // other files the run reads (the pattern image)
  std::string output = "out.tga";
  int cpus = 0;
  bool withFloor = true;
  int repeat = 0;  // 0: the bench's
};

CaseResult measure(Bench& bench, const Case& c) {
  CaseResult result;
  std::vector<double> seconds, cpu, floors, syncedFloors;
  const int repeat = c.repeat > 0 ? c.repeat : bench.repeat;
  std::vector<std::string> args = {"/Rand:1"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.push_back(c.height);
  args.push_back(c.output);
  const std::string outPath = bench.workDir + "/" + c.output;
  const std::string floorPath = bench.workDir + "/floor.out";
  for (int i = 0; i < repeat; ++i) {
    const Measurement run = runChild(bench, {bench.program, args, "", c.cpus});
    if (!run.ok) {
      result.failure = run.failure;
      break;
    }
    const OutputFile output = inspectOutput(outPath);
    std::remove(outPath.c_str());
    if (!output.ok) {
      result.failure = output.failure;
      break;
    }
    if (i == 0) {
      result.output = output;
    } else if (output.hash != result.output.hash) {
      result.failure = "two runs with the same seed wrote different files";
      break;
    }
    seconds.push_back(run.seconds);
    cpu.push_back(run.cpuSeconds);
    result.peakKiB = std::max(result.peakKiB, run.peakKiB);
    if (!c.withFloor) continue;
    for (const char* mode : {kFloorMode, kSyncedFloorMode}) {
      std::vector<std::string> floorArgs = {mode, floorPath, std::to_string(output.bytes),
                                            c.height};
      floorArgs.insert(floorArgs.end(), c.extraInputs.begin(), c.extraInputs.end());
      const Measurement floor = runChild(bench, {bench.self, floorArgs, "", 0});
      std::remove(floorPath.c_str());
      if (!floor.ok) {
        result.failure = std::string("I/O floor: ") + floor.failure;
        break;
      }
      (mode == kFloorMode ? floors : syncedFloors).push_back(floor.seconds);
      result.floorPeakKiB = std::max(result.floorPeakKiB, floor.peakKiB);
    }
    if (!result.failure.empty()) break;
  }
  result.ok = result.failure.empty();
  if (!result.ok) ++bench.failures;
  result.seconds = best(seconds);
  result.cpuSeconds = best(cpu);
  result.floorSeconds = best(floors);
  result.syncedFloorSeconds = best(syncedFloors);
  return result;
}

// pamstereogram on the PGM copy of the height map, its picture going to standard output.
CaseResult measurePam(Bench& bench, int repeat) {
  CaseResult result;
  std::vector<double> seconds, cpu;
  const std::string outPath = bench.workDir + "/pam.out";
  for (int i = 0; i < repeat; ++i) {
    const Measurement run =
        runChild(bench, {bench.pam, {"-randomseed=1", "height.pgm"}, outPath, 0});
    struct stat info {};
    const bool wrote = stat(outPath.c_str(), &info) == 0 && info.st_size > 0;
    std::remove(outPath.c_str());
    if (!run.ok || !wrote) {
      result.failure = run.ok ? "no output" : run.failure;
      ++bench.failures;
      return result;
    }
    seconds.push_back(run.seconds);
    cpu.push_back(run.cpuSeconds);
    result.peakKiB = std::max(result.peakKiB, run.peakKiB);
  }
  result.ok = true;
  result.seconds = best(seconds);
  result.cpuSeconds = best(cpu);
  return result;
}

// Height maps for every size, the noise map and PGM copy at the main size, and the pattern image,
// written in a child so that the large buffers never raise this process's memory.
bool makeInputs(const std::string& workDir, const std::vector<Size>& sizes, Size main) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    bool written = writeFile(
        workDir + "/pattern.tga",
        samples::tgaFile(2, samples::kPatternSize, samples::kPatternSize, 3,
                         samples::patternPixels(samples::kPatternSize, samples::kPatternSize)));
    for (const Size& size : sizes) {
      const std::vector<uint8_t> heights = samples::sceneHeights(size.width, size.height);
      const std::string name = "/height-" + sizeText(size.width, size.height) + ".tga";
      written =
          written && writeFile(workDir + name, samples::grey8Tga(size.width, size.height, heights));
      if (size.width == main.width && size.height == main.height) {
        std::string pgm =
            "P5\n" + std::to_string(size.width) + " " + std::to_string(size.height) + "\n255\n";
        pgm.append(heights.begin(), heights.end());
        written = written && writeFile(workDir + "/height.pgm", pgm);
      }
    }
    // Noise: every pixel a fresh height, so that nearly every depth step is a jump.
    std::vector<uint8_t> noise(static_cast<size_t>(main.width) * static_cast<size_t>(main.height));
    uint32_t state = 1;
    for (uint8_t& value : noise) {
      state = state * 1103515245u + 12345u;
      value = static_cast<uint8_t>(state >> 24);
    }
    written = written &&
              writeFile(workDir + "/noise.tga", samples::grey8Tga(main.width, main.height, noise));
    _exit(written ? 0 : 1);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool parseSize(const char* text, Size& size) {
  char* end = nullptr;
  const long w = std::strtol(text, &end, 10);
  if (end == text || (*end != 'x' && *end != 'X')) return false;
  const char* rest = end + 1;
  const long h = std::strtol(rest, &end, 10);
  if (end == rest || *end != '\0') return false;
  if (w < 16 || h < 16 || w > 32000 || h > 32000) return false;
  size = {static_cast<int>(w), static_cast<int>(h)};
  return true;
}

double mib(long kib) { return static_cast<double>(kib) / 1024.0; }

void printFailure(const char* label, const CaseResult& r) {
  std::printf("%-22s FAILED: %s\n", label, r.failure.c_str());
}

std::string heightName(Size size) { return "height-" + sizeText(size.width, size.height) + ".tga"; }

// One row of a target table: the figure, the bar, and whether it holds.
void printTarget(const char* what, double value, const char* unit, const char* relation, double bar,
                 bool known) {
  if (!known) {
    std::printf("  %-46s %10s\n", what, "not measured");
    return;
  }
  const bool met = relation[0] == '<' ? value <= bar : value >= bar;
  std::printf("  %-46s %8.2f %-4s %s %5.2f   %s\n", what, value, unit, relation, bar,
              met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 &&
      (std::strcmp(argv[1], kFloorMode) == 0 || std::strcmp(argv[1], kSyncedFloorMode) == 0)) {
    return ioFloorMain(argc, argv);
  }

  Bench bench;
  std::string program;
  Size main{8000, 6000};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::printf("usage: %s [PATH-TO-STEREOGRAM] [WIDTHxHEIGHT] [--repeat N]\n", argv[0]);
      return 0;
    }
    if (arg == "--repeat" && i + 1 < argc) {
      bench.repeat = std::max(1, std::atoi(argv[++i]));
    } else if (!parseSize(argv[i], main)) {
      program = arg;
    }
  }
  bench.self = selfPath();
  if (program.empty())
    program = (std::filesystem::path(bench.self).parent_path() / "stereogram").string();
  if (access(program.c_str(), X_OK) != 0 || bench.self.empty()) {
    std::fprintf(stderr, "ERROR: '%s' is not an executable program; pass its path.\n",
                 program.c_str());
    return 1;
  }
  // Relative paths would break once the child changes into the work directory.
  bench.program = std::filesystem::absolute(program).string();
  bench.pam = findOnPath("pamstereogram");
  bench.cpus = allowedCpus();
  const int allCpus = static_cast<int>(bench.cpus.size());

  const char* tmp = std::getenv("TMPDIR");
  std::string dirPattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/stereogram-bench-XXXXXX";
  std::vector<char> dirName(dirPattern.begin(), dirPattern.end());
  dirName.push_back('\0');
  if (mkdtemp(dirName.data()) == nullptr) {
    std::fprintf(stderr, "ERROR: Can't create a temporary directory: %s\n", std::strerror(errno));
    return 1;
  }
  bench.workDir = dirName.data();

  // The standard sizes up to the main one by pixels, and the main one.
  std::vector<Size> sizes;
  for (const Size s : {Size{1000, 750}, Size{2000, 1500}, Size{4000, 3000}, Size{8000, 6000}}) {
    if (int64_t{s.width} * s.height <= int64_t{main.width} * main.height) sizes.push_back(s);
  }
  if (sizes.empty() || sizes.back().width != main.width || sizes.back().height != main.height)
    sizes.push_back(main);

  std::printf("stereogram benchmark: %s\n", bench.program.c_str());
  std::printf("%s, %ld processors online, %d usable here\n", cpuName().c_str(),
              sysconf(_SC_NPROCESSORS_ONLN), allCpus);
  std::printf("work directory %s; figures are the best of %d runs (default run: %d)\n\n",
              bench.workDir.c_str(), bench.repeat, bench.repeat + 2);
  if (!makeInputs(bench.workDir, sizes, main)) {
    std::fprintf(stderr, "ERROR: Can't write the inputs in '%s'.\n", bench.workDir.c_str());
    std::filesystem::remove_all(bench.workDir);
    return 1;
  }
  const std::string mainHeight = heightName(main);
  std::error_code linkError;
  std::filesystem::create_symlink(mainHeight, bench.workDir + "/height.tga", linkError);

  // 1. The default run beside its floor and pamstereogram.
  std::printf("Default run: %s 8-bit grey height map, /Rand:1, TGA out\n",
              sizeText(main.width, main.height).c_str());
  std::printf("  %-22s %12s %8s %8s %9s %9s\n", "", "output", "seconds", "cpu s", "peak MiB",
              "MPixel/s");
  Case defaultCase;
  defaultCase.height = "height.tga";
  defaultCase.repeat = bench.repeat + 2;
  const CaseResult ours = measure(bench, defaultCase);
  CaseResult pam;
  if (!ours.ok) {
    printFailure("  stereogram", ours);
  } else {
    std::printf("  %-22s %12s %8.3f %8.3f %9.1f %9.1f\n", "stereogram",
                sizeText(ours.output.width, ours.output.height).c_str(), ours.seconds,
                ours.cpuSeconds, mib(ours.peakKiB), ours.mpps());
    std::printf("  %-22s %12s %8.3f %8s %9.1f   (reads %.1f MB, writes %.1f MB)\n",
                "I/O floor, 1 MiB blocks", "", ours.floorSeconds, "", mib(ours.floorPeakKiB),
                static_cast<double>(int64_t{main.width} * main.height + 18) / 1e6,
                static_cast<double>(ours.output.bytes) / 1e6);
    std::printf("  %-22s %12s %8.3f   (the same, stored on disk before it is renamed)\n",
                "synced I/O floor", "", ours.syncedFloorSeconds);
  }
  if (bench.pam.empty()) {
    std::printf("  %-22s not installed\n", "pamstereogram");
  } else {
    pam = measurePam(bench, std::min(bench.repeat, 3));
    if (!pam.ok) {
      printFailure("  pamstereogram", pam);
    } else {
      std::printf("  %-22s %12s %8.3f %8.3f %9.1f\n", "pamstereogram", "", pam.seconds,
                  pam.cpuSeconds, mib(pam.peakKiB));
    }
  }
  if (ours.ok) {
    std::printf("  stereogram / I/O floor: %.2f x, / synced floor: %.2f x", ours.floorRatio(),
                ours.syncedRatio());
    if (pam.ok) std::printf("; pamstereogram / stereogram: %.2f x", pam.seconds / ours.seconds);
    std::printf("\n");
  }
  long worstPeakKiB = ours.ok ? ours.peakKiB : 0;

  // 2. Throughput by size, on one processor and on all.
  std::printf("\nThroughput by size (default options)\n");
  std::printf("  %-10s %12s %9s %9s %9s %9s %9s %8s %8s\n", "height map", "output", "1 cpu s",
              "MPixel/s", "all s", "MPixel/s", "floor s", "x floor", "x synced");
  double perPixelAt2000 = 0;
  double perPixelLargest = 0;
  for (const Size& size : sizes) {
    Case single;
    single.height = heightName(size);
    single.cpus = 1;
    single.withFloor = false;
    Case all = single;
    all.cpus = 0;
    all.withFloor = true;
    const CaseResult one = measure(bench, single);
    const CaseResult many = measure(bench, all);
    if (!one.ok || !many.ok) {
      printFailure(("  " + sizeText(size.width, size.height)).c_str(), one.ok ? many : one);
      continue;
    }
    if (one.output.hash != many.output.hash) {
      std::printf("  %s: the 1-processor and all-processor outputs differ\n",
                  sizeText(size.width, size.height).c_str());
      ++bench.failures;
    }
    worstPeakKiB = std::max({worstPeakKiB, one.peakKiB, many.peakKiB});
    std::printf("  %-10s %12s %9.3f %9.1f %9.3f %9.1f %9.3f %8.2f %8.2f\n",
                sizeText(size.width, size.height).c_str(),
                sizeText(many.output.width, many.output.height).c_str(), one.seconds, one.mpps(),
                many.seconds, many.mpps(), many.floorSeconds, many.floorRatio(),
                many.syncedRatio());
    const double perPixel = many.seconds / many.megapixels();
    if (size.width == 2000 && size.height == 1500) perPixelAt2000 = perPixel;
    perPixelLargest = perPixel;
  }

  // 3. Each option family beside its own floor.
  std::printf("\nOption families at %s, each against its own I/O floor\n",
              sizeText(main.width, main.height).c_str());
  std::printf("  %-22s %12s %8s %8s %8s %8s %8s %9s\n", "options", "output", "seconds", "cpu s",
              "floor s", "x floor", "x synced", "peak MiB");
  struct Family {
    std::string label;
    std::vector<std::string> options;
    std::string height;
    bool judged;  // one of the families the 2 x bar is for
  };
  std::vector<Family> families;
  for (int type = 1; type <= 7; ++type)
    families.push_back(
        {"/PatT:" + std::to_string(type), {"/PatT:" + std::to_string(type)}, "height.tga", true});
  families.push_back({"/PatT:pattern.tga", {"/PatT:pattern.tga"}, "height.tga", true});
  families.push_back({"/VInc", {"/VInc"}, "height.tga", true});
  families.push_back({"/Double", {"/Double"}, "height.tga", true});
  families.push_back({"/Hidden", {"/Hidden"}, "height.tga", true});
  families.push_back({"noise map", {}, "noise.tga", false});
  double worstFamily = 0;
  std::string worstFamilyLabel;
  bool familiesKnown = true;
  for (const Family& family : families) {
    Case c;
    c.options = family.options;
    c.height = family.height;
    if (family.label == "/PatT:pattern.tga") c.extraInputs = {"pattern.tga"};
    const CaseResult r = measure(bench, c);
    if (!r.ok) {
      printFailure(("  " + family.label).c_str(), r);
      familiesKnown = familiesKnown && !family.judged;
      continue;
    }
    worstPeakKiB = std::max(worstPeakKiB, r.peakKiB);
    std::printf("  %-22s %12s %8.3f %8.3f %8.3f %8.2f %8.2f %9.1f%s\n", family.label.c_str(),
                sizeText(r.output.width, r.output.height).c_str(), r.seconds, r.cpuSeconds,
                r.floorSeconds, r.floorRatio(), r.syncedRatio(), mib(r.peakKiB),
                family.judged ? "" : "  (no bar)");
    if (family.judged && r.floorRatio() > worstFamily) {
      worstFamily = r.floorRatio();
      worstFamilyLabel = family.label;
    }
  }

  // 4. Processors: the default run confined to 1, to 2, and on all.
  std::printf("\nProcessors (default run at %s)\n", sizeText(main.width, main.height).c_str());
  std::printf("  %-22s %8s %8s %9s %10s\n", "processors", "seconds", "cpu s", "x 1 cpu", "output");
  double oneCpuSeconds = 0;
  double twoCpuSeconds = 0;
  uint64_t oneCpuHash = 0;
  std::vector<int> cpuCounts = {1};
  if (allCpus >= 2) cpuCounts.push_back(2);
  if (allCpus > 2) cpuCounts.push_back(allCpus);
  for (const int cpus : cpuCounts) {
    Case c;
    c.height = "height.tga";
    c.cpus = cpus;
    c.withFloor = false;
    const CaseResult r = measure(bench, c);
    if (!r.ok) {
      printFailure(("  " + std::to_string(cpus)).c_str(), r);
      continue;
    }
    if (cpus == 1) {
      oneCpuSeconds = r.seconds;
      oneCpuHash = r.output.hash;
    }
    if (cpus == 2) twoCpuSeconds = r.seconds;
    const bool same = r.output.hash == oneCpuHash;
    if (!same) ++bench.failures;
    std::printf("  %-22d %8.3f %8.3f %9.2f %10s\n", cpus, r.seconds, r.cpuSeconds,
                oneCpuSeconds > 0 ? r.seconds / oneCpuSeconds : 0.0, same ? "same" : "DIFFERS");
  }

  // 5. PNG output beside TGA, once the program writes PNG for a .png name.
  std::printf("\nPNG output beside TGA (%s)\n", sizeText(main.width, main.height).c_str());
  {
    Case probe;
    probe.height = heightName(sizes.front());
    probe.output = "probe.png";
    probe.withFloor = false;
    probe.repeat = 1;
    const CaseResult r = measure(bench, probe);
    if (!r.ok || !r.output.png) {
      std::printf("  not measured: the program writes no PNG file for a .png output name\n");
    } else {
      std::printf("  %-22s %8s %9s %9s %12s %9s\n", "options", "format", "seconds", "MPixel/s",
                  "bytes", "peak MiB");
      for (const std::vector<std::string>& options :
           {std::vector<std::string>{}, std::vector<std::string>{"/PatT:7"}}) {
        for (const std::string output : {"out.tga", "out.png"}) {
          Case c;
          c.options = options;
          c.height = "height.tga";
          c.output = output;
          c.withFloor = false;
          const CaseResult m = measure(bench, c);
          const std::string label = options.empty() ? "default" : options.front();
          if (!m.ok) {
            printFailure(("  " + label).c_str(), m);
            continue;
          }
          std::printf("  %-22s %8s %9.3f %9.1f %12llu %9.1f\n", label.c_str(),
                      m.output.png ? "PNG" : "TGA", m.seconds, m.mpps(),
                      static_cast<unsigned long long>(m.output.bytes), mib(m.peakKiB));
        }
      }
    }
  }

  // 6. The targets, each a ratio of figures of this run.
  std::printf("\nTargets\n");
  printTarget("default run / its I/O floor", ours.floorRatio(), "x", "<=", kDefaultFloorBar,
              ours.ok);
  printTarget("pamstereogram / default run", pam.ok && ours.ok ? pam.seconds / ours.seconds : 0,
              "x", ">=", kPamSpeedupBar, pam.ok && ours.ok);
  printTarget(("worst option family / its floor (" + worstFamilyLabel + ")").c_str(), worstFamily,
              "x", "<=", kFamilyFloorBar, familiesKnown && worstFamily > 0);
  printTarget("peak memory of any run above", mib(worstPeakKiB), "MiB", "<=", kPeakMiBBar,
              worstPeakKiB > 0);
  printTarget("time per pixel, largest size / 2000x1500",
              perPixelAt2000 > 0 ? perPixelLargest / perPixelAt2000 : 0, "x", "<=", kLinearBar,
              perPixelAt2000 > 0);
  printTarget("2 processors / 1 processor", oneCpuSeconds > 0 ? twoCpuSeconds / oneCpuSeconds : 0,
              "x", "<=", kTwoCoreBar, oneCpuSeconds > 0 && twoCpuSeconds > 0);

  std::error_code error;
  std::filesystem::remove_all(bench.workDir, error);
  if (bench.failures > 0) std::printf("\n%d measurements failed\n", bench.failures);
  return bench.failures == 0 ? 0 : 1;
}
