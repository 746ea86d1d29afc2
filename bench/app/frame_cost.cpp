// Whole-program CPU per frame: the main window in this process, headless,
// over one synthetic camera at 30 fps, with every software adjustment of a
// camera on (brightness, contrast and the red, green and blue gains, set
// through slider releases; saturation acts on still images only, so a
// camera never runs it). After a warm-up it runs for a set time and reports
// the process's CPU time (getrusage: user + system, every thread) per frame
// and as a share of one core at 30 fps, and the window thread's part of it.
//
// The camera shows a still picture unless told otherwise: the synthetic
// device then encodes it once and hands out copies, so what is measured is
// the program's own work (decoding, conversion to RGB24, adjustment,
// rendering, the virtual camera), not the camera's. `--image pattern` shows
// the moving test pattern instead, which the device draws and encodes
// (MJPEG too) on every frame, in this process.
//
// usage: bench_app_frame_cost [--seconds N] [--warmup N] [--case yuy2-720p|mjpeg-1080p|all]
//                             [--vcam records|fifo|none] [--image PATH|pattern]
//   --vcam records (default) writes every BGR24 frame to a file, as `records:` does;
//   fifo writes the YUV4MPEG2 4:2:0 stream a reader (a child process, not
//   counted) drains, close to what a v4l2loopback output costs; none has no
//   virtual camera.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/vexmira_app.h"
#include "app/vexmira_dlg.h"
#include "frames/sample_grabber_cb.h"
#include "platform/media/windowing/windowed_media_classes.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/message_functions.h"
#include "record_scan.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

// The program's application object: the window reads its directory and skin configuration.
CvexmiraApp theApp;

using Clock = std::chrono::steady_clock;

struct CameraCase {
  const char* name;
  const char* subtype;
  int width;
  int height;
};

constexpr CameraCase kCases[] = {
    {"yuy2-720p", "YUY2", 1280, 720},
    {"mjpeg-1080p", "MJPG", 1920, 1080},
};

// The slider positions: every camera stage on, the same values as
// bench/frames/compare-adjust.sh.
struct SliderRelease {
  CSliderCtrl& (*slider)(CvexmiraDlg&);
  int position;
};
const SliderRelease kAdjustments[] = {
    {[](CvexmiraDlg& w) -> CSliderCtrl& { return w.m_brightnessSlider; }, 15},
    {[](CvexmiraDlg& w) -> CSliderCtrl& { return w.m_contrastSlider; }, 25},
    {[](CvexmiraDlg& w) -> CSliderCtrl& { return w.m_redSlider; }, 30},
    {[](CvexmiraDlg& w) -> CSliderCtrl& { return w.m_greenSlider; }, -10},
    {[](CvexmiraDlg& w) -> CSliderCtrl& { return w.m_blueSlider; }, 45},
};

struct Options {
  double seconds = 10;
  double warmup = 1;
  std::string caseName = "all";
  std::string vcam = "records";
  std::string image;  // empty: a still picture drawn here; "pattern": the moving test pattern
};

// A folder under the temporary directory, removed with its contents.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexmira-cost-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  std::string Path(const char* name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

// The main window, counting the frames its callback asks for the virtual
// camera: exactly once per frame.
class CountingMainWindow final : public CvexmiraDlg {
 public:
  // Called on the graph's streaming thread, once per frame.
  IUnknown* FrameVirtualCamera() override {
    m_frames.fetch_add(1, std::memory_order_relaxed);
    return CvexmiraDlg::FrameVirtualCamera();
  }
  std::uint64_t Frames() const { return m_frames.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> m_frames{0};
};

// Reads a named pipe to its end and throws the bytes away, in a child
// process so that its CPU is not the program's. Forked before any graph
// thread exists.
class PipeDrain {
 public:
  explicit PipeDrain(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      static char buffer[1 << 20];
      while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
      }
      ::_exit(0);
    }
  }
  PipeDrain(const PipeDrain&) = delete;
  PipeDrain& operator=(const PipeDrain&) = delete;
  ~PipeDrain() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }

 private:
  pid_t m_pid = -1;
};

