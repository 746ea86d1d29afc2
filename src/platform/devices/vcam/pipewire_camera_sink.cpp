/*
 * Publishes the virtual camera's frames as a PipeWire video source node. Connect starts a PipeWire
 * thread loop, connects to the daemon and creates an output stream. Configure offers YUY2 and I420
 * at the frame size, and a reader's choice arrives in OnParamChanged on the loop thread. Write, on
 * the streaming thread, converts each frame into the negotiated picture, leaves it in pending and
 * signals the wake event. OnWake then starts a cycle, and OnProcess copies the picture into a
 * stream buffer. The mutex guards the state both threads share, and calls on the stream from
 * outside the loop thread hold the loop lock.
 */
#include "platform/devices/vcam/pipewire_camera_sink.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <time.h>

#include <cstring>
#include <mutex>
#include <optional>

namespace {

constexpr std::uint32_t kNoNode = SPA_ID_INVALID;

// pw_init and pw_deinit, paired.
class PipeWireLibrary {
 public:
  // It is the first member of Loop, so pw_init runs before anything else in Loop is made, and
  // pw_deinit runs after everything else in Loop is gone.
  PipeWireLibrary() { pw_init(nullptr, nullptr); }
  ~PipeWireLibrary() { pw_deinit(); }
  PipeWireLibrary(const PipeWireLibrary&) = delete;
  PipeWireLibrary& operator=(const PipeWireLibrary&) = delete;
};

struct ThreadLoopDeleter {
  void operator()(pw_thread_loop* loop) const { pw_thread_loop_destroy(loop); }
};
struct ContextDeleter {
  void operator()(pw_context* context) const { pw_context_destroy(context); }
};

// Holds the thread loop's lock for a scope.
class LoopLock {
 public:
  explicit LoopLock(pw_thread_loop* loop) : m_loop(loop) { pw_thread_loop_lock(m_loop); }
  ~LoopLock() { pw_thread_loop_unlock(m_loop); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pw_thread_loop* m_loop;
};

// What a reader agreed on.
struct Negotiated {
  YuvLayout layout = YuvLayout::Yuyv;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Builds one EnumFormat choice: a fixed size, a frame rate from 1 to 1000 per second that prefers
// 30, and BT.601 limited range (16-235), which matches the colours BgrToYuv produces.
const spa_pod* VideoFormatParam(spa_pod_builder* builder, spa_video_format format, std::int32_t width,
                                std::int32_t height) {
  const spa_rectangle size = SPA_RECTANGLE(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  const spa_fraction nominal = SPA_FRACTION(30, 1);
  const spa_fraction slowest = SPA_FRACTION(1, 1);
  const spa_fraction fastest = SPA_FRACTION(1000, 1);
  return static_cast<const spa_pod*>(spa_pod_builder_add_object(
      builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat,                      //
      SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),                     //
      SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),                 //
      SPA_FORMAT_VIDEO_format, SPA_POD_Id(format),                                //
      SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),                            //
      SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&nominal, &slowest, &fastest),
      SPA_FORMAT_VIDEO_colorMatrix, SPA_POD_Id(SPA_VIDEO_COLOR_MATRIX_BT601),     //
      SPA_FORMAT_VIDEO_colorRange, SPA_POD_Id(SPA_VIDEO_COLOR_RANGE_16_235)));
}

}  // namespace

struct PipeWireCameraSink::Loop {
  PipeWireLibrary library;
  std::unique_ptr<pw_thread_loop, ThreadLoopDeleter> thread;
  std::unique_ptr<pw_context, ContextDeleter> context;
  pw_core* core = nullptr;
  pw_stream* stream = nullptr;
  spa_hook streamListener{};
  spa_source* wake = nullptr;
  std::string name;
  std::atomic<std::uint64_t>* queued = nullptr;

  // The picture size offered (loop thread, under the loop lock).
  std::int32_t offeredWidth = 0;
  std::int32_t offeredHeight = 0;

  // Shared between the streaming thread and the loop thread.
  std::mutex mutex;
  std::optional<Negotiated> negotiated;
  bool streaming = false;
  std::shared_ptr<const PictureBuffer> pending;
  YuvPicture pendingPicture;
  // The picture the loop thread last copied out, handed back so that the
  // streaming thread lets go of it under the mutex: the conversions reuse a
  // buffer no one else holds, and must see the copy out of it finished.
  std::shared_ptr<const PictureBuffer> spent;

  ~Loop();
  bool Start(const Options& options, std::string* error);
  int Offer(std::int32_t width, std::int32_t height);

