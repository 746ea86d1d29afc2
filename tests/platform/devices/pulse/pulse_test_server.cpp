/*
 * Implements the test daemon. It is forked with a clean environment and a death signal, polled
 * until its socket accepts connections, and terminated when the server object is destroyed. It
 * also implements the tools that measure through that daemon: pactl runs, pa_simple recordings and
 * the daemon's log. A global gtest environment makes the test process's own libpulse client
 * hermetic before any test runs. Rms and ToneFrequency analyse the recorded samples.
 */
#include "pulse_test_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include "platform/devices/pulse/pulse_handles.h"

// The POSIX process environment, handed to posix_spawnp so that pactl inherits the test's
// variables.
extern char** environ;

namespace vexmira::devices::testing {
namespace {

using namespace std::chrono_literals;

// Runs the program `argv` names (looked up in PATH) with the test's own
// environment, its output into `logPath`; the child's pid, or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& logPath) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The log is opened as the child's stdout and then duplicated onto stderr; the order matters.
  // Appending lets successive pactl runs share one log.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  // posix_spawnp returns an error number rather than setting pid, so any nonzero result becomes
  // -1.
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// Starts the daemon with `argv` and `environment`, its output into
// `logPath`. It is told to stop when the test process dies, so that a test
// that is aborted (a sanitizer's report, a time-out) leaves no daemon behind.
pid_t SpawnDaemon(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  const std::string& logPath) {
  // Argument and environment arrays are built before fork, so that the child has nothing to
  // allocate.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  // Taken before fork so that the child can tell whether its parent died before the death signal
  // was armed.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // The child: only calls that are safe between fork and exec.
  if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(127);
  // O_CLOEXEC closes this descriptor at exec, while the dup2 copies on stdout and stderr stay
  // open.
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (log < 0 || ::dup2(log, STDOUT_FILENO) < 0 || ::dup2(log, STDERR_FILENO) < 0) ::_exit(127);
  ::execve(args[0], args.data(), env.data());
  ::_exit(127);
}

// A successful connect means something is listening on the path; the socket is closed at once.
bool SocketAnswers(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

// Searches the PATH entries in order for an executable "pulseaudio", falling back to /usr/bin:/bin
// when PATH is unset.
std::string PulseDaemonPath() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = dir + "/pulseaudio";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::unique_ptr<PulseTestServer> PulseTestServer::Start(const std::string& modules, std::string* error) {
  // The constructor is private, hence the plain new.
  std::unique_ptr<PulseTestServer> server(new PulseTestServer());
  const TempDir& dir = server->m_dir;
  const std::string socket = dir.Path("native");
  server->m_server = "unix:" + socket;
  // Each directory is created and made accessible only to its owner.
  for (const char* sub : {"home", "run", "run/pulse", "config", "state"}) {
    std::filesystem::create_directories(dir.Path(sub));
    ::chmod(dir.Path(sub).c_str(), 0700);
  }
  // The native protocol line is appended to the caller's modules. It allows anonymous clients, so
  // no cookie is needed to connect.
  const std::string script =
      dir.Write("server.pa", modules + "\nload-module module-native-protocol-unix auth-anonymous=1 socket=" + socket + "\n");
  const char* path = std::getenv("PATH");
  // A clean environment: nothing that leads to the desktop's session bus,
  // display or sound server.
  const std::vector<std::string> environment{
      std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"),
      "HOME=" + dir.Path("home"),
      "XDG_RUNTIME_DIR=" + dir.Path("run"),
      "XDG_CONFIG_HOME=" + dir.Path("config"),
      "PULSE_RUNTIME_PATH=" + dir.Path("run/pulse"),
      "PULSE_STATE_PATH=" + dir.Path("state"),
      "LANG=C",
  };
  // The daemon does not daemonize, so the forked pid stays the daemon's own for waitpid and kill.
  // -n skips the default script, -F loads ours, and idle exit is off. execve does no PATH lookup,
  // so the daemon needs PulseDaemonPath's full path.
  server->m_pid = SpawnDaemon({PulseDaemonPath(), "--daemonize=no", "-n", "-F", script, "--exit-idle-time=-1",
                         "--use-pid-file=no", "--system=false", "--realtime=no", "--high-priority=no",
                         "--log-target=stderr", "--log-level=error"},
                              environment, dir.Path("server.log"));
  if (server->m_pid < 0) {
    *error = "cannot start pulseaudio";
    return nullptr;
  }
  // Polls every 10 ms for up to 20 s.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!SocketAnswers(socket)) {
    int status = 0;
    if (::waitpid(server->m_pid, &status, WNOHANG) == server->m_pid) {
      // Already reaped, so the destructor must not signal this pid.
      server->m_pid = -1;
      *error = "pulseaudio exited: " + server->Log();
      return nullptr;
    }
    // Returning null destroys the server, whose destructor terminates the daemon that is still
    // running.
    if (std::chrono::steady_clock::now() > deadline) {
      *error = "pulseaudio did not open its socket: " + server->Log();
      return nullptr;
    }
    std::this_thread::sleep_for(10ms);
  }
  return server;
}

PulseTestServer::~PulseTestServer() {
  // A pid of -1 means never started or already reaped.
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGTERM);
  // Waits up to 5 s for a clean exit after SIGTERM, then kills the daemon and reaps it with a
  // blocking wait.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  int status = 0;
  while (::waitpid(m_pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
}

int PulseTestServer::Pactl(const std::vector<std::string>& arguments) const {
  // -s sends pactl to this daemon rather than any default server.
  std::vector<std::string> argv{"pactl", "-s", m_server};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = Spawn(argv, m_dir.Path("pactl.log"));
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // -1 when pactl could not be spawned or was ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::int16_t> PulseTestServer::Record(const std::string& source, double seconds, double skipSeconds) const {
  const pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 1};
  pa_buffer_attr attributes{};
  // The value -1 asks the server for its default for each such buffer attribute.
  attributes.maxlength = static_cast<std::uint32_t>(-1);
  attributes.fragsize = 441 * 2 * 2;  // 20 ms
  attributes.tlength = attributes.prebuf = attributes.minreq = static_cast<std::uint32_t>(-1);
  int error = 0;
  PulseSimpleHandle simple(pa_simple_new(m_server.c_str(), "vexmira-test", PA_STREAM_RECORD, source.c_str(), "measure",
                                         &spec, nullptr, &attributes, &error));
  if (!simple) {
    ADD_FAILURE() << "cannot record from " << source << ": " << pa_strerror(error);
    return {};
  }
  // pa_simple_read blocks until the whole buffer is filled; sizes are in samples, so the byte
  // count doubles them. For example, 0.25 s gives 11025 samples and 22050 bytes.
  std::vector<std::int16_t> skipped(static_cast<std::size_t>(skipSeconds * spec.rate));
  // A failed skip returns empty without reporting a failure.
  if (!skipped.empty() && pa_simple_read(simple.get(), skipped.data(), skipped.size() * 2, &error) < 0) return {};
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * spec.rate));
  if (pa_simple_read(simple.get(), samples.data(), samples.size() * 2, &error) < 0) {
    ADD_FAILURE() << "recording from " << source << " failed: " << pa_strerror(error);
    return {};
  }
  return samples;
}