// A 24-bit BMP of a plain scene: smooth gradients, a few flat shapes and a
// little sensor-like noise, so JPEG has about the detail of a webcam frame.
void WriteStillPicture(const std::string& path, int width, int height) {
  const int rowBytes = (width * 3 + 3) & ~3;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(rowBytes) * static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> file(54 + dataBytes, 0);
  auto put = [&file](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, 54 + dataBytes, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, dataBytes, 4);
  std::uint32_t noise = 0x9e3779b9u;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = file.data() + 54 + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(rowBytes);
    for (int x = 0; x < width; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const int grain = static_cast<int>(noise % 13) - 6;
      int b = 40 + 150 * x / width;
      int g = 60 + 120 * y / height;
      int r = 200 - 140 * (x + y) / (width + height);
      const int dx = x - width / 2;
      const int dy = y - height / 2;
      if (dx * dx + dy * dy < height * height / 9) {  // a face-sized disc
        r = 215;
        g = 170;
        b = 140;
      } else if (y > height * 3 / 4 && (x / (width / 8)) % 2 == 0) {  // a desk edge
        r = 90;
        g = 60;
        b = 40;
      }
      row[x * 3 + 0] = static_cast<std::uint8_t>(std::clamp(b + grain, 0, 255));
      row[x * 3 + 1] = static_cast<std::uint8_t>(std::clamp(g + grain, 0, 255));
      row[x * 3 + 2] = static_cast<std::uint8_t>(std::clamp(r + grain, 0, 255));
    }
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
}

std::string DevicesJson(const CameraCase& c, const std::string& frames) {
  return std::string(R"({"realDevices": false, "video": [{"description": "Cost Cam", "formats": [{"subtype": ")") +
         c.subtype + R"(", "width": )" + std::to_string(c.width) + R"(, "height": )" + std::to_string(c.height) +
         R"(, "fps": 30}], "frames": )" + frames + "}]}";
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') quoted += '\\';
    quoted += ch;
  }
  return quoted + "\"";
}

// Handles the window's messages for `duration`, waiting in GetMessage as
// the program's own loop does.
void RunMessagesFor(std::chrono::duration<double> duration) {
  const auto milliseconds = static_cast<UINT>(std::max(10.0, duration.count() * 1000));
  const UINT_PTR timer = SetTimer(nullptr, 0, milliseconds, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); });
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  KillTimer(nullptr, timer);
}

