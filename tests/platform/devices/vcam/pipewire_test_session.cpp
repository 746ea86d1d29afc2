/*
 * Runs a private PipeWire daemon, and for desktop sessions a session bus and wireplumber, as child
 * programs inside a temporary directory with an environment of their own, and points this
 * process's PipeWire clients at that daemon. TestProcess forks and execs each program, learning
 * through a close-on-exec pipe whether the exec failed. PipeWireTestReader runs a PipeWire thread
 * loop whose registry callbacks mirror every global into a map guarded by a mutex; the Wait
 * methods block on a condition variable until that map or the frame count satisfies them. Its
 * Start opens an input stream and asks the link factory to link the target node to it once the
 * stream has a node id. The daemon must be constructed before any reader, since the reader
 * connects through the environment that the daemon sets.
 */
#include "pipewire_test_session.h"

#include <fcntl.h>
#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>
#include <signal.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <thread>

namespace {

// The daemon loads link-factory so that a reader can link itself to a node, and metadata so that
// wireplumber's default metadata can appear. The core name pipewire-0 gives the socket name that
// StartPipeWire waits for in the runtime directory.
constexpr const char* kPipeWireConfig = R"(context.properties = { core.daemon = true core.name = pipewire-0 support.dbus = false }
context.spa-libs = { support.* = support/libspa-support }
context.modules = [
  { name = libpipewire-module-protocol-native }
  { name = libpipewire-module-access }
  { name = libpipewire-module-client-node }
  { name = libpipewire-module-adapter }
  { name = libpipewire-module-link-factory }
  { name = libpipewire-module-metadata }
  { name = libpipewire-module-session-manager }
]
)";

// wireplumber as a desktop runs it for video, without device monitors (no
// camera or sound card of the machine shows up): the default access rules
// and the portal's (over the session bus), default nodes, and the policy
// that links a stream to the node it targets.
constexpr const char* kWirePlumberConfig = R"(context.properties = { log.level = 2 wireplumber.script-engine = lua-scripting }
context.spa-libs = { support.* = support/libspa-support }
context.modules = [
  { name = libpipewire-module-protocol-native }
  { name = libpipewire-module-client-node }
  { name = libpipewire-module-client-device }
  { name = libpipewire-module-adapter }
  { name = libpipewire-module-metadata }
  { name = libpipewire-module-session-manager }
]
wireplumber.components = [
  { name = libwireplumber-module-lua-scripting, type = module }
  { name = session.lua, type = config/lua }
]
)";

// Written as session.lua and loaded through the config/lua component of the wireplumber
// configuration above.
constexpr const char* kWirePlumberScripts = R"(components = {
  { "libwireplumber-module-metadata", type = "module" },
  { "libwireplumber-module-default-nodes-api", type = "module" },
  { "libwireplumber-module-default-nodes", type = "module", args = {} },
  { "libwireplumber-module-portal-permissionstore", type = "module" },
  { "libwireplumber-module-si-node", type = "module" },
  { "libwireplumber-module-si-audio-adapter", type = "module" },
  { "libwireplumber-module-si-standard-link", type = "module" },
  { "libwireplumber-module-si-audio-endpoint", type = "module" },
  { "access/access-default.lua", type = "script/lua", args = { rules = {} } },
  { "access/access-portal.lua", type = "script/lua" },
  { "create-item.lua", type = "script/lua", args = {} },
  { "policy-node.lua", type = "script/lua", args = { ["move"] = true, ["follow"] = true } },
}
)";

using Clock = std::chrono::steady_clock;

