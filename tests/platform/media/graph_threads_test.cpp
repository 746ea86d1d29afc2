// Graphs started, reconfigured and stopped again and again while frames
// flow, with the application's thread reading what the streaming threads
// write. Run under ThreadSanitizer.

#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/media/filters/video_renderer.h"
#include "platform/ks/iks_object.h"

namespace vexmira::media::testing {
namespace {

// Cam's four formats have distinct sizes that match the sizes table below, so each inner round can
// select one by size. Clip ends after 20 frames at 400 per second. VexmiraBeta is the device whose
// object the frame path queries.
constexpr const char* kDevices = R"({"video": [
    {"description": "Cam", "formats": [
        {"subtype": "YUY2", "width": 160, "height": 120, "fps": 200, "minFps": 5, "maxFps": 200},
        {"subtype": "RGB24", "width": 96, "height": 64, "fps": 200, "minFps": 5, "maxFps": 200},
        {"subtype": "MJPG", "width": 128, "height": 96, "fps": 200, "minFps": 5, "maxFps": 200},
        {"subtype": "I420", "width": 64, "height": 48, "fps": 200, "minFps": 5, "maxFps": 200}]},
    {"description": "Clip", "formats": [{"subtype": "RGB24", "width": 32, "height": 16, "fps": 400, "maxFps": 400}],
     "frames": {"count": 20}},
    {"description": "VexmiraBeta"}]})";

// Minimal IKsObject whose handle is always null, giving the frame path's query something to call.
class NullKsObject final : public RefCounted<IKsObject> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return QueryInterfaceOf<IKsObject, IUnknown>(this, iid, object);
  }
  HANDLE KsGetObjectHandle() override { return nullptr; }
};

// Does what the frame path does on the streaming thread: touches every
// byte, then asks the virtual camera's filter for its kernel-streaming object.
class FramePathLikeCallback final : public RefCounted<ISampleGrabberCB> {
 public:
  explicit FramePathLikeCallback(IBaseFilter* virtualCamera) : m_camera(virtualCamera) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return QueryInterfaceOf<ISampleGrabberCB, IUnknown>(this, iid, object);
  }
  HRESULT SampleCB(double, IMediaSample*) override { return S_OK; }
  HRESULT BufferCB(double, BYTE* buffer, LONG length) override {
    // Inverts each byte in place, so every byte of the buffer is both read and written on the
    // streaming thread.
    for (LONG i = 0; i < length; ++i) buffer[i] = static_cast<BYTE>(255 - buffer[i]);
    ComPtr<IKsObject> ks;
    if (SUCCEEDED(m_camera->QueryInterface(IID_IKsObject, reinterpret_cast<void**>(ks.ReleaseAndGetAddressOf())))) {
      ks->KsGetObjectHandle();
    }
    // Atomic because it is incremented on streaming threads and read by the test thread through
    // Frames.
    m_frames.fetch_add(1);
    return S_OK;
  }
  int Frames() const { return m_frames.load(); }

 private:
  // Raw pointer with no reference held; the tests keep virtualCamera in a ComPtr for longer than
  // any callback is used.
  IBaseFilter* m_camera;
  std::atomic<int> m_frames{0};
};