// Moves the slider and lets go of it, as a mouse release does.
void Release(CvexmiraDlg& window, CSliderCtrl& slider, int position) {
  slider.SetPos(position);
  NMHDR header{};
  header.hwndFrom = slider.m_hWnd;
  header.idFrom = static_cast<UINT_PTR>(slider.GetDlgCtrlID());
  header.code = NM_RELEASEDCAPTURE;
  window.SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

double CpuSeconds(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double SystemSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
}

std::string MessageBoxLines(const std::string& logPath) {
  std::ifstream log(logPath);
  std::string line;
  std::string found;
  while (std::getline(log, line)) {
    if (line.rfind("messagebox\t", 0) == 0) found += "  " + line + "\n";
  }
  return found;
}

bool RunCase(const CameraCase& c, const Options& options) {
  ScratchDir dir;
  std::string frames;
  if (options.image == "pattern") {
    frames = R"({"kind": "pattern"})";
  } else {
    std::string image = options.image;
    if (image.empty()) {
      image = dir.Path("still.bmp");
      WriteStillPicture(image, c.width, c.height);
    }
    frames = R"({"kind": "image", "image": )" + JsonString(std::filesystem::absolute(image).string()) + "}";
  }
  const std::string devices = dir.Path("devices.json");
  std::ofstream(devices) << DevicesJson(c, frames);
  const std::string records = dir.Path("camera.records");
  std::unique_ptr<PipeDrain> drain;
  std::string vcam = "none";
  if (options.vcam == "records") vcam = "records:" + records;
  if (options.vcam == "fifo") {
    drain = std::make_unique<PipeDrain>(dir.Path("camera.y4m"));
    vcam = "fifo:" + dir.Path("camera.y4m");
  }
  ::setenv("VEXMIRA_DISPLAY", "headless", 1);
  ::setenv("VEXMIRA_DEVICES", devices.c_str(), 1);
  ::setenv("VEXMIRA_VCAM", vcam.c_str(), 1);
  const std::string dialogLog = dir.Path("dialogs.log");
  vexmira::ui::DialogScript::Use(vexmira::ui::DialogScript::Parse("log " + dialogLog + "\n"));

  RegisterProgramResources();
  RegisterWindowedMediaClasses();
  auto window = std::make_unique<CountingMainWindow>();
  bool ok = window->Create(IDD_VEXMIRA_DIALOG) != FALSE;
  if (ok && (!window->m_running || CSampleGrabberCB::Instance().Width() != c.width ||
             CSampleGrabberCB::Instance().Height() != c.height)) {
    std::fprintf(stderr, "%s: the camera did not start at %dx%d (running %d, grabber %dx%d)\n", c.name, c.width,
                 c.height, window->m_running, CSampleGrabberCB::Instance().Width(),
                 CSampleGrabberCB::Instance().Height());
    ok = false;
  }
  if (ok) {
    for (const SliderRelease& r : kAdjustments) Release(*window, r.slider(*window), r.position);
    const CurveSet curves = window->m_adjustmentTables.CurrentCurves();
    if (!(curves.brightnessOn && curves.contrastOn && curves.redOn && curves.greenOn && curves.blueOn)) {
      std::fprintf(stderr, "%s: not every adjustment stage is on\n", c.name);
      ok = false;
    }
  }
  if (ok) {
    RunMessagesFor(std::chrono::duration<double>(options.warmup));
    const std::uint64_t framesBefore = window->Frames();
    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    const double systemBefore = SystemSeconds();
    const double windowThreadBefore = CpuSeconds(RUSAGE_THREAD);
    const Clock::time_point started = Clock::now();
    RunMessagesFor(std::chrono::duration<double>(options.seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    const double cpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
    const double system = SystemSeconds() - systemBefore;
    const double windowThread = CpuSeconds(RUSAGE_THREAD) - windowThreadBefore;
    const auto counted = static_cast<double>(window->Frames() - framesBefore);
    if (counted < 1) {
      std::fprintf(stderr, "%s: no frames arrived\n", c.name);
      ok = false;
    } else {
      const double perFrame = cpu / counted;
      std::printf(
          "%-12s %s vcam=%-7s %5.0f frames in %5.2f s (%4.1f fps): CPU %6.2f ms/frame (system %5.2f, window thread "
          "%5.2f) = %5.1f %% of one core at 30 fps\n",
          c.name, options.image == "pattern" ? "pattern" : "still  ", options.vcam.c_str(), counted, wall,
          counted / wall, perFrame * 1000, system / counted * 1000, windowThread / counted * 1000, perFrame * 30 * 100);
    }
  }
  const std::uint64_t totalCounted = window->Frames();
  window->ReleaseGraph();
  window->DestroyWindow();
  window.reset();
  UnregisterMediaClasses();
  vexmira::ui::DialogScript::Use(nullptr);
  const std::string boxes = MessageBoxLines(dialogLog);
  if (!boxes.empty()) std::fprintf(stderr, "%s: message boxes:\n%s", c.name, boxes.c_str());
  if (ok && options.vcam == "records") {
    const std::uint64_t recorded = RecordScan(records).Frames();
    if (recorded != totalCounted) {
      std::fprintf(stderr, "%s: %llu frames counted but %llu recorded\n", c.name,
                   static_cast<unsigned long long>(totalCounted), static_cast<unsigned long long>(recorded));
      ok = false;
    }
  }
  return ok;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--seconds") {
      options->seconds = std::atof(value.c_str());
    } else if (name == "--warmup") {
      options->warmup = std::atof(value.c_str());
    } else if (name == "--case") {
      options->caseName = value;
    } else if (name == "--vcam") {
      options->vcam = value;
    } else if (name == "--image") {
      options->image = value;
    } else {
      return false;
    }
  }
  const bool knownCase = options->caseName == "all" || options->caseName == kCases[0].name ||
                         options->caseName == kCases[1].name;
  const bool knownVcam = options->vcam == "records" || options->vcam == "fifo" || options->vcam == "none";
  return argc % 2 == 1 && options->seconds > 0 && options->warmup >= 0 && knownCase && knownVcam;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: %s [--seconds N] [--warmup N] [--case yuy2-720p|mjpeg-1080p|all] [--vcam records|fifo|none] "
                 "[--image PATH|pattern]\n",
                 argv[0]);
    return 2;
  }
  // The skin the program finds beside its executable.
  theApp.m_appDirectory = VEXMIRA_APP_DIRECTORY "/";
  theApp.m_skinConfig.Load(SkinConfigPath(theApp.m_appDirectory));
  bool ok = true;
  for (const CameraCase& c : kCases) {
    if (options.caseName == "all" || options.caseName == c.name) ok = RunCase(c, options) && ok;
  }
  return ok ? 0 : 1;
}
