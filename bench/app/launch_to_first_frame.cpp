// Launch to first frame: starts the real program headless over one synthetic
// 640 x 480 YUY2 camera at 30 fps with a `records:` virtual camera, and
// measures the wall time from fork to the first complete frame record in
// the records file (watched through inotify), then from SIGTERM to the
// program's end. Every run gets its own scratch folder and XDG_RUNTIME_DIR,
// so the single-instance guard of one run never meets another's.
//
// usage: bench_app_launch [--runs N] [--warmup N] [BINARY]
//   BINARY defaults to the vexmira of this build tree; warm-up runs are
//   shown but not counted.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "record_scan.h"

// The parent's environment, which ChildEnvironment copies and edits for each child.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Written as devices.json into each run's scratch folder, which the child's VEXMIRA_DEVICES names.
constexpr const char* kDevices =
    R"({"realDevices": false, "video": [{"description": "Launch Cam",)"
    R"( "formats": [{"subtype": "YUY2", "width": 640, "height": 480, "fps": 30}]}]})";
// How long RunOnce waits for a complete record before it kills the child with SIGKILL; the error
// text says "10 s", so the two must change together.
constexpr auto kFirstFrameLimit = std::chrono::seconds(10);
constexpr int kPollMilliseconds = 20;  // also how soon an early exit is seen

// ParseOptions accepts only runs above zero and warmup of zero or more.
struct Options {
  std::string binary = VEXMIRA_BINARY;
  int runs = 20;
  int warmup = 1;
};

// Both in milliseconds: first frame from just before fork to the loop pass that first sees a
// complete record, exit from just before SIGTERM to the reaped child.
struct RunTimes {
  double firstFrameMs = 0;
  double exitMs = 0;
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A folder under the temporary directory, removed with its contents.
class ScratchDir {
 public:
  // mkdtemp fills in the XXXXXX in place; on failure m_path stays empty, so Valid is false and the
  // destructor removes nothing.
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexmira-launch-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  bool Valid() const { return !m_path.empty(); }
  std::string Path(const char* name) const { return (m_path / name).string(); }
  // The folder itself, which RunOnce hands to inotify.
  std::string Path() const { return m_path.string(); }

 private:
  std::filesystem::path m_path;
};

// Owns one descriptor and closes it at scope end; a negative value, as from a failed open or
// inotify_init1, is never closed.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : m_fd(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// This process's environment with the program's settings in place of any
// it already had. Built before fork, so the child only calls execve.
class ChildEnvironment {
 public:
  // An inherited variable is dropped when its name up to and including '=' matches one of ours, so
  // an inherited XDG_RUNTIME_DIR gives way to the scratch one.
  explicit ChildEnvironment(const ScratchDir& dir) {
    const std::vector<std::string> own = {
        "VEXMIRA_DISPLAY=headless",
        "VEXMIRA_DEVICES=" + dir.Path("devices.json"),
        "VEXMIRA_VCAM=records:" + dir.Path("camera.records"),
        "XDG_RUNTIME_DIR=" + dir.Path("runtime"),
    };
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const bool replaced = std::any_of(own.begin(), own.end(), [&](const std::string& mine) {
        // Compares only the prefix, for example the 13 characters of "VEXMIRA_VCAM="; a shorter
        // entry compares unequal.
        return text.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
      });
      if (!replaced) m_strings.push_back(text);
    }
    m_strings.insert(m_strings.end(), own.begin(), own.end());
    // m_strings is complete before this loop, so no later growth can move the characters these
    // pointers refer to.
    for (std::string& s : m_strings) m_pointers.push_back(s.data());
    // execve needs the array ended by a null pointer.
    m_pointers.push_back(nullptr);
  }
  char** Get() { return m_pointers.data(); }

 private:
  std::vector<std::string> m_strings;
  std::vector<char*> m_pointers;
};

