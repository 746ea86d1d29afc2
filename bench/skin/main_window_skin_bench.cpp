// Applying a skin to the main window (read every image, build the region,
// resize, reload the sixteen buttons) and a full repaint of the skinned
// window with all its controls, headless at 513 x 543.
//
//   build/default/bench/bench_skin

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "app/vexmira_app.h"
#include "app/vexmira_dlg.h"
#include "platform/media/windowing/windowed_media_classes.h"
#include "platform/ui/dialog_script.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

CvexmiraApp theApp;

// A synthetic devices file that lists none (and no real device either).
std::string NoDevicesFile() {
  char path[] = "/tmp/vexmira-bench-devices-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd >= 0) {
    const char text[] = R"({"realDevices": false})";
    (void)!::write(fd, text, sizeof text - 1);
    ::close(fd);
  }
  return path;
}

// The main window over no device (its start's messages answered by an
// empty dialog script), in the program's folder with its sample skins.
class Window {
 public:
  Window() {
    ::setenv("VEXMIRA_DISPLAY", "headless", 1);
    ::setenv("VEXMIRA_VCAM", "none", 1);
    const std::string devices = NoDevicesFile();
    ::setenv("VEXMIRA_DEVICES", devices.c_str(), 1);
    vexmira::ui::DialogScript::Use(vexmira::ui::DialogScript::Parse("log /dev/null\n"));
    theApp.m_appDirectory = std::string(VEXMIRA_APP_DIRECTORY) + "/";
    theApp.m_skinConfig.Load(theApp.m_appDirectory + "skin/skin.cfg");
    RegisterProgramResources();
    RegisterWindowedMediaClasses();  // reads the devices file once
    ::unlink(devices.c_str());
    window = std::make_unique<CvexmiraDlg>();
    window->Create(IDD_VEXMIRA_DIALOG);
  }
  ~Window() {
    window->ReleaseGraph();
    window->DestroyWindow();
    UnregisterMediaClasses();
  }
  std::unique_ptr<CvexmiraDlg> window;
};

Window& TheWindow() {
  static Window window;
  return window;
}

// Skin command ids: 30 the built-in skin, 31 the first sample skin, 32 the second.
void BM_ApplySkin(benchmark::State& state) {
  CvexmiraDlg& window = *TheWindow().window;
  const int command = static_cast<int>(state.range(0));
  for (auto _ : state) window.SelectSkin(command);
  RECT r{};
  window.GetWindowRect(&r);
  state.counters["width"] = r.right - r.left;
  state.counters["height"] = r.bottom - r.top;
}
BENCHMARK(BM_ApplySkin)->Arg(30)->Arg(31)->Arg(32)->ArgName("command")->Unit(benchmark::kMillisecond);

void BM_RepaintWholeWindow(benchmark::State& state) {
  CvexmiraDlg& window = *TheWindow().window;
  window.SelectSkin(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
}
BENCHMARK(BM_RepaintWholeWindow)->Arg(30)->Arg(31)->Arg(32)->ArgName("command")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
