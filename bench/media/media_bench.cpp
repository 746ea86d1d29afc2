// Benchmarks of the media layer.
//
//   BM_ConvertToRgb24/<layout>/<width>/<height>: one frame of a camera
//     layout to RGB24 rows bottom-up (what the converter in front of the
//     grabber does for every frame).
//   BM_BuildCaptureGraph: a device start and teardown as the application
//     does them: graph, grabber, builder, RenderStream, Run, Stop, release.
//   BM_FrameThroughGraph/<layout>/<width>/<height>: the cost of one frame
//     from a synthetic camera through converter, grabber callback and
//     renderer, with the camera asked for more frames than can pass.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/com/class_registry.h"
#include "platform/com/com_init.h"
#include "platform/com/ref_counted.h"
#include "platform/devices/convert/frame_converter.h"
#include "platform/devices/convert/frame_encoder.h"
#include "platform/devices/synthetic/synthetic_device_source.h"
#include "platform/media/capture_graph_builder.h"
#include "platform/media/device_enumeration.h"
#include "platform/media/media_classes.h"
#include "platform/media/sample_grabber.h"

namespace {

using namespace vexmira;

// The first benchmark argument indexes this array: 0 is YUY2, 1 is MJPG, 2 is I420 and 3 is RGB24.
constexpr devices::PixelFormat kLayouts[] = {devices::PixelFormat::kYuy2, devices::PixelFormat::kMjpg,
                                             devices::PixelFormat::kI420, devices::PixelFormat::kRgb24};

void BM_ConvertToRgb24(benchmark::State& state) {
  const auto layout = kLayouts[state.range(0)];
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  // The format uses the layout and size from the benchmark arguments, at an interval of 30 frames
  // a second.
  const devices::VideoFormat format{layout, GUID_NULL, width, height, false, devices::IntervalFromFps(30)};
  std::unique_ptr<devices::FrameEncoder> encoder;
  std::unique_ptr<devices::FrameConverter> converter;
  // If the layout has no encoder or no converter, the run is skipped rather than failed.
  if (FAILED(devices::FrameEncoder::Create(format, &encoder)) ||
      FAILED(devices::FrameConverter::Create(format, &converter))) {
    state.SkipWithError("layout not available");
    return;
  }
  std::vector<BYTE> picture(static_cast<std::size_t>(width) * height * 3);
  // The bytes run 0, 7, 14, … modulo 251, so the picture is not uniform for the encoder.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<BYTE>(i * 7 % 251);
  std::vector<BYTE> frame;
  // The frame is encoded once, before the loop, so the loop times only Convert.
  encoder->Encode(picture, &frame);
  // The output is sized by FrameBytes for RGB24 at the same width and height.
  std::vector<BYTE> rgb(devices::FrameBytes(devices::PixelFormat::kRgb24, width, height));
  for (auto _ : state) {
    converter->Convert(frame, rgb);
    benchmark::DoNotOptimize(rgb.data());
  }
  state.SetLabel(std::string(devices::PixelFormatName(layout)));
  // kIsRate divides the iteration count by the elapsed time, which gives conversions per second.
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// These three calls give four layouts at each of three sizes, twelve runs in all.
BENCHMARK(BM_ConvertToRgb24)
    ->ArgsProduct({{0, 1, 2, 3}, {640}, {480}})
    ->ArgsProduct({{0, 1, 2, 3}, {1280}, {720}})
    ->ArgsProduct({{0, 1, 2, 3}, {1920}, {1080}})
    ->Unit(benchmark::kMicrosecond);

// Registers synthetic devices for one benchmark and removes them after.
class MediaSetup {
 public:
  // COM is initialised before anything is registered. The configuration is parsed with "." as its
  // base, and the catalog holds this one synthetic source.
  explicit MediaSetup(const std::string& json) {
    CoInitialize(nullptr);
    devices::SyntheticConfig config;
    std::string error;
    devices::ParseSyntheticConfig(json, ".", &config, &error);
    MediaEnvironment environment;
    environment.devices = std::make_shared<devices::DeviceCatalog>(
        std::vector<std::shared_ptr<devices::DeviceSource>>{std::make_shared<devices::SyntheticDeviceSource>(config)});
    RegisterMediaClasses(environment);
  }
  // The destructor undoes the constructor's steps in reverse order.
  ~MediaSetup() {
    UnregisterMediaClasses();
    CoUninitialize();
  }
  // The object cannot be copied, so each registration is undone exactly once.
  MediaSetup(const MediaSetup&) = delete;
  MediaSetup& operator=(const MediaSetup&) = delete;
};

// The HRESULT is discarded, and the ComPtr stays empty when creation fails.
template <typename T>
ComPtr<T> Make(const CLSID& clsid) {
  ComPtr<T> object;
  CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_OF<T>(), reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
  return object;
}

// This binds the first moniker of the video input category. The filter is empty when there is no
// enumerator or Next yields nothing. The moniker comes back as a raw pointer, so it is released by
// hand.
ComPtr<IBaseFilter> FirstCamera() {
  auto enumerator = Make<ICreateDevEnum>(CLSID_SystemDeviceEnum);
  ComPtr<IEnumMoniker> monikers;
  enumerator->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.ReleaseAndGetAddressOf(), 0);
  IMoniker* moniker = nullptr;
  ComPtr<IBaseFilter> filter;
  if (monikers && monikers->Next(1, &moniker, nullptr) == S_OK) {
    moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(filter.ReleaseAndGetAddressOf()));
    moniker->Release();
  }
  return filter;
}

