// Benchmarks of media file playback through the graph the way the window
// builds it: the grabber restricted to RGB24 in the graph, RenderFile, the
// default video renderer behind the grabber.
//
//   BM_OpenToFirstPicture: RenderFile of a 1280x720 H.264 file, then
//     StopWhenReady, until the grabber has its first picture (what opening a
//     file costs before the picture shows). Target: under 150 ms.
//   BM_PlaybackCpuShare: the file played at its 30 pictures a second for four
//     seconds; cpu_share is the process CPU time (user + system, every thread)
//     per second of playback, as a share of one core. Target: under 0.25.
//
// The clip is VEXMIRA_BENCH_CLIP when set, else made once with ffmpeg:
//   ffmpeg -f lavfi -i testsrc2=size=1280x720:rate=30 -t 6 -c:v libx264 -pix_fmt yuv420p clip.mp4
// bench/media/compare-file-playback.sh sets the ffmpeg tool's own playback next to it.

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/base/text.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_init.h"
#include "platform/com/ref_counted.h"
#include "platform/media/filters/file_source_filter.h"
#include "platform/media/media_classes.h"
#include "platform/media/sample_grabber.h"

namespace {

using namespace vexmira;

// The clip the benchmarks play; empty when it can't be had.
const std::string& Clip() {
  static const std::string clip = [] {
    if (const char* given = std::getenv("VEXMIRA_BENCH_CLIP"); given != nullptr && given[0] != 0) {
      return std::string(given);
    }
    const std::string path = (std::filesystem::temp_directory_path() / "vexmira-bench-720p30.mp4").string();
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
      const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1280x720:rate=30 -t 6 "
                                  "-c:v libx264 -pix_fmt yuv420p '" + path + "'";
      if (std::system(command.c_str()) != 0) return std::string();
    }
    return path;
  }();
  return clip;
}

class CountingCallback final : public RefCounted<ISampleGrabberCB> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return QueryInterfaceOf<ISampleGrabberCB, IUnknown>(this, iid, object);
  }
  HRESULT SampleCB(double, IMediaSample*) override { return S_OK; }
  // Streaming thread.
  HRESULT BufferCB(double, BYTE*, LONG) override {
    m_calls.fetch_add(1);
    return S_OK;
  }
  int Calls() const { return m_calls.load(); }

 private:
  std::atomic<int> m_calls{0};
};

struct FileGraph {
  ComPtr<IGraphBuilder> graph;
  ComPtr<ISampleGrabber> grabber;
  ComPtr<IMediaControl> control;
  ComPtr<CountingCallback> callback = ComPtr<CountingCallback>::Adopt(new CountingCallback);

  HRESULT Open(const std::string& path) {
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                  reinterpret_cast<void**>(graph.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr)) {
      hr = CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_ISampleGrabber,
                            reinterpret_cast<void**>(grabber.ReleaseAndGetAddressOf()));
    }
    ComPtr<IBaseFilter> filter;
    if (SUCCEEDED(hr)) hr = grabber.As(&filter);
    AM_MEDIA_TYPE rgb{};
    rgb.majortype = MEDIATYPE_Video;
    rgb.subtype = MEDIASUBTYPE_RGB24;
    if (SUCCEEDED(hr)) hr = grabber->SetMediaType(&rgb);
    if (SUCCEEDED(hr)) hr = graph->AddFilter(filter.Get(), u"Grabber");
    if (SUCCEEDED(hr)) hr = graph->RenderFile(WideFromUtf8(path).c_str(), nullptr);
    if (SUCCEEDED(hr)) hr = grabber->SetCallback(callback.Get(), 1);
    if (SUCCEEDED(hr)) hr = graph.As(&control);
    return hr;
  }

  ~FileGraph() {
    if (control) control->Stop();
    if (grabber) grabber->SetCallback(nullptr, 0);
  }
};

class MediaClasses {
 public:
  MediaClasses() {
    CoInitialize(nullptr);
    MediaEnvironment environment;
    environment.openMediaFile = media::OpenFileSourceFilter;
    RegisterMediaClasses(environment);
  }
  ~MediaClasses() {
    UnregisterMediaClasses();
    CoUninitialize();
  }
};

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_OpenToFirstPicture(benchmark::State& state) {
  if (Clip().empty()) {
    state.SkipWithError("no clip: ffmpeg with libx264 is needed");
    return;
  }
  MediaClasses classes;
  for (auto _ : state) {
    FileGraph file;
    if (FAILED(file.Open(Clip())) || FAILED(file.control->StopWhenReady()) || file.callback->Calls() != 1) {
      state.SkipWithError("the clip did not show its first picture");
      return;
    }
  }
}
BENCHMARK(BM_OpenToFirstPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PlaybackCpuShare(benchmark::State& state) {
  if (Clip().empty()) {
    state.SkipWithError("no clip: ffmpeg with libx264 is needed");
    return;
  }
  MediaClasses classes;
  constexpr auto kPlayed = std::chrono::seconds(4);
  double share = 0;
  int frames = 0;
  for (auto _ : state) {
    FileGraph file;
    if (FAILED(file.Open(Clip()))) {
      state.SkipWithError("the clip could not be rendered");
      return;
    }
    const double before = ProcessCpuSeconds();
    const auto started = std::chrono::steady_clock::now();
    file.control->Run();
    std::this_thread::sleep_for(kPlayed);
    const double cpu = ProcessCpuSeconds() - before;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    file.control->Stop();
    share = cpu / wall;
    frames = file.callback->Calls();
  }
  state.counters["cpu_share"] = share;
  state.counters["frames"] = frames;
}
BENCHMARK(BM_PlaybackCpuShare)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
