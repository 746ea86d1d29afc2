#pragma once
// Media tests on a headless screen with the window layer's hooks: the
// synthetic devices come from a JSON file named by VEXMIRA_DEVICES, the way
// the application finds them, and the classes are registered with
// RegisterWindowedMediaClasses.

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/media/windowing/windowed_media_classes.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/ui_test_support.h"
#include "platform/media/media_fixture.h"
#include "support/temp_dir.h"

namespace vexmira::media::testing {

class WindowedMediaTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    ui_test::UseHeadlessScreen();
    ui_test::RecordingWindow::Log().clear();
    ui_test::RecordingWindow::OnMessage() = nullptr;
    ui::DialogScript::Use(nullptr);
  }
  void TearDown() override {
    for (HWND window : ui::Desktop::Instance().TopLevels()) DestroyWindow(window);
    ui_test::Pump();
    ui_test::RecordingWindow::OnMessage() = nullptr;
    ui::DialogScript::Use(nullptr);
    MediaTest::TearDown();
    unsetenv("VEXMIRA_DEVICES");
    unsetenv("VEXMIRA_VCAM");
  }

  // Writes `json` as the devices file and registers the windowed classes over it.
  void UseConfiguredDevices(std::string_view json) {
    setenv("VEXMIRA_DEVICES", m_files.Write("devices.json", json).c_str(), 1);
    setenv("VEXMIRA_VCAM", "none", 1);
    setenv("VEXMIRA_AUDIO", "none", 1);  // never the desktop's microphones or speakers
    RegisterWindowedMediaClasses();
  }

  HWND MakeOwner(int x, int y, int width, int height) {
    return CreateWindowExA(0, ui_test::RecordingWindow::ClassName(), "owner", WS_POPUP | WS_VISIBLE, x, y, width,
                           height, nullptr, nullptr, nullptr, nullptr);
  }

  // Pumps messages and paints until `done` holds; false after `timeout`.
  static bool PumpUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      ui_test::Pump();
      ui::FlushPainting();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  TempDir m_files;
};

}  // namespace vexmira::media::testing
