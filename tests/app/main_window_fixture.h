#pragma once
// The main window in this process, headless, over synthetic devices given as
// JSON, with dialogs answered by a script whose log the tests read.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/vexmira_app.h"
#include "app/vexmira_dlg.h"
#include "platform/media/media_classes.h"
#include "platform/media/windowing/windowed_media_classes.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/message_functions.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "support/message_pump.h"
#include "support/temp_dir.h"

inline constexpr const char* kTwoCameras = R"({"realDevices": false, "video": [
  {"description": "Solid Cam", "formats": [{"subtype": "RGB24", "width": 320, "height": 240},
                                           {"subtype": "RGB24", "width": 160, "height": 120},
                                           {"subtype": "YUY2", "width": 640, "height": 480},
                                           {"subtype": "YUY2", "width": 320, "height": 240},
                                           {"subtype": "YUY2", "width": 1280, "height": 720}],
   "frames": {"kind": "solid", "color": "#336699"}},
  {"description": "Amp Cam", "procAmp": {"brightness": {"min": 0, "max": 255, "default": 128},
                                         "contrast": {"min": 0, "max": 95, "default": 32},
                                         "saturation": {"min": 0, "max": 200, "default": 100}}}]})";

class MainWindow : public ::testing::Test {
 protected:
  // `dialogScript`: answers for the dialogs the test expects (the log line is added).
  void Start(const std::string& devicesJson, const std::string& dialogScript = "") {
    ::setenv("VEXMIRA_DISPLAY", "headless", 1);
    ::setenv("VEXMIRA_DEVICES", dir.Write("devices.json", devicesJson).c_str(), 1);
    ::setenv("VEXMIRA_VCAM", ("records:" + CameraPath()).c_str(), 1);
    // Never the desktop's microphones or speakers, unless the test brings a
    // sound server of its own.
    ::setenv("VEXMIRA_AUDIO", audioBackend.c_str(), 1);
    vexmira::ui::DialogScript::Use(vexmira::ui::DialogScript::Parse("log " + dir.Path("dialogs.log") + "\n" + dialogScript));
    // The program's folder is the test's: its skin/skin.cfg, when the test wrote one.
    CvexmiraApp& app = *static_cast<CvexmiraApp*>(AfxGetApp());
    app.m_appDirectory = dir.Path().string() + "/";
    app.m_skinConfig = CSkinConfig{};
    app.m_skinConfig.Load(dir.Path("skin/skin.cfg"));
    RegisterProgramResources();
    RegisterWindowedMediaClasses();
    window = std::make_unique<CvexmiraDlg>();
    ASSERT_TRUE(window->Create(IDD_VEXMIRA_DIALOG));
  }

  void TearDown() override {
    if (window) {
      window->ReleaseGraph();
      window->DestroyWindow();
      window.reset();
    }
    UnregisterMediaClasses();
    vexmira::ui::DialogScript::Use(nullptr);
  }

  std::string CameraPath() const { return dir.Path("camera.records"); }

  // Handles the window's messages until `done` holds; false after `timeout`.
  static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return PumpMessagesUntil(done, timeout);
  }

  // The log lines of one kind of dialog ("messagebox", "menu", "frame"), split at tabs.
  std::vector<std::vector<std::string>> DialogLog(const std::string& kind) const {
    std::vector<std::vector<std::string>> lines;
    std::string line;
    std::ifstream log(dir.Path("dialogs.log"));
    while (std::getline(log, line)) {
      std::vector<std::string> fields;
      std::size_t at = 0;
      for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1) fields.push_back(line.substr(at, tab - at));
      fields.push_back(line.substr(at));
      if (fields.front() == kind) lines.push_back(fields);
    }
    return lines;
  }

  std::vector<std::string> MessageBoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& fields : DialogLog("messagebox")) texts.push_back(fields.size() > 2 ? fields[2] : "");
    return texts;
  }

  std::string Text(CWnd& control) const {
    std::string text;
    control.GetWindowText(text);
    return text;
  }

  void SendCopyData(const std::string& bytes) {
    COPYDATASTRUCT block;
    block.cbData = static_cast<DWORD>(bytes.size());
    block.lpData = const_cast<char*>(bytes.data());
    window->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block));
  }

  void Release(CSliderCtrl& slider, int position) {
    slider.SetPos(position);
    NMHDR header{};
    header.hwndFrom = slider.m_hWnd;
    header.idFrom = static_cast<UINT_PTR>(slider.GetDlgCtrlID());
    header.code = NM_RELEASEDCAPTURE;
    window->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  }

  TempDir dir;
  std::unique_ptr<CvexmiraDlg> window;
  std::string audioBackend = "none";  // VEXMIRA_AUDIO for the window
};