// rfind with position 0 can only match at the start, so this is a prefix test:
// "XDG_RUNTIME_DIR=..." matches "XDG_", and "MYHOME=..." does not match "HOME=".
bool StartsWithAny(const std::string& entry, std::initializer_list<const char*> prefixes) {
  for (const char* prefix : prefixes) {
    if (entry.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

}  // namespace

TestProcess::TestProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const std::string& log) {
  // Everything the child needs is made before fork: after it, only calls
  // that are safe in a copy of a threaded process.
  std::vector<char*> args;
  // The pointers refer to the caller's strings, which outlive the exec because the child execs
  // inside this constructor.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
  env.push_back(nullptr);
  // An empty log path sends both stdout and stderr to /dev/null.
  const char* output = log.empty() ? "/dev/null" : log.c_str();
  int report[2];
  // The write end is close-on-exec, so a successful exec closes it and the parent's read returns
  // 0; an empty argv is refused before any fork.
  if (argv.empty() || ::pipe2(report, O_CLOEXEC) != 0) {
    m_error = "cannot start a program";
    return;
  }
  // Taken before the fork so that the child can tell whether its parent died before
  // PR_SET_PDEATHSIG took effect.
  const pid_t parent = ::getpid();
  m_pid = ::fork();
  if (m_pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent is already gone, so the death signal would never come; the child exits with 126
    // instead of running unsupervised.
    if (::getppid() != parent) ::_exit(126);
    // The log is truncated on each start, and stdout and stderr share it, in order of writing.
    const int out = ::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    // stdin comes from /dev/null, so no child waits on the terminal.
    if (in >= 0) ::dup2(in, 0);
    ::execvpe(args[0], args.data(), env.data());
    // execvpe returns only on failure; its errno goes to the parent through the pipe before the
    // child exits with 127.
    const int failure = errno;
    [[maybe_unused]] const auto ignored = ::write(report[1], &failure, sizeof(failure));
    ::_exit(127);
  }
  ::close(report[1]);
  // On a failed fork there is no child, so the read end is closed and m_pid stays negative.
  if (m_pid < 0) {
    ::close(report[0]);
    m_error = "cannot fork";
    return;
  }
  // Closed unread when exec succeeded; the errno when it did not.
  int failure = 0;
  // The read is retried if a signal interrupts it; it returns either the child's errno or 0 once
  // the exec has closed the write end.
  ssize_t got;
  do {
    got = ::read(report[0], &failure, sizeof(failure));
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  // A whole errno means the exec failed: ENOENT reads as "<program> is not installed", anything
  // else as its strerror text. The child is reaped and m_pid set to -1, so Running, Signal and the
  // destructor leave it alone.
  if (got == sizeof(failure)) {
    m_error = argv[0] + (failure == ENOENT ? std::string(" is not installed") : ": " + std::string(std::strerror(failure)));
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
}

// A child whose exit was not yet seen is killed and reaped, so no test leaves a daemon or reader
// program behind.
TestProcess::~TestProcess() {
  if (m_pid > 0 && !m_status) {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }
}

// Checks once without waiting, since WaitForExit(0) polls a single time.
bool TestProcess::Running() { return m_pid > 0 && !WaitForExit(0); }

// Once reaped, the status is kept and returned again, because waitpid cannot report a child twice.
// It polls with WNOHANG every 10 ms until the deadline, so 0 seconds means one check; a child that
// never started returns nullopt.
std::optional<int> TestProcess::WaitForExit(double seconds) {
  if (m_pid <= 0 || m_status) return m_status;
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_status = status;
      return m_status;
    }
    if (Clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Nothing is sent once the child has been reaped, because its pid may by then belong to another
// process.
void TestProcess::Signal(int signal) {
  if (m_pid > 0 && !m_status) ::kill(m_pid, signal);
}

// m_dir is a temporary directory; every path the session uses lies under it.
PipeWireTestDaemon::PipeWireTestDaemon(Session session) {
  if (m_dir.Path().empty()) {
    m_error = "no temporary directory";
    return;
  }
  // The runtime directory holds the daemon's socket, and the permissions are replaced with
  // owner-only access below.
  m_runtimeDir = m_dir.Path("run");
  for (const char* sub : {"run", "home", "config", "data", "state", "cache", "config-dirs"}) {
    std::filesystem::create_directories(m_dir.Path(sub));
  }
  std::filesystem::permissions(m_runtimeDir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  // The parent's environment is copied without its home, XDG, PipeWire, wireplumber, D-Bus, SPA
  // and GStreamer registry settings, so children read no configuration of the user's and reach no
  // other daemon.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!StartsWithAny(*entry, {"HOME=", "XDG_", "PIPEWIRE_", "WIREPLUMBER_", "DBUS_", "SPA_", "GST_REGISTRY"})) {
      m_environment.emplace_back(*entry);
    }
  }
  m_environment.push_back("HOME=" + m_dir.Path("home"));
  m_environment.push_back("XDG_RUNTIME_DIR=" + m_runtimeDir);
  m_environment.push_back("PIPEWIRE_RUNTIME_DIR=" + m_runtimeDir);
  m_environment.push_back("XDG_CONFIG_HOME=" + m_dir.Path("config"));
  m_environment.push_back("XDG_CONFIG_DIRS=" + m_dir.Path("config-dirs"));
  m_environment.push_back("XDG_DATA_HOME=" + m_dir.Path("data"));
  m_environment.push_back("XDG_STATE_HOME=" + m_dir.Path("state"));
  m_environment.push_back("XDG_CACHE_HOME=" + m_dir.Path("cache"));
  // This process's own clients (the sink, the test reader) reach the
  // session's daemon and read no client configuration of the user's.
  ::setenv("XDG_RUNTIME_DIR", m_runtimeDir.c_str(), 1);
  ::setenv("PIPEWIRE_RUNTIME_DIR", m_runtimeDir.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", m_dir.Path("config").c_str(), 1);
  ::unsetenv("PIPEWIRE_REMOTE");
  // Only desktop sessions get a private session bus, whose address is passed to the children.
  if (session == Session::Desktop) {
    m_bus = std::make_unique<PrivateSessionBus>();
    if (m_bus->Address().empty()) {
      m_error = "dbus-daemon did not start a session bus";
      return;
    }
    m_environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_bus->Address());
  }
  // wireplumber starts only after pipewire has made its socket; a failure of either is left in
  // m_error.
  if (!StartPipeWire()) return;
  if (session == Session::Desktop) StartWirePlumber();
}

// The configuration goes to pipewire/pipewire.conf under the temporary directory and is passed
// both by path and through PIPEWIRE_CONFIG_DIR.
bool PipeWireTestDaemon::StartPipeWire() {
  const std::string config = m_dir.Write("pipewire/pipewire.conf", kPipeWireConfig);
  std::vector<std::string> environment = m_environment;
  environment.push_back("PIPEWIRE_CONFIG_DIR=" + m_dir.Path("pipewire"));
  m_pipewire = std::make_unique<TestProcess>(std::vector<std::string>{"pipewire", "-c", config}, environment,
                                             m_dir.Path("pipewire.log"));
  if (!m_pipewire->Error().empty()) {
    m_error = m_pipewire->Error();
    return false;
  }
  const std::string socket = m_runtimeDir + "/pipewire-0";
  // Polls every 20 ms for up to 5 s, checking that pipewire still runs before looking for its
  // socket, so an early exit is reported as such rather than as a timeout.
  for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
    if (!m_pipewire->Running()) {
      m_error = "pipewire exited at start-up";
      return false;
    }
    if (std::filesystem::exists(socket)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  m_error = "pipewire made no socket within 5 s";
  return false;
}

bool PipeWireTestDaemon::StartWirePlumber() {
  m_dir.Write("wireplumber/wireplumber.conf", kWirePlumberConfig);
  m_dir.Write("wireplumber/session.lua", kWirePlumberScripts);
  std::vector<std::string> environment = m_environment;
  environment.push_back("WIREPLUMBER_CONFIG_DIR=" + m_dir.Path("wireplumber"));
  // The scripts as packaged, not an administrator's or user's copies.
  environment.push_back("WIREPLUMBER_DATA_DIR=/usr/share/wireplumber");
  // WIREPLUMBER_CONFIG_DIR points at the directory holding wireplumber.conf and session.lua, which
  // the configuration loads.
  m_wireplumber = std::make_unique<TestProcess>(std::vector<std::string>{"wireplumber"}, environment,
                                                m_dir.Path("wireplumber.log"));
  if (!m_wireplumber->Error().empty()) {
    m_error = m_wireplumber->Error();
    return false;
  }
  // Ready once its own objects are there: the default metadata comes from
  // its first module, the linking policy follows within the same start-up.
  PipeWireTestReader watcher;
  if (!watcher.Connected()) {
    m_error = "the PipeWire daemon does not answer";
    return false;
  }
  // Each check blocks up to 0.1 s for the metadata and the loop gives up after 10 s; an exit of
  // wireplumber is caught between checks.
  for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
    if (!m_wireplumber->Running()) {
      m_error = "wireplumber exited at start-up (" + m_dir.Path("wireplumber.log") + ")";
      return false;
    }
    if (watcher.WaitForObject(PW_TYPE_INTERFACE_Metadata, "metadata.name", "default", 0.1)) return true;
  }
  m_error = "wireplumber made no default metadata within 10 s";
  return false;
}

// wireplumber, a client of pipewire, is stopped first, then pipewire; each gets 5 s after SIGTERM,
// and a program still running is killed when its TestProcess is destroyed.
PipeWireTestDaemon::~PipeWireTestDaemon() {
  if (m_wireplumber) m_wireplumber->Signal(SIGTERM);
  if (m_wireplumber) m_wireplumber->WaitForExit(5);
  if (m_pipewire) m_pipewire->Signal(SIGTERM);
  if (m_pipewire) m_pipewire->WaitForExit(5);
}

// Names a file inside the session's temporary directory, which the directory's removal takes with
// it.
std::string PipeWireTestDaemon::ScratchFile(const std::string& name) const { return m_dir.Path(name); }

// Shared between the loop thread's callbacks and the test thread: the PipeWire objects are used
// only under the loop lock, and globals, format, frames and last only under mutex.
struct PipeWireTestReader::State {
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  pw_registry* registry = nullptr;
  spa_hook registryListener{};
  pw_stream* stream = nullptr;
  spa_hook streamListener{};
  pw_proxy* link = nullptr;
  // Set once the link has been requested, so that later state changes request no second link.
  bool linkAsked = false;
  // Registry id of the node to read from, set by Start.
  std::uint32_t target = SPA_ID_INVALID;

  std::mutex mutex;
  std::condition_variable changed;
  struct Global {
    std::string type;
    std::map<std::string, std::string> props;
  };
  // Every registry global by id, replaced when an id is announced again and erased when the daemon
  // removes it.
  std::map<std::uint32_t, Global> globals;

  // Under `mutex`: the id of the first global of `type` whose `key` is `value`.
  std::optional<std::uint32_t> Find(const std::string& type, const std::string& key, const std::string& value) const {
    for (const auto& [id, global] : globals) {
      auto it = global.props.find(key);
      if (global.type == type && it != global.props.end() && it->second == value) return id;
    }
    return std::nullopt;
  }
  // The width, height and format name of the last negotiated Format, copied into each frame
  // received.
  ReceivedVideo format;
  // Counts frames since the stream started, never reset, so WaitForFrames waits for a total, not
  // for new frames.
  std::size_t frames = 0;
  std::optional<ReceivedVideo> last;

  // The stream has no node id until the daemon has registered its node, so this runs both from
  // Start and from each state change; the first call with a valid id asks link-factory to link the
  // target's output to this stream's input.
  void MaybeLink() {
    if (linkAsked || stream == nullptr) return;
    const std::uint32_t own = pw_stream_get_node_id(stream);
    if (own == SPA_ID_INVALID) return;
    linkAsked = true;
    const std::string out = std::to_string(target);
    const std::string in = std::to_string(own);
    spa_dict_item items[] = {SPA_DICT_ITEM_INIT(PW_KEY_LINK_OUTPUT_NODE, out.c_str()),
                             SPA_DICT_ITEM_INIT(PW_KEY_LINK_INPUT_NODE, in.c_str()),
                             SPA_DICT_ITEM_INIT(PW_KEY_OBJECT_LINGER, "false")};
    const spa_dict props = SPA_DICT_INIT_ARRAY(items);
    // object.linger false ties the link to this client, so the daemon removes it when the reader
    // disconnects.
    link = static_cast<pw_proxy*>(pw_core_create_object(core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &props, 0));
  }
};

namespace {

// Runs on the loop thread; a property without a value is kept as an empty string.
void OnGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t, const spa_dict* props) {
  auto* state = static_cast<PipeWireTestReader::State*>(data);
  PipeWireTestReader::State::Global global{type, {}};
  if (props != nullptr) {
    const spa_dict_item* item;
    spa_dict_for_each(item, props) global.props[item->key] = item->value ? item->value : "";
  }
  std::lock_guard lock(state->mutex);
  state->globals[id] = std::move(global);
  state->changed.notify_all();
}

void OnGlobalRemove(void* data, std::uint32_t id) {
  auto* state = static_cast<PipeWireTestReader::State*>(data);
  std::lock_guard lock(state->mutex);
  state->globals.erase(id);
  state->changed.notify_all();
}

// Built once at static initialization, with every callback not set here left null.
const pw_registry_events kRegistryEvents = [] {
  pw_registry_events events{};
  events.version = PW_VERSION_REGISTRY_EVENTS;
  events.global = OnGlobal;
  events.global_remove = OnGlobalRemove;
  return events;
}();

// Ignores the state itself and only retries the link, which needs the node id that a state change
// may have brought.
void OnStateChanged(void* data, pw_stream_state, pw_stream_state, const char*) {
  static_cast<PipeWireTestReader::State*>(data)->MaybeLink();
}

// Only a parsed video Format is recorded; a format other than YUY2 or I420 is named "other", which
// no expected format matches.
void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
  auto* state = static_cast<PipeWireTestReader::State*>(data);
  if (id != SPA_PARAM_Format || param == nullptr) return;
  spa_video_info_raw info{};
  if (spa_format_video_raw_parse(param, &info) < 0) return;
  std::lock_guard lock(state->mutex);
  state->format.format = info.format == SPA_VIDEO_FORMAT_YUY2 ? "YUY2" : info.format == SPA_VIDEO_FORMAT_I420 ? "I420" : "other";
  state->format.width = static_cast<int>(info.size.width);
  state->format.height = static_cast<int>(info.size.height);
}

// Only the first data plane is copied, from its chunk's offset for its chunk's size, along with
// its stride; the I420 test checks that this one plane holds luma and both chroma planes.
void OnProcess(void* data) {
  auto* state = static_cast<PipeWireTestReader::State*>(data);
  pw_buffer* buffer = pw_stream_dequeue_buffer(state->stream);
  if (buffer == nullptr) return;
  const spa_data& plane = buffer->buffer->datas[0];
  // An empty or unmapped chunk counts as no frame, but the buffer is still queued back.
  if (plane.data != nullptr && plane.chunk->size > 0) {
    std::lock_guard lock(state->mutex);
    ReceivedVideo video = state->format;
    video.stride = plane.chunk->stride;
    const auto* bytes = static_cast<const std::uint8_t*>(plane.data) + plane.chunk->offset;
    video.bytes.assign(bytes, bytes + plane.chunk->size);
    state->last = std::move(video);
    ++state->frames;
    state->changed.notify_all();
  }
  // Each dequeued buffer goes back to the stream, or it would run out of buffers to fill.
  pw_stream_queue_buffer(state->stream, buffer);
}

const pw_stream_events kStreamEvents = [] {
  pw_stream_events events{};
  events.version = PW_VERSION_STREAM_EVENTS;
  events.state_changed = OnStateChanged;
  events.param_changed = OnParamChanged;
  events.process = OnProcess;
  return events;
}();

}  // namespace

// The loop thread starts before the lock is taken, and connecting happens under that lock, so no
// callback runs on a half-built State. On a failed connection core stays null, so Connected is
// false and no registry is made.
PipeWireTestReader::PipeWireTestReader() : m_state(std::make_unique<State>()) {
  pw_init(nullptr, nullptr);
  State& s = *m_state;
  s.loop = pw_thread_loop_new("test-reader", nullptr);
  s.context = pw_context_new(pw_thread_loop_get_loop(s.loop), nullptr, 0);
  pw_thread_loop_start(s.loop);
  pw_thread_loop_lock(s.loop);
  s.core = pw_context_connect(s.context, nullptr, 0);
  if (s.core != nullptr) {
    s.registry = pw_core_get_registry(s.core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(s.registry, &s.registryListener, &kRegistryEvents, &s);
  }
  pw_thread_loop_unlock(s.loop);
}

// Everything is destroyed under the loop lock in order stream, link, registry, core; the loop
// thread is stopped before the context it runs is destroyed, and pw_deinit balances the
// constructor's pw_init.
PipeWireTestReader::~PipeWireTestReader() {
  State& s = *m_state;
  pw_thread_loop_lock(s.loop);
  if (s.stream != nullptr) pw_stream_destroy(s.stream);
  if (s.link != nullptr) pw_proxy_destroy(s.link);
  if (s.registry != nullptr) pw_proxy_destroy(reinterpret_cast<pw_proxy*>(s.registry));
  if (s.core != nullptr) pw_core_disconnect(s.core);
  pw_thread_loop_unlock(s.loop);
  pw_thread_loop_stop(s.loop);
  pw_context_destroy(s.context);
  pw_thread_loop_destroy(s.loop);
  pw_deinit();
}

bool PipeWireTestReader::Connected() const { return m_state->core != nullptr; }

// wait_for checks the predicate before waiting, so 0 seconds is a single check. The node's
// properties are copied with its registry id added under vexmira.test.global-id; nullopt means no
// node of that name appeared in time.
std::optional<std::map<std::string, std::string>> PipeWireTestReader::WaitForNode(const std::string& name,
                                                                                double seconds) {
  std::unique_lock lock(m_state->mutex);
  std::optional<std::map<std::string, std::string>> found;
  m_state->changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
    const auto id = m_state->Find(PW_TYPE_INTERFACE_Node, PW_KEY_NODE_NAME, name);
    if (!id) return false;
    found = m_state->globals[*id].props;
    (*found)["vexmira.test.global-id"] = std::to_string(*id);
    return true;
  });
  return found;
}