bool WaitForFrames(const FramePathLikeCallback& callback, int count) {
  // Polls every 1 ms for at most 2000 tries, about two seconds, then reports whether the count was
  // reached.
  for (int i = 0; i < 2000 && callback.Frames() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return callback.Frames() >= count;
}

class GraphThreadsTest : public MediaTest {};

TEST_F(GraphThreadsTest, StartReconfigureAndStopWhileFramesFlow) {
  MediaEnvironment environment;
  // Each request for the virtual camera's object gets a new NullKsObject.
  environment.makeVirtualCameraObject = [](IUnknown** object) {
    *object = static_cast<IKsObject*>(new NullKsObject);
    return S_OK;
  };
  UseDevices(kDevices, environment);
  auto virtualCamera = FindDevice(u"VexmiraBeta");
  ASSERT_TRUE(virtualCamera);
  const LONG sizes[][2] = {{160, 120}, {96, 64}, {128, 96}, {64, 48}};

  // Each of the six rounds builds a fresh graph and callback, so construction and teardown are
  // repeated as well.
  for (int round = 0; round < 6; ++round) {
    auto callback = ComPtr<FramePathLikeCallback>::Adopt(new FramePathLikeCallback(virtualCamera.Get()));
    auto g = BuildCameraGraph(FindDevice(u"Cam"), 320, 240, callback.Get());
    ASSERT_TRUE(SUCCEEDED(g.render));
    ComPtr<IBaseFilter> renderer;
    ASSERT_EQ(g.graph->FindFilterByName(u"Video Renderer", renderer.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IVideoRendererAccess> access;
    ASSERT_EQ(renderer.As(&access), S_OK);
    ComPtr<IAMStreamConfig> config;
    ASSERT_EQ(g.builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, g.capture.Get(), IID_IAMStreamConfig,
                                       reinterpret_cast<void**>(config.ReleaseAndGetAddressOf())),
              S_OK);

    for (const auto& size : sizes) {
      ASSERT_EQ(g.control->Run(), S_OK);
      const int seen = callback->Frames();
      // Two new frames show that streaming is under way before the renderer's latest frame is
      // read.
      ASSERT_TRUE(WaitForFrames(*callback, seen + 2));
      VideoFrame frame;
      EXPECT_TRUE(access->Frames()->Latest(&frame));  // read while the streaming thread writes
      // Pause, Run and Stop in quick succession change state while buffers are still in flight.
      g.control->Pause();
      g.control->Run();
      ASSERT_EQ(g.control->Stop(), S_OK);

      // Pick the next capability by its size, the way the format list does.
      int count = 0, capsSize = 0;
      config->GetNumberOfCapabilities(&count, &capsSize);
      // GetStreamCaps allocates a media type each time; it is freed whether or not its size
      // matched.
      for (int i = 0; i < count; ++i) {
        AM_MEDIA_TYPE* type = nullptr;
        VIDEO_STREAM_CONFIG_CAPS caps{};
        config->GetStreamCaps(i, &type, reinterpret_cast<BYTE*>(&caps));
        if (caps.InputSize.cx == size[0] && caps.InputSize.cy == size[1]) {
          EXPECT_EQ(config->SetFormat(type), S_OK);
        }
        DeleteMediaType(type);
      }
      // These results are not checked; only the next Run's success is asserted.
      g.graph->AddFilter(g.grabberFilter.Get(), u"Grabber");
      g.grabber->SetCallback(callback.Get(), 1);
    }
    TearDownCameraGraph(g);
  }
}

TEST_F(GraphThreadsTest, RewindAndSwapCallbacksWhileAClipPlays) {
  UseDevices(kDevices);
  auto virtualCamera = FindDevice(u"VexmiraBeta");
  auto first = ComPtr<FramePathLikeCallback>::Adopt(new FramePathLikeCallback(virtualCamera.Get()));
  auto second = ComPtr<FramePathLikeCallback>::Adopt(new FramePathLikeCallback(virtualCamera.Get()));
  auto g = BuildCameraGraph(FindDevice(u"Clip"), 320, 240, first.Get());
  ASSERT_TRUE(SUCCEEDED(g.render));
  ComPtr<IMediaSeeking> seeking;
  ASSERT_EQ(g.graph.As(&seeking), S_OK);
  ASSERT_EQ(g.control->Run(), S_OK);
  // Either callback may be installed when a frame arrives, so progress is measured on the sum.
  const auto total = [&] { return first->Frames() + second->Frames(); };
  for (int i = 0; i < 20; ++i) {
    const int before = total();
    // Waits up to about five seconds for any new frame before swapping callbacks.
    for (int wait = 0; wait < 5000 && total() == before; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(total(), before) << "no frame in five seconds, round " << i;
    // Even rounds install second and odd rounds install first, so each one is installed in ten
    // rounds.
    g.grabber->SetCallback(i % 2 == 0 ? second.Get() : first.Get(), 1);
    LONGLONG start = 0;
    // Rewinding every round keeps the clip producing frames; without it, the clip's 20 frames
    // could run out before the 20 rounds end. Queued events, such as completions, are drained
    // after each rewind.
    ASSERT_EQ(seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    while (g.events->GetEvent(&code, &p1, &p2, 0) == S_OK) g.events->FreeEventParams(code, p1, p2);
  }
  ASSERT_EQ(g.control->Stop(), S_OK);
  // Each round waited for at least one frame to whichever callback was installed, so each callback
  // has received at least 10.
  EXPECT_GE(first->Frames(), 10);
  EXPECT_GE(second->Frames(), 10);
  TearDownCameraGraph(g);
}

}  // namespace
}  // namespace vexmira::media::testing