  static void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param);
  static void OnStateChanged(void* data, pw_stream_state old, pw_stream_state state, const char* error);
  static void OnProcess(void* data);
  static void OnWake(void* data, std::uint64_t count);
  // Copies the picture into a buffer of the stream's and queues it (loop thread).
  void Deliver(const PictureBuffer& picture, const YuvPicture& layout);
};

namespace {

const pw_stream_events kStreamEvents = [] {
  pw_stream_events events{};
  events.version = PW_VERSION_STREAM_EVENTS;
  events.state_changed = &PipeWireCameraSink::Loop::OnStateChanged;
  events.param_changed = &PipeWireCameraSink::Loop::OnParamChanged;
  events.process = &PipeWireCameraSink::Loop::OnProcess;
  return events;
}();

}  // namespace

// Teardown happens under the loop lock so that no callback runs meanwhile. The listener is removed
// before the stream is destroyed, and then the wake source and the core go. The thread is stopped
// only once the lock is released. The context, which was made on the thread's loop, is destroyed
// before the loop itself.
PipeWireCameraSink::Loop::~Loop() {
  if (thread) {
    {
      LoopLock lock(thread.get());
      if (stream != nullptr) {
        spa_hook_remove(&streamListener);
        pw_stream_destroy(stream);
      }
      if (wake != nullptr) pw_loop_destroy_source(pw_thread_loop_get_loop(thread.get()), wake);
      if (core != nullptr) pw_core_disconnect(core);
    }
    pw_thread_loop_stop(thread.get());
  }
  context.reset();
  thread.reset();
}

bool PipeWireCameraSink::Loop::Start(const Options& options, std::string* error) {
  name = options.name;
  // Each failure below returns with part of the state already made. Connect then drops the Loop,
  // and its destructor undoes whatever exists.
  thread.reset(pw_thread_loop_new("vexmira-pipewire", nullptr));
  if (!thread) {
    *error = "cannot make a PipeWire loop";
    return false;
  }
  context.reset(pw_context_new(pw_thread_loop_get_loop(thread.get()), nullptr, 0));
  if (!context) {
    *error = "cannot make a PipeWire context";
    return false;
  }
  if (pw_thread_loop_start(thread.get()) < 0) {
    *error = "cannot start the PipeWire thread";
    return false;
  }
  // The loop thread is already running, so from here on every step that touches PipeWire objects
  // holds its lock.
  LoopLock lock(thread.get());
  pw_properties* coreProperties = pw_properties_new(PW_KEY_APP_NAME, name.c_str(), nullptr);
  if (!options.remote.empty()) pw_properties_set(coreProperties, PW_KEY_REMOTE_NAME, options.remote.c_str());
  core = pw_context_connect(context.get(), coreProperties, 0);
  if (core == nullptr) {
    *error = std::string("no PipeWire daemon answers (") + std::strerror(errno) + ")";
    return false;
  }
  // This event source lets the streaming thread wake the loop thread through pw_loop_signal_event,
  // so that OnWake runs on the loop thread.
  wake = pw_loop_add_event(pw_thread_loop_get_loop(thread.get()), &Loop::OnWake, this);
  pw_properties* properties = pw_properties_new(                       //
      PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",   //
      PW_KEY_MEDIA_ROLE, "Camera", PW_KEY_MEDIA_CLASS, "Video/Source",  //
      PW_KEY_NODE_NAME, name.c_str(), PW_KEY_NODE_DESCRIPTION, name.c_str(), PW_KEY_NODE_NICK, name.c_str(),
      nullptr);
  stream = pw_stream_new(core, name.c_str(), properties);
  if (stream == nullptr || wake == nullptr) {
    *error = "cannot make a PipeWire stream";
    return false;
  }
  // The event table is shared, and `this` comes back as the data argument of each callback.
  pw_stream_add_listener(stream, &streamListener, &kStreamEvents, this);
  return true;
}

// Offers both layouts at one size. The first call, recognised by offeredWidth still being 0,
// connects the stream; later calls only replace the offered formats.
int PipeWireCameraSink::Loop::Offer(std::int32_t width, std::int32_t height) {
  std::uint8_t storage[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
  const spa_pod* params[2] = {VideoFormatParam(&builder, SPA_VIDEO_FORMAT_YUY2, width, height),
                              VideoFormatParam(&builder, SPA_VIDEO_FORMAT_I420, width, height)};
  const bool connected = offeredWidth != 0;
  offeredWidth = width;
  offeredHeight = height;
  if (connected) return pw_stream_update_params(stream, params, 2);
  // As driver, the node runs its own cycles, which OnWake starts with pw_stream_trigger_process.
  // MAP_BUFFERS maps the buffer memory so that Deliver can write through plane.data.
  const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS);
  return pw_stream_connect(stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 2);
}

