#pragma once
// Shared pieces of the media tests: a fixture that registers the media
// classes over synthetic devices described in JSON, a grabber callback that
// records what reaches it, and the capture graph built the way the
// application builds it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/com/class_registry.h"
#include "platform/com/com_init.h"
#include "platform/com/com_ptr.h"
#include "platform/com/ref_counted.h"
#include "platform/devices/synthetic/synthetic_device_source.h"
#include "platform/media/capture_graph_builder.h"
#include "platform/media/device_enumeration.h"
#include "platform/media/media_classes.h"
#include "platform/media/sample_grabber.h"
#include "platform/media/stream_config.h"

namespace vexmira::media::testing {

class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override {
    UnregisterMediaClasses();
    CoUninitialize();
  }

  // Registers the media classes over the synthetic devices of `json`.
  void UseDevices(std::string_view json, MediaEnvironment environment = {});

  // Binds the device of `category` whose name (Description, else FriendlyName) is `name`.
  ComPtr<IBaseFilter> FindDevice(std::u16string_view name,
                                 const CLSID& category = CLSID_VideoInputDeviceCategory);

  template <typename T>
  ComPtr<T> Create(const CLSID& clsid) {
    ComPtr<T> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_OF<T>(),
                               reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())),
              S_OK);
    return object;
  }
};

// Records every BufferCB call: how many, how long each buffer was, on which
// threads, and whether a call is under way. Counts its own references.
class RecordingCallback final : public RefCounted<ISampleGrabberCB> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return QueryInterfaceOf<ISampleGrabberCB, IUnknown>(this, iid, object);
  }
  HRESULT SampleCB(double, IMediaSample*) override { return S_OK; }
  HRESULT BufferCB(double time, BYTE* buffer, LONG length) override;

  // Waits until `count` calls have returned; false after `timeout`.
  bool WaitForCalls(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  int Calls() const;
  LONG LastLength() const;
  std::vector<BYTE> LastBuffer() const;
  std::set<std::thread::id> Threads() const;
  bool Inside() const { return m_inside.load(); }
  // Each call takes at least this long (to catch a Stop that doesn't wait).
  void SetCallDuration(std::chrono::milliseconds duration) { m_duration = duration; }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_called;
  int m_calls = 0;
  LONG m_lastLength = 0;
  std::vector<BYTE> m_lastBuffer;
  std::set<std::thread::id> m_threads;
  std::atomic<bool> m_inside{false};
  std::chrono::milliseconds m_duration{0};
};

// The capture graph as the application builds it: capture filter "Video
// Capture" -> grabber "Grabber" restricted to RGB24 -> default renderer,
// with the capture size written into the pin's format first.
struct CameraGraph {
  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<IMediaEventEx> events;
  ComPtr<IVideoWindow> window;
  ComPtr<ICaptureGraphBuilder2> builder;
  ComPtr<IBaseFilter> capture;
  ComPtr<ISampleGrabber> grabber;
  ComPtr<IBaseFilter> grabberFilter;
  HRESULT configure = E_FAIL;  // status of adding the grabber
  HRESULT render = E_FAIL;     // status of the RenderStream that succeeded, or the last one
  const GUID* renderedType = nullptr;
  LONG connectedWidth = 0;
  LONG connectedHeight = 0;
};

// Builds the graph for `capture` (already bound) with a wanted size; the
// callback is registered in buffer mode when the grabber connected.
CameraGraph BuildCameraGraph(ComPtr<IBaseFilter> capture, LONG width, LONG height, ISampleGrabberCB* callback);

// Releases everything in the order the application's teardown does.
void TearDownCameraGraph(CameraGraph& graph);

}  // namespace vexmira::media::testing
