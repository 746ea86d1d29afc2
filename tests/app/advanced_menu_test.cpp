// The Advanced popup of the main window and the property pages it leads to.

#include <gtest/gtest.h>

#include "main_window_fixture.h"

namespace {

std::vector<std::string> MenuTexts(HMENU menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[128] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    texts.push_back(text);
  }
  return texts;
}

constexpr const char* kCameras = R"({"realDevices": false, "video": [
  {"description": "Plain Cam"},
  {"description": "Paged Cam", "propertyPages": true},
  {"description": "Tuner Card", "pins": ["capture interleaved"], "crossbar": {"inputs": ["tuner", "composite"]}}]})";

void Select(CvexmiraDlg& window, int entry) {
  window.m_deviceCombo.SetCurSel(entry);
  window.StartSelectedDevice();
}

// The popup is built on the first press; "Video Capture Filter..." comes the
// first time a device with pages of its own is selected, and then stays.
TEST_F(MainWindow, AdvancedPopupGainsTheDevicePagesItemOnce) {
  Start(kCameras, "menu cancel\nmenu cancel\nmenu cancel\n");
  window->SendMessage(WM_COMMAND, IDC_ADVANCED, 0);
  EXPECT_EQ(MenuTexts(window->m_hAdvancedMenu),
            (std::vector<std::string>{"Audio Capture Devices", "Skin", "Crossbar..."}));
  Select(*window, 1);
  window->SendMessage(WM_COMMAND, IDC_ADVANCED, 0);
  Select(*window, 0);
  window->SendMessage(WM_COMMAND, IDC_ADVANCED, 0);
  EXPECT_EQ(MenuTexts(window->m_hAdvancedMenu),
            (std::vector<std::string>{"Audio Capture Devices", "Skin", "Crossbar...", "Video Capture Filter..."}));
  EXPECT_EQ(DialogLog("menu").size(), 3u);
}

struct PagesCase {
  const char* name;
  int device;
  UINT command;
  std::vector<std::string> messages;
  std::size_t frames;
};
void PrintTo(const PagesCase& c, std::ostream* out) { *out << c.name; }

class PropertyPages : public MainWindow, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(PropertyPages, OpenTheFrameOrSayWhyNot) {
  const PagesCase& c = GetParam();
  Start(kCameras, "frame ok\n");
  Select(*window, c.device);
  window->SendMessage(WM_COMMAND, c.command, 0);
  EXPECT_EQ(MessageBoxTexts(), c.messages);
  EXPECT_EQ(DialogLog("frame").size(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PropertyPages,
    ::testing::Values(PagesCase{"DevicePages", 1, ID_DEVICE_PAGES, {}, 1},
                      PagesCase{"DeviceWithoutPages", 0, ID_DEVICE_PAGES, {}, 0},
                      PagesCase{"CaptureFilterPages", 1, ID_FILTER_PAGES, {}, 1},
                      PagesCase{"CaptureFilterWithoutPages", 0, ID_FILTER_PAGES,
                                {"The driver does not support this feature."}, 0},
                      PagesCase{"CrossbarThroughTheInterleavedPin", 2, ID_ADVANCED_CROSSBAR, {}, 1},
                      PagesCase{"NoCrossbar", 0, ID_ADVANCED_CROSSBAR,
                                {"This feature is not supported by the current selected video resource."}, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Without a capture graph there is no crossbar to look for.
TEST_F(MainWindow, CrossbarWithoutAGraphAsksForAVideoSource) {
  Start(R"({"realDevices": false, "video": [{"description": "Busy Cam", "busy": true}]})");
  const std::size_t before = MessageBoxTexts().size();
  window->SendMessage(WM_COMMAND, ID_ADVANCED_CROSSBAR, 0);
  const std::vector<std::string> messages = MessageBoxTexts();
  ASSERT_EQ(messages.size(), before + 1);
  EXPECT_EQ(messages.back(), "Select a video resource first.");
}

// The device's pages need a device, and the capture filter's pages a
// capture filter: without one the user is asked to choose a source first.
TEST_F(MainWindow, PagesWithoutASourceAskForOne) {
  Start(kCameras, "frame ok\n");
  Select(*window, 1);
  window->m_deviceCombo.SetCurSel(-1);  // nothing chosen: no device to find
  window->SendMessage(WM_COMMAND, ID_DEVICE_PAGES, 0);
  window->ReleaseGraph();               // no capture filter
  window->SendMessage(WM_COMMAND, ID_FILTER_PAGES, 0);
  EXPECT_EQ(MessageBoxTexts(), (std::vector<std::string>{"Select a video resource first.",
                                                         "Select a video resource first."}));
  EXPECT_TRUE(DialogLog("frame").empty());
}

}  // namespace