void PipeWireCameraSink::Loop::OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
  auto* self = static_cast<Loop*>(data);
  // Paused, unconnected or failed: no reader takes frames now.
  std::lock_guard lock(self->mutex);
  self->streaming = state == PW_STREAM_STATE_STREAMING;
  // Dropping the picture means a cycle after streaming resumes doesn't deliver an old frame.
  if (!self->streaming) self->pending.reset();
}

// Called on the PipeWire thread when a reader fixes a format (or drops it).
// Only YUY2 and I420 are offered; any other choice means no frames.
void PipeWireCameraSink::Loop::OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
  auto* self = static_cast<Loop*>(data);
  // Other params, such as buffers and meta, are ignored here.
  if (id != SPA_PARAM_Format) return;
  std::optional<Negotiated> chosen;
  spa_video_info_raw info{};
  // A cleared format (null param), one that cannot be parsed, a zero size or a size above
  // kMaxCameraDimension all leave chosen empty. Write then takes no frames until a reader chooses
  // again.
  if (param != nullptr && spa_format_video_raw_parse(param, &info) >= 0 && info.size.width > 0 &&
      info.size.height > 0 && info.size.width <= static_cast<std::uint32_t>(kMaxCameraDimension) &&
      info.size.height <= static_cast<std::uint32_t>(kMaxCameraDimension)) {
    if (info.format == SPA_VIDEO_FORMAT_YUY2 || info.format == SPA_VIDEO_FORMAT_I420) {
      chosen = Negotiated{info.format == SPA_VIDEO_FORMAT_YUY2 ? YuvLayout::Yuyv : YuvLayout::Yuv420Planar,
                          static_cast<std::int32_t>(info.size.width), static_cast<std::int32_t>(info.size.height)};
    }
  }
  {
    std::lock_guard lock(self->mutex);
    self->negotiated = chosen;
    // The pending picture was made for the previous negotiation and may no longer match the new
    // one.
    self->pending.reset();
  }
  if (!chosen) return;
  const YuvPicture picture = TightYuvPicture(chosen->layout, chosen->width, chosen->height);
  std::uint8_t storage[512];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
  const spa_pod* params[2];
  // Asks for 4 buffers (allowing 2 to 8) of one block each, sized for the tight picture. YUY2 at
  // 640x480 has 1280-byte rows and 614400 bytes in all. I420 at 640x480 has 307200 luma bytes plus
  // 2*320*240 chroma bytes, 460800 in all.
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,                        //
      SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(4, 2, 8),                    //
      SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),                                        //
      SPA_PARAM_BUFFERS_size, SPA_POD_Int(static_cast<int>(picture.Bytes())),          //
      SPA_PARAM_BUFFERS_stride, SPA_POD_Int(static_cast<int>(picture.rowBytes)),       //
      SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
  // Adds a header meta to each buffer, where Deliver writes the timestamp and the sequence number.
  params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,  //
      SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),     //
      SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
  pw_stream_update_params(self->stream, params, 2);
}

// The streaming thread left a picture: run a cycle of the node's graph.
void PipeWireCameraSink::Loop::OnWake(void* data, std::uint64_t) {
  auto* self = static_cast<Loop*>(data);
  // A wake that arrives while the stream isn't streaming starts no cycle.
  if (pw_stream_get_state(self->stream, nullptr) == PW_STREAM_STATE_STREAMING) pw_stream_trigger_process(self->stream);
}

// Called on the PipeWire thread for each cycle: hands the latest picture over.
void PipeWireCameraSink::Loop::OnProcess(void* data) {
  auto* self = static_cast<Loop*>(data);
  std::shared_ptr<const PictureBuffer> picture;
  YuvPicture layout;
  {
    std::lock_guard lock(self->mutex);
    // Emptying pending means each picture is delivered at most once.
    picture = std::move(self->pending);
    self->pending.reset();
    layout = self->pendingPicture;
  }
  if (!picture) return;
  // The copy runs outside the mutex, so the streaming thread isn't held up by it.
  self->Deliver(*picture, layout);
  std::lock_guard lock(self->mutex);
  self->spent = std::move(picture);
}