class CountingCallback final : public RefCounted<ISampleGrabberCB> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return QueryInterfaceOf<ISampleGrabberCB, IUnknown>(this, iid, object);
  }
  HRESULT SampleCB(double, IMediaSample*) override { return S_OK; }
  // BufferCB runs on the streaming thread. It counts under the mutex and notifies after the lock
  // is released.
  HRESULT BufferCB(double, BYTE*, LONG) override {
    {
      std::lock_guard lock(m_mutex);
      ++m_frames;
    }
    m_signal.notify_all();
    return S_OK;
  }
  // WaitFor has no timeout. It returns only once the count reaches frames.
  void WaitFor(long frames) {
    std::unique_lock lock(m_mutex);
    m_signal.wait(lock, [&] { return m_frames >= frames; });
  }
  long Frames() {
    std::lock_guard lock(m_mutex);
    return m_frames;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_signal;
  long m_frames = 0;
};

struct Graph {
  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<ISampleGrabber> grabber;
};

// The grabber's RGB24 type is set before RenderStream, so the connection that RenderStream makes
// is held to that type. Both filters are added before RenderStream connects the camera's capture
// pin through the grabber. The builder and the camera pointer go out of scope when this returns.
Graph BuildGraph(ISampleGrabberCB* callback) {
  Graph g;
  g.graph = Make<IGraphBuilder>(CLSID_FilterGraph);
  g.graph.As(&g.control);
  g.grabber = Make<ISampleGrabber>(CLSID_SampleGrabber);
  ComPtr<IBaseFilter> grabberFilter;
  g.grabber.As(&grabberFilter);
  AM_MEDIA_TYPE rgb{};
  rgb.majortype = MEDIATYPE_Video;
  rgb.subtype = MEDIASUBTYPE_RGB24;
  g.grabber->SetMediaType(&rgb);
  auto builder = Make<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
  builder->SetFiltergraph(g.graph.Get());
  auto camera = FirstCamera();
  g.graph->AddFilter(camera.Get(), u"Video Capture");
  g.graph->AddFilter(grabberFilter.Get(), u"Grabber");
  builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera.Get(), grabberFilter.Get(), nullptr);
  // A second argument of 1 makes the grabber call BufferCB rather than SampleCB.
  g.grabber->SetCallback(callback, 1);
  return g;
}

void BM_BuildCaptureGraph(benchmark::State& state) {
  // The single synthetic camera uses its default formats.
  MediaSetup setup(R"({"video": [{"description": "Cam"}]})");
  auto callback = ComPtr<CountingCallback>::Adopt(new CountingCallback);
  for (auto _ : state) {
    // Building, Run, Stop and release, when g leaves scope, are all timed in each iteration.
    Graph g = BuildGraph(callback.Get());
    g.control->Run();
    g.control->Stop();
    g.grabber->SetCallback(nullptr, 0);
  }
}
BENCHMARK(BM_BuildCaptureGraph)->Unit(benchmark::kMillisecond);

void BM_FrameThroughGraph(benchmark::State& state) {
  const auto layout = kLayouts[state.range(0)];
  // For layout 0 at 640 x 480 this yields the format {"subtype": "<name>", "width": 640, "height":
  // 480, "fps": 1000, "maxFps": 1000}. At 1000 frames a second the camera offers more frames than
  // the graph can pass.
  const std::string json = R"({"video": [{"description": "Cam", "formats": [{"subtype": ")" +
                           std::string(devices::PixelFormatName(layout)) + R"(", "width": )" +
                           std::to_string(state.range(1)) + R"(, "height": )" + std::to_string(state.range(2)) +
                           R"(, "fps": 1000, "maxFps": 1000}], "frames": {"kind": "solid", "color": "#336699"}}]})";
  MediaSetup setup(json);
  auto callback = ComPtr<CountingCallback>::Adopt(new CountingCallback);
  Graph g = BuildGraph(callback.Get());
  g.control->Run();
  // The first three buffers are let through before timing starts.
  callback->WaitFor(3);  // past the start
  long frames = 0;
  for (auto _ : state) {
    // Each iteration waits for exactly one more buffer than the count at its start, however many
    // arrived before.
    const long target = callback->Frames() + 1;
    callback->WaitFor(target);
    ++frames;
  }
  // The graph is stopped before the callback is detached, so no buffer reaches it afterwards.
  g.control->Stop();
  g.grabber->SetCallback(nullptr, 0);
  state.SetLabel(std::string(devices::PixelFormatName(layout)));
  // Under UseRealTime the rate is frames per second of wall-clock time.
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
// This gives seven runs. YUY2 and RGB24 run at all three sizes, MJPG runs only at 1080p, and I420
// never runs.
BENCHMARK(BM_FrameThroughGraph)
    ->ArgsProduct({{0, 3}, {640}, {480}})
    ->ArgsProduct({{0, 3}, {1280}, {720}})
    ->ArgsProduct({{0, 1, 3}, {1920}, {1080}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