// The whole file as text, or an empty string if it cannot be opened.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fills error only when it returns nullopt; the scratch folder and everything the child wrote
// vanish on return.
std::optional<RunTimes> RunOnce(const Options& options, std::string* error) {
  ScratchDir dir;
  if (!dir.Valid()) {
    *error = "no scratch folder";
    return std::nullopt;
  }
  std::ofstream(dir.Path("devices.json")) << kDevices;
  ::mkdir(dir.Path("runtime").c_str(), 0700);
  ChildEnvironment environment(dir);
  const std::string logPath = dir.Path("program.log");
  const std::string recordsPath = dir.Path("camera.records");

  // The directory is watched because the records file does not exist yet: IN_CREATE wakes us when
  // it appears, IN_MODIFY on each write. Non-blocking so the drain loop stops once the queue is
  // empty; close-on-exec so the program does not inherit it.
  UniqueFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (watch.Get() < 0 || ::inotify_add_watch(watch.Get(), dir.Path().c_str(), IN_CREATE | IN_MODIFY) < 0) {
    *error = std::string("inotify: ") + std::strerror(errno);
    return std::nullopt;
  }
  // The child's stdout and stderr; dup2 copies are not close-on-exec, so they survive execve while
  // this descriptor does not. If open fails, dup2 fails and the child keeps this process's
  // outputs.
  UniqueFd log(::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  // A writable, null-terminated copy, since argv holds char*.
  std::vector<char> binary(options.binary.begin(), options.binary.end());
  binary.push_back('\0');
  char* argv[] = {binary.data(), nullptr};

  // Taken before fork, so fork and exec count towards the first-frame time.
  const Clock::time_point launched = Clock::now();
  const pid_t child = ::fork();
  if (child < 0) {
    *error = std::string("fork: ") + std::strerror(errno);
    return std::nullopt;
  }
  // Exit code 127 if execve fails; the parent's waitpid then sees the child end before any frame.
  if (child == 0) {
    ::dup2(log.Get(), STDOUT_FILENO);
    ::dup2(log.Get(), STDERR_FILENO);
    ::execve(argv[0], argv, environment.Get());
    ::_exit(127);
  }

  // Made after fork; Frames keeps trying to open the file until it exists.
  RecordScan records(recordsPath);
  std::optional<Clock::time_point> firstFrame;
  int status = 0;
  bool ended = false;
  // Ends on the first frame, the deadline, or the child's exit.
  while (!firstFrame && Clock::now() - launched < kFirstFrameLimit) {
    pollfd event{watch.Get(), POLLIN, 0};
    // The events are read and thrown away: they only wake the loop early, and the records are
    // counted on every pass, timeout or not.
    if (::poll(&event, 1, kPollMilliseconds) > 0) {
      char drained[4096];
      while (::read(watch.Get(), drained, sizeof drained) > 0) {
      }
    }
    if (records.Frames() > 0) firstFrame = Clock::now();
    // Reaped without blocking, and only while no frame has been seen.
    if (!firstFrame && ::waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      break;
    }
  }
  if (!firstFrame) {
    // A child still running is killed and reaped so that it leaves no zombie.
    if (!ended) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    *error = std::string(ended ? "the program ended" : "no frame within 10 s") + " before its first frame; its output:\n" +
             FileText(logPath);
    return std::nullopt;
  }

  const Clock::time_point terminated = Clock::now();
  ::kill(child, SIGTERM);
  ::waitpid(child, &status, 0);
  const Clock::time_point gone = Clock::now();
  // Death by a signal or a non-zero status counts as failure.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "the program did not end with status 0 after SIGTERM (wait status " + std::to_string(status) +
             "); its output:\n" + FileText(logPath);
    return std::nullopt;
  }
  return RunTimes{Milliseconds(*firstFrame - launched), Milliseconds(gone - terminated)};
}

struct Summary {
  double min = 0;
  double median = 0;
  double max = 0;
};

// Sorts its own copy; values must be non-empty, which runs above zero guarantees. For {5, 1, 3,
// 2}: sorted 1, 2, 3, 5, median (2 + 3) / 2 = 2.5.
Summary Summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

// atoi gives 0 for a non-number, so "--runs x" fails the final check; a trailing "--runs" with no
// value is rejected; each bare argument replaces the binary, so the last one wins.
bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--runs" || arg == "--warmup") && i + 1 < argc) {
      (arg == "--runs" ? options->runs : options->warmup) = std::atoi(argv[++i]);
    } else if (!arg.empty() && arg[0] != '-') {
      options->binary = arg;
    } else {
      return false;
    }
  }
  return options->runs > 0 && options->warmup >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: %s [--runs N] [--warmup N] [BINARY]\n", argv[0]);
    return 2;
  }
  std::printf("%s: headless, synthetic YUY2 640x480 at 30 fps, records virtual camera\n", options.binary.c_str());
  std::vector<double> firstFrames;
  std::vector<double> exits;
  // Warm-ups take negative indices: with warmup 1 and runs 20, run goes from -1 to 19, printed as
  // warm-up 1 and runs 1 to 20.
  for (int run = -options.warmup; run < options.runs; ++run) {
    std::string error;
    const std::optional<RunTimes> times = RunOnce(options, &error);
    // Any failed run stops the whole benchmark with status 1.
    if (!times) {
      std::fprintf(stderr, "run %d: %s\n", run + 1, error.c_str());
      return 1;
    }
    std::printf("%s %2d: first frame %7.1f ms, exit after SIGTERM %6.1f ms\n", run < 0 ? "warm-up" : "run    ",
                run < 0 ? run + options.warmup + 1 : run + 1, times->firstFrameMs, times->exitMs);
    // Warm-ups are printed but kept out of the summaries.
    if (run < 0) continue;
    firstFrames.push_back(times->firstFrameMs);
    exits.push_back(times->exitMs);
  }
  const Summary first = Summarise(firstFrames);
  const Summary exit = Summarise(exits);
  std::printf("launch to first frame (%d runs): min %.1f ms, median %.1f ms, max %.1f ms\n", options.runs, first.min,
              first.median, first.max);
  std::printf("SIGTERM to exit       (%d runs): min %.1f ms, median %.1f ms, max %.1f ms\n", options.runs, exit.min,
              exit.median, exit.max);
  return 0;
}
