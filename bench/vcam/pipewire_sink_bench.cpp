// What the PipeWire camera costs per frame at 1920x1080 and 30 frames a
// second: 1080p BGR24 frames pushed through the camera device, paced as a
// graph sends them, into
//
//   /0  no sink at all (the frame path alone, the yardstick),
//   /1  the PipeWire sink with no reader (the node is there, idle),
//   /2  the PipeWire sink with GStreamer's pipewiresrc reading YUY2,
//   /3  the same reader taking I420,
//
// against a private desktop session (session bus, pipewire, wireplumber;
// the tests' own). The reader is a separate program, as a browser or OBS
// would be.
//
// Time is the wall clock per frame (the pacing, 33.3 ms); CPU is the CPU
// time of this whole process per frame (the streaming thread's conversion
// and the sink's PipeWire thread). Counters, per frame: push_us is the
// streaming thread's CPU time in microseconds (the rest of CPU is the
// sink's PipeWire thread), daemon_us the pipewire daemon's, reader_us the
// reader's, faults this process's page faults, delivered the share of
// frames handed to PipeWire. bench_vcam's
// BM_VirtualCameraFrame/1 gives the YUY2 conversion alone, for the part
// of /2 that is PipeWire's.
//
//   bench_vcam_pipewire --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/devices/vcam/pipewire_camera_sink.h"
#include "platform/devices/vcam/virtual_camera_device.h"
#include "platform/ks/ks_property.h"
#include "platform/devices/vcam/pipewire_test_session.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr auto kFrameInterval = std::chrono::microseconds(33333);

std::vector<BYTE> Picture() {
  std::vector<BYTE> picture(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      BYTE* p = &picture[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      p[0] = static_cast<BYTE>((x / 4 + y / 8) & 0xff);
      p[1] = static_cast<BYTE>(((x * y) >> 10) & 0xff);
      p[2] = static_cast<BYTE>(((x / 64) ^ (y / 64)) * 40 & 0xff);
    }
  }
  return picture;
}

long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

double ThreadCpuSeconds() {
  timespec used{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

// CPU time another process has used so far, in seconds; 0 when unknown.
double ProcessCpuSeconds(pid_t pid) {
  clockid_t clock;
  timespec used{};
  if (pid <= 0 || ::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0) return 0;
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

class Camera {
 public:
  explicit Camera(std::vector<std::unique_ptr<FrameSink>> sinks) : m_device(std::move(sinks)) {
    std::int32_t block[3] = {kWidth, kHeight, static_cast<std::int32_t>(m_frame.size())};
    KSPROPERTY format{PROPSETID_VIDCAP_VIDEOPROCAMP, 3, KSPROPERTY_TYPE_SET};
    ULONG returned = 0;
    m_device.DeviceControl(IOCTL_KS_PROPERTY, &format, sizeof(format), block, sizeof(block), &returned);
  }
  void Push() {
    KSPROPERTY push{PROPSETID_VIDCAP_VIDEOPROCAMP, 6, KSPROPERTY_TYPE_SET};
    ULONG returned = 0;
    m_device.DeviceControl(IOCTL_KS_PROPERTY, &push, sizeof(push), m_frame.data(), static_cast<ULONG>(m_frame.size()),
                           &returned);
  }

 private:
  std::vector<BYTE> m_frame = Picture();
  VirtualCameraDevice m_device;
};

void BM_PipeWireSinkFrame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const char* labels[] = {"no sink", "PipeWire sink, no reader", "PipeWire sink, GStreamer reader YUY2",
                          "PipeWire sink, GStreamer reader I420"};
  state.SetLabel(labels[mode]);

  PipeWireTestDaemon session(PipeWireTestDaemon::Session::Desktop);
  if (!session.Error().empty()) {
    state.SkipWithError(("no private desktop session: " + session.Error()).c_str());
    return;
  }
  std::vector<std::unique_ptr<FrameSink>> sinks;
  PipeWireCameraSink* sink = nullptr;
  if (mode > 0) {
    std::string error;
    auto pipewire = PipeWireCameraSink::Connect({}, &error);
    if (!pipewire) {
      state.SkipWithError(error.c_str());
      return;
    }
    sink = pipewire.get();
    sinks.push_back(std::move(pipewire));
  }
  Camera camera(std::move(sinks));

  std::unique_ptr<TestProcess> reader;
  if (mode >= 2) {
    PipeWireTestReader watcher;
    if (!watcher.WaitForNode("VexmiraBeta", 10)) {
      state.SkipWithError("the camera node did not appear");
      return;
    }
    const std::string caps = std::string("video/x-raw,format=") + (mode == 2 ? "YUY2" : "I420");
    reader = std::make_unique<TestProcess>(
        std::vector<std::string>{"gst-launch-1.0", "-q", "pipewiresrc", "target-object=VexmiraBeta", "!", caps, "!",
                                 "fakesink", "sync=false"},
        session.Environment(), session.ScratchFile("reader.log"));
    // Frames flow before measuring (the first run of gst-launch-1.0 also
    // builds its plugin registry).
    auto next = std::chrono::steady_clock::now();
    const auto until = next + std::chrono::seconds(60);
    while (sink->FramesQueued() < 30 && next < until && reader->Running()) {
      camera.Push();
      next += kFrameInterval;
      std::this_thread::sleep_until(next);
    }
    if (sink->FramesQueued() < 30) {
      state.SkipWithError("the GStreamer reader took no frames");
      return;
    }
  }

  const pid_t readerPid = reader ? reader->Pid() : -1;
  const double daemonBefore = ProcessCpuSeconds(session.DaemonPid());
  const double readerBefore = ProcessCpuSeconds(readerPid);
  const std::uint64_t queuedBefore = sink ? sink->FramesQueued() : 0;
  double pushSeconds = 0;
  const long faultsBefore = MinorFaults();
  auto next = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const double before = ThreadCpuSeconds();
    camera.Push();
    pushSeconds += ThreadCpuSeconds() - before;
    next += kFrameInterval;
    std::this_thread::sleep_until(next);
  }
  // The last frame's delivery finishes on other threads and processes.
  std::this_thread::sleep_for(kFrameInterval);
  const double daemonUs = (ProcessCpuSeconds(session.DaemonPid()) - daemonBefore) * 1e6;
  const double readerUs = (ProcessCpuSeconds(readerPid) - readerBefore) * 1e6;
  const double queued = static_cast<double>(sink ? sink->FramesQueued() - queuedBefore : 0);
  state.counters["faults"] =
      benchmark::Counter(static_cast<double>(MinorFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
  state.counters["push_us"] = benchmark::Counter(pushSeconds * 1e6, benchmark::Counter::kAvgIterations);
  state.counters["daemon_us"] = benchmark::Counter(daemonUs, benchmark::Counter::kAvgIterations);
  state.counters["reader_us"] = benchmark::Counter(readerUs, benchmark::Counter::kAvgIterations);
  state.counters["delivered"] = benchmark::Counter(queued, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PipeWireSinkFrame)
    ->DenseRange(0, 3)
    ->Iterations(150)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