std::string PulseTestServer::Log() const {
  // Empty when the log file is missing.
  std::ifstream in(m_dir.Path("server.log"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void StartStandardServer(std::unique_ptr<PulseTestServer>* server, PulseEndpoint* endpoint) {
  // GTEST_SKIP and ASSERT only return from this function, so the caller must check for them; the
  // endpoint is set only on success.
  if (PulseDaemonPath().empty()) GTEST_SKIP() << "pulseaudio is not installed";
  std::string error;
  *server = PulseTestServer::Start(kStandardModules, &error);
  ASSERT_TRUE(*server) << error;
  endpoint->server = (*server)->Server();
}

namespace {

// The tests' own client side: no desktop session, display or sound server
// within reach of libpulse, and a home of their own for its files.
class HermeticClient final : public ::testing::Environment {
 public:
  // Runs once before any test. libpulse in the test process then finds no session, display or
  // default server, so tests reach a daemon only through an endpoint or a PULSE_SERVER they set.
  void SetUp() override {
    for (const char* sub : {"home", "run", "config"}) {
      std::filesystem::create_directories(m_dir.Path(sub));
      ::chmod(m_dir.Path(sub).c_str(), 0700);
    }
    ::setenv("HOME", m_dir.Path("home").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", m_dir.Path("run").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", m_dir.Path("config").c_str(), 1);
    for (const char* name : {"PULSE_SERVER", "PULSE_COOKIE", "PULSE_CLIENTCONFIG", "PULSE_RUNTIME_PATH", "DISPLAY",
                             "DBUS_SESSION_BUS_ADDRESS"}) {
      ::unsetenv(name);
    }
  }

 private:
  TempDir m_dir;
};

// Registered during static initialisation; gtest owns the environment afterwards.
[[maybe_unused]] ::testing::Environment* const kHermeticClient =
    ::testing::AddGlobalTestEnvironment(new HermeticClient);

}  // namespace

double Rms(const std::vector<std::int16_t>& samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  // Squares are summed in double, so large sample counts cannot overflow.
  for (const std::int16_t s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Counts sign changes between successive nonzero samples (two per cycle) and divides by the time
// spent sounding. For example, 0.5 s of 440 Hz at 44100 Hz gives 22050 sounding samples and about
// 440 changes: 440 / 2 / 0.5 = 440.
double ToneFrequency(const std::vector<std::int16_t>& samples, int rate) {
  int changes = 0;
  int last = 0;
  std::size_t sounding = 0;
  for (const std::int16_t s : samples) {
    const int sign = s > 0 ? 1 : (s < 0 ? -1 : 0);
    if (sign == 0) continue;
    ++sounding;
    if (last != 0 && sign != last) ++changes;
    last = sign;
  }
  return sounding == 0 ? 0.0 : changes / 2.0 / (static_cast<double>(sounding) / rate);
}

}  // namespace vexmira::devices::testing