// True as soon as any check finds no node of that name, including the first.
bool PipeWireTestReader::WaitForNodeGone(const std::string& name, double seconds) {
  std::unique_lock lock(m_state->mutex);
  return m_state->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                   [&] { return !m_state->Find(PW_TYPE_INTERFACE_Node, PW_KEY_NODE_NAME, name); });
}

// Same wait as WaitForNode, for a global of any type whose key has the given value.
bool PipeWireTestReader::WaitForObject(const std::string& type, const std::string& key, const std::string& value,
                                       double seconds) {
  std::unique_lock lock(m_state->mutex);
  return m_state->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                   [&] { return m_state->Find(type, key, value).has_value(); });
}

// Offers one format: I420 when asked, YUY2 for any other name. Sizes run from 1x1 to 16384x16384
// and rates from 0 to 1000 per second, so the sink's own size and rate decide. Without an
// autoconnect flag, the stream is linked only by MaybeLink.
bool PipeWireTestReader::Start(std::uint32_t node, const std::string& format) {
  State& s = *m_state;
  pw_thread_loop_lock(s.loop);
  s.target = node;
  s.stream = pw_stream_new(s.core, "vexmira-test-reader",
                           pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                             PW_KEY_MEDIA_ROLE, "Camera", nullptr));
  pw_stream_add_listener(s.stream, &s.streamListener, &kStreamEvents, &s);
  // The EnumFormat object is built into this stack buffer, which the connect call reads before
  // returning.
  std::uint8_t storage[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
  const spa_rectangle smallest = SPA_RECTANGLE(1, 1);
  const spa_rectangle largest = SPA_RECTANGLE(16384, 16384);
  const spa_rectangle usual = SPA_RECTANGLE(320, 240);
  const spa_fraction rate = SPA_FRACTION(30, 1);
  const spa_fraction slow = SPA_FRACTION(0, 1);
  const spa_fraction fast = SPA_FRACTION(1000, 1);
  const spa_pod* param = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
      SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
      SPA_POD_Id(format == "I420" ? SPA_VIDEO_FORMAT_I420 : SPA_VIDEO_FORMAT_YUY2), SPA_FORMAT_VIDEO_size,
      SPA_POD_CHOICE_RANGE_Rectangle(&usual, &smallest, &largest), SPA_FORMAT_VIDEO_framerate,
      SPA_POD_CHOICE_RANGE_Fraction(&rate, &slow, &fast)));
  const int result = pw_stream_connect(s.stream, PW_DIRECTION_INPUT, PW_ID_ANY,
                                       static_cast<pw_stream_flags>(PW_STREAM_FLAG_MAP_BUFFERS), &param, 1);
  // The stream usually has no node id yet here, so the link is requested later from
  // OnStateChanged.
  s.MaybeLink();
  pw_thread_loop_unlock(s.loop);
  return result >= 0;
}

// Returns a copy of only the last frame received, once the total since Start has reached count, or
// nullopt after the timeout.
std::optional<ReceivedVideo> PipeWireTestReader::WaitForFrames(std::size_t count, double seconds) {
  std::unique_lock lock(m_state->mutex);
  if (!m_state->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return m_state->frames >= count; })) {
    return std::nullopt;
  }
  return m_state->last;
}