void PipeWireCameraSink::Loop::Deliver(const PictureBuffer& picture, const YuvPicture& layout) {
  pw_buffer* buffer = pw_stream_dequeue_buffer(stream);
  if (buffer == nullptr) return;  // the reader holds them all: this frame is missed
  spa_buffer* spa = buffer->buffer;
  spa_data& plane = spa->datas[0];
  // A buffer without mapped memory, or one too small for the picture, is sent back empty (size 0)
  // rather than with a partial copy.
  if (plane.data == nullptr || plane.maxsize < picture.size()) {
    plane.chunk->size = 0;
    pw_stream_queue_buffer(stream, buffer);
    return;
  }
  std::memcpy(plane.data, picture.data(), picture.size());
  plane.chunk->offset = 0;
  plane.chunk->size = static_cast<std::uint32_t>(picture.size());
  plane.chunk->stride = static_cast<std::int32_t>(layout.rowBytes);
  plane.chunk->flags = SPA_CHUNK_FLAG_NONE;
  if (auto* header = static_cast<spa_meta_header*>(spa_buffer_find_meta_data(spa, SPA_META_Header, sizeof(spa_meta_header)))) {
    header->flags = 0;
    header->offset = 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The presentation time is the monotonic clock at delivery, in nanoseconds.
    header->pts = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    header->dts_offset = 0;
    // seq is the count reached before this buffer. It grows by one only for buffers queued with a
    // picture.
    header->seq = queued->load();
  }
  pw_stream_queue_buffer(stream, buffer);
  queued->fetch_add(1);
}

PipeWireCameraSink::PipeWireCameraSink(std::unique_ptr<Loop> loop) : m_loop(std::move(loop)) {
  // Deliver counts delivered buffers through this pointer into the sink's own counter.
  m_loop->queued = &m_queued;
}

PipeWireCameraSink::~PipeWireCameraSink() = default;

std::unique_ptr<PipeWireCameraSink> PipeWireCameraSink::Connect(const Options& options, std::string* error) {
  auto loop = std::make_unique<Loop>();
  // On failure, the partly started Loop is destroyed here and error holds the reason.
  if (!loop->Start(options, error)) return nullptr;
  return std::unique_ptr<PipeWireCameraSink>(new PipeWireCameraSink(std::move(loop)));
}

HRESULT PipeWireCameraSink::Configure(const CameraFrameFormat& format) {
  // Offer calls into the stream from the streaming thread, so the loop lock keeps the loop thread
  // out meanwhile. The offered size is also read under this lock.
  LoopLock lock(m_loop->thread.get());
  // A new graph with the same size keeps the current offer and negotiation.
  if (format.width == m_loop->offeredWidth && format.height == m_loop->offeredHeight) return S_OK;
  {
    std::lock_guard pictureLock(m_loop->mutex);
    // A picture of the old size would not match what the reader negotiates next.
    m_loop->pending.reset();
  }
  // A negative result from connecting or updating the params becomes E_FAIL.
  return m_loop->Offer(format.width, format.height) < 0 ? E_FAIL : S_OK;
}

HRESULT PipeWireCameraSink::Write(ReceivedFrame& frame) {
  std::optional<Negotiated> negotiated;
  {
    std::lock_guard lock(m_loop->mutex);
    // Releasing the picture that OnProcess handed back lets the conversions reuse its buffer for
    // this frame instead of allocating a new one.
    m_loop->spent.reset();
    if (m_loop->streaming) negotiated = m_loop->negotiated;
  }
  // S_FALSE: no reader is streaming, so the frame is dropped before any conversion.
  if (!negotiated) return S_FALSE;
  const YuvPicture layout = TightYuvPicture(negotiated->layout, negotiated->width, negotiated->height);
  std::shared_ptr<const PictureBuffer> picture = frame.Picture(layout);
  // E_FAIL when the conversion cannot be set up.
  if (!picture) return E_FAIL;
  {
    std::lock_guard lock(m_loop->mutex);
    // A reader that renegotiated meanwhile gets the next frame instead.
    if (!m_loop->streaming || !m_loop->negotiated || m_loop->negotiated->layout != negotiated->layout ||
        m_loop->negotiated->width != negotiated->width || m_loop->negotiated->height != negotiated->height) {
      return S_FALSE;
    }
    // A pending picture that was not yet delivered is replaced, so only the latest frame reaches
    // the reader.
    m_loop->pending = std::move(picture);
    m_loop->pendingPicture = layout;
  }
  // Signalling the event runs OnWake on the loop thread, which starts the cycle that calls
  // OnProcess.
  pw_loop_signal_event(pw_thread_loop_get_loop(m_loop->thread.get()), m_loop->wake);
  return S_OK;
}

std::uint32_t PipeWireCameraSink::NodeId() const {
  LoopLock lock(m_loop->thread.get());
  // kNoNode when there is no stream.
  return m_loop->stream != nullptr ? pw_stream_get_node_id(m_loop->stream) : kNoNode;
}
