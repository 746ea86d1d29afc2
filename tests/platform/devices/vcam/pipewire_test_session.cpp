#include "pipewire_test_session.h"

#include <fcntl.h>
#include <pipewire/pipewire.h>
#include <signal.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr const char* kConfig = R"(context.properties = { core.daemon = true core.name = pipewire-0 support.dbus = false }
context.spa-libs = { support.* = support/libspa-support }
context.modules = [
  { name = libpipewire-module-protocol-native }
  { name = libpipewire-module-access }
  { name = libpipewire-module-client-node }
  { name = libpipewire-module-adapter }
  { name = libpipewire-module-link-factory }
]
)";

using Clock = std::chrono::steady_clock;

}  // namespace

PipeWireTestDaemon::PipeWireTestDaemon() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/vexmira-pw-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    m_error = "no temporary directory";
    return;
  }
  m_dir = pattern;
  const std::string config = m_dir + "/pipewire.conf";
  std::ofstream(config) << kConfig;
  ::setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
  ::unsetenv("PIPEWIRE_REMOTE");
  m_pid = ::fork();
  if (m_pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::setenv("PIPEWIRE_CONFIG_DIR", m_dir.c_str(), 1);
    ::execlp("pipewire", "pipewire", "-c", config.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (m_pid < 0) {
    m_error = "cannot fork";
    return;
  }
  const std::string socket = m_dir + "/pipewire-0";
  for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      m_error = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "the pipewire program is not installed"
                                                                  : "pipewire exited at start-up";
      return;
    }
    if (std::filesystem::exists(socket)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  m_error = "pipewire made no socket within 5 s";
}

PipeWireTestDaemon::~PipeWireTestDaemon() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
  std::error_code ignored;
  if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
}

struct PipeWireTestReader::State {
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  pw_registry* registry = nullptr;
  spa_hook registryListener{};
  pw_stream* stream = nullptr;
  spa_hook streamListener{};
  pw_proxy* link = nullptr;
  bool linkAsked = false;
  std::uint32_t target = SPA_ID_INVALID;

  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::uint32_t, std::map<std::string, std::string>> nodes;
  ReceivedVideo format;
  std::size_t frames = 0;
  std::optional<ReceivedVideo> last;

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
    link = static_cast<pw_proxy*>(pw_core_create_object(core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &props, 0));
  }
};

namespace {

void OnGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t, const spa_dict* props) {
  auto* state = static_cast<PipeWireTestReader::State*>(data);
  if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || props == nullptr) return;
  std::map<std::string, std::string> values;
  const spa_dict_item* item;
  spa_dict_for_each(item, props) values[item->key] = item->value ? item->value : "";
  std::lock_guard lock(state->mutex);
  state->nodes[id] = std::move(values);
  state->changed.notify_all();
}

void OnGlobalRemove(void* data, std::uint32_t id) {
  auto* state = static_cast<PipeWireTestReader::State*>(data);
  std::lock_guard lock(state->mutex);
  state->nodes.erase(id);
  state->changed.notify_all();
}

const pw_registry_events kRegistryEvents = [] {
  pw_registry_events events{};
  events.version = PW_VERSION_REGISTRY_EVENTS;
  events.global = OnGlobal;
  events.global_remove = OnGlobalRemove;
  return events;
}();

void OnStateChanged(void* data, pw_stream_state, pw_stream_state, const char*) {
  static_cast<PipeWireTestReader::State*>(data)->MaybeLink();
}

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

void OnProcess(void* data) {
  auto* state = static_cast<PipeWireTestReader::State*>(data);
  pw_buffer* buffer = pw_stream_dequeue_buffer(state->stream);
  if (buffer == nullptr) return;
  const spa_data& plane = buffer->buffer->datas[0];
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

std::optional<std::map<std::string, std::string>> PipeWireTestReader::WaitForNode(const std::string& name,
                                                                                double seconds) {
  std::unique_lock lock(m_state->mutex);
  std::optional<std::map<std::string, std::string>> found;
  m_state->changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
    for (const auto& [id, props] : m_state->nodes) {
      auto it = props.find(PW_KEY_NODE_NAME);
      if (it != props.end() && it->second == name) {
        found = props;
        (*found)["vexmira.test.global-id"] = std::to_string(id);
        return true;
      }
    }
    return false;
  });
  return found;
}

bool PipeWireTestReader::WaitForNodeGone(const std::string& name, double seconds) {
  std::unique_lock lock(m_state->mutex);
  return m_state->changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
    for (const auto& [id, props] : m_state->nodes) {
      auto it = props.find(PW_KEY_NODE_NAME);
      if (it != props.end() && it->second == name) return false;
    }
    return true;
  });
}

bool PipeWireTestReader::Start(std::uint32_t node, const std::string& format) {
  State& s = *m_state;
  pw_thread_loop_lock(s.loop);
  s.target = node;
  s.stream = pw_stream_new(s.core, "vexmira-test-reader",
                           pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                             PW_KEY_MEDIA_ROLE, "Camera", nullptr));
  pw_stream_add_listener(s.stream, &s.streamListener, &kStreamEvents, &s);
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
  s.MaybeLink();
  pw_thread_loop_unlock(s.loop);
  return result >= 0;
}

std::optional<ReceivedVideo> PipeWireTestReader::WaitForFrames(std::size_t count, double seconds) {
  std::unique_lock lock(m_state->mutex);
  if (!m_state->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return m_state->frames >= count; })) {
    return std::nullopt;
  }
  return m_state->last;
}
