// The main window in this process, headless, over synthetic devices: where
// its controls sit, requests from other programs, the adjustment sliders and
// the frames they change, and the minimised window's icon.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <thread>

#include "frames/adjustment_tables.h"
#include "frames/sample_grabber_cb.h"
#include "platform/com/class_registry.h"
#include "platform/media/media_type.h"
#include "main_window_fixture.h"
#include "support/camera_records.h"

namespace {

using namespace std::chrono_literals;

// The program's application object: the window reads its directory and skin configuration.
CvexmiraApp theApp;

std::string SubtypeNameOf(const AM_MEDIA_TYPE& type) {
  std::string name(4, '\0');
  for (int i = 0; i < 4; ++i) name[static_cast<std::size_t>(i)] = static_cast<char>((type.subtype.Data1 >> (8 * i)) & 0xFF);
  return name;
}

struct Placement {
  int id;
  RECT pixels;
};

// The template's dialog units become pixels with 6 x 13 base units (halves
// rounded up), so skin artwork drawn for those pixels lines up with the controls.
TEST_F(MainWindow, ControlsSitAtTheTemplatesPixelPositions) {
  Start(R"({"realDevices": false})");
  for (const Placement& p : {Placement{IDC_VIDEO_AREA, {15, 11, 261, 201}}, Placement{IDC_CLOSE, {474, 10, 488, 26}},
                             Placement{IDC_BRIGHTNESS_SLIDER, {32, 252, 176, 270}},
                             Placement{IDC_RED_SLIDER, {222, 234, 237, 325}}, Placement{IDC_BANNER, {21, 393, 486, 468}}}) {
    CWnd* control = window->GetDlgItem(p.id);
    ASSERT_NE(control, nullptr) << p.id;
    RECT rect{};
    control->GetWindowRect(&rect);
    window->ScreenToClient(&rect);
    EXPECT_EQ(rect.left, p.pixels.left) << p.id;
    EXPECT_EQ(rect.top, p.pixels.top) << p.id;
    EXPECT_EQ(rect.right, p.pixels.right) << p.id;
    EXPECT_EQ(rect.bottom, p.pixels.bottom) << p.id;
  }
  EXPECT_EQ(Text(*window), "vexmiraBeta");
}

// The first camera starts at 320 x 240; the format list offers the sizes
// that are neither RGB24 nor wider than 800, in the camera's order.
TEST_F(MainWindow, FirstCameraStartsAndListsItsFormats) {
  Start(kTwoCameras);
  EXPECT_EQ(Text(window->m_deviceCombo), "Solid Cam");
  EXPECT_EQ(window->m_deviceCombo.GetCount(), 2);
  EXPECT_TRUE(window->m_running);
  EXPECT_FALSE(window->m_showIdlePicture);
  ASSERT_EQ(window->m_formatCombo.GetCount(), 3);
  std::string label;
  window->m_formatCombo.GetLBText(1, label);
  EXPECT_EQ(label, "640 x 480 ");
  window->m_formatCombo.GetLBText(2, label);
  EXPECT_EQ(label, "320 x 240 ");
  EXPECT_EQ(CSampleGrabberCB::Instance().Width(), 320);
  EXPECT_TRUE(window->m_playButton.IsWindowEnabled());
  EXPECT_TRUE(MessageBoxTexts().empty());
}

struct DeviceRequestCase {
  const char* name;
  std::string block;  // the WM_COPYDATA bytes
  const char* shownAfter;
  bool rebuilt;
  std::vector<std::string> messages;
};
void PrintTo(const DeviceRequestCase& c, std::ostream* out) { *out << c.name; }

class DeviceRequest : public MainWindow, public ::testing::WithParamInterface<DeviceRequestCase> {};

TEST_P(DeviceRequest, SelectsByPrefixOrSaysItIsNotListed) {
  const DeviceRequestCase& c = GetParam();
  Start(kTwoCameras);
  // Held, so a new graph can't take the old one's address.
  const ComPtr<IGraphBuilder> before = window->m_pGraph;
  SendCopyData(c.block);
  EXPECT_EQ(Text(window->m_deviceCombo), c.shownAfter);
  EXPECT_EQ(window->m_pGraph.Get() != before.Get(), c.rebuilt);
  EXPECT_EQ(MessageBoxTexts(), c.messages);
  EXPECT_FALSE(window->m_externalRequest);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, DeviceRequest,
    ::testing::Values(
        DeviceRequestCase{"ListedName", std::string("Amp Cam\0", 8), "Amp Cam", true, {}},
        DeviceRequestCase{"PrefixInOtherCase", std::string("amp", 3), "Amp Cam", true, {}},
        DeviceRequestCase{"NameAlreadyShown", std::string("Solid Cam\0", 10), "Solid Cam", false, {}},
        DeviceRequestCase{"UnlistedName", std::string("Nope Cam\0", 9), "Solid Cam", false,
                          {"Device 'Nope Cam' not found in list!"}},
        // No NUL inside the block: only its own bytes are the name.
        DeviceRequestCase{"BlockWithoutNul", std::string("Amp CamXYZ", 7), "Amp Cam", true, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A size request picks the format by its label and restarts the grabber at
// that size; the virtual camera is told the new size.
TEST_F(MainWindow, SizeRequestAppliesTheListedFormat) {
  Start(kTwoCameras);
  window->SendMessage(WM_USER, 640, 480);
  EXPECT_EQ(Text(window->m_formatCombo), "640 x 480 ");
  EXPECT_EQ(window->m_frameWidth, 640);
  EXPECT_EQ(window->m_frameHeight, 480);
  EXPECT_EQ(CSampleGrabberCB::Instance().Width(), 640);
  EXPECT_FALSE(window->m_externalRequest);
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& record : CompleteRecords(FileBytes(CameraPath()))) {
      if (record.tag == "VXFR" && record.payload.size() == 640u * 480u * 3u) return true;
    }
    return false;
  }));

  // A size the list does not offer (wider than 800) changes nothing.
  window->SendMessage(WM_USER, 1280, 720);
  EXPECT_EQ(Text(window->m_formatCombo), "640 x 480 ");
  EXPECT_EQ(window->m_frameWidth, 640);
}

struct RateCase {
  LPARAM index;
  int selectedAfter;
};
void PrintTo(const RateCase& c, std::ostream* out) { *out << "index " << c.index; }

class FrameRateRequest : public MainWindow, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FrameRateRequest, SelectsTheEntryOrIsDropped) {
  Start(kTwoCameras);
  window->SendMessage(WM_USER, 0, GetParam().index);
  EXPECT_EQ(window->m_frameRateCombo.GetCurSel(), GetParam().selectedAfter);
  EXPECT_FALSE(window->m_externalRequest);
  EXPECT_TRUE(window->m_running);
}

INSTANTIATE_TEST_SUITE_P(Requests, FrameRateRequest,
                         ::testing::Values(RateCase{3, 3}, RateCase{5, 5}, RateCase{0, 0}, RateCase{-2, 0},
                                           RateCase{6, 0}, RateCase{99, 0}));

// With no camera running there is nothing to apply a request to: it is
// dropped, so a later device pick is never taken for a request.
TEST_F(MainWindow, RequestWhileIdleIsDropped) {
  Start(R"({"realDevices": false, "video": [{"description": "Busy Cam", "busy": true}]})");
  ASSERT_FALSE(window->m_running);
  EXPECT_TRUE(window->m_showIdlePicture);
  EXPECT_NE(window->m_videoArea.GetBitmap(), nullptr);
  window->SendMessage(WM_USER, 640, 480);
  EXPECT_FALSE(window->m_externalRequest);
}

// Without a grabber nothing can be built: the start says so and ends idle,
// with the graph gone.
TEST_F(MainWindow, StartWithoutGrabberEndsIdle) {
  Start(kTwoCameras);
  ASSERT_TRUE(window->m_running);
  UnregisterComClass(CLSID_SampleGrabber);
  window->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DEVICE_COMBO, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(window->m_deviceCombo.m_hWnd));
  EXPECT_EQ(MessageBoxTexts(), std::vector<std::string>{"Could not create SampleGrabber (is qedit.dll registered?)"});
  EXPECT_FALSE(window->m_graphBuilt);
  EXPECT_FALSE(window->m_running);
  EXPECT_FALSE(window->m_pGraph);
  EXPECT_TRUE(window->m_showIdlePicture);
}

// Only commands 10 to 29 choose an audio device: a twenty-first is not offered.
TEST_F(MainWindow, AudioMenuOffersTwentyDevices) {
  std::string audio;
  for (int i = 1; i <= 22; ++i) audio += std::string(i > 1 ? "," : "") + R"({"description": "Mic )" + std::to_string(i) + "\"}";
  Start(R"({"realDevices": false, "audio": [)" + audio + "]}");
  ASSERT_EQ(GetMenuItemCount(window->m_hAudioMenu), 20);
  EXPECT_EQ(GetMenuItemID(window->m_hAudioMenu, 0), 10u);
  EXPECT_EQ(GetMenuItemID(window->m_hAudioMenu, 19), 29u);
  EXPECT_EQ(window->m_audioDeviceNames[19], "Mic 20");
  EXPECT_EQ(window->m_audioDeviceNames[20], "");
}

// A camera with only RGB24 formats offers the default entry alone.
TEST_F(MainWindow, Rgb24OnlyCameraListsTheDefaultFormatAlone) {
  Start(R"({"realDevices": false, "video": [{"description": "Rgb Cam",
      "formats": [{"subtype": "RGB24", "width": 320, "height": 240}]}]})");
  ASSERT_EQ(window->m_formatCombo.GetCount(), 1);
  EXPECT_EQ(Text(window->m_formatCombo), "Default Video Format");
}

// A frame rate applies to the selected size: the first capability with that
// label, in the camera's order, gets the frame time.
TEST_F(MainWindow, FrameRateAppliesToTheFirstCapabilityWithTheSelectedSize) {
  Start(R"({"realDevices": false, "video": [{"description": "Two Kinds",
      "formats": [{"subtype": "MJPG", "width": 640, "height": 480, "minFps": 5},
                  {"subtype": "YUY2", "width": 640, "height": 480, "minFps": 5},
                  {"subtype": "YUY2", "width": 320, "height": 240, "minFps": 5}]}]})");
  window->SendMessage(WM_USER, 640, 480);
  window->SendMessage(WM_USER, 0, 1);  // "5 f/Sec"
  EXPECT_EQ(Text(window->m_frameRateCombo), "5 f/Sec");
  ASSERT_TRUE(window->m_pStreamConfig);
  AM_MEDIA_TYPE* format = nullptr;
  ASSERT_EQ(window->m_pStreamConfig->GetFormat(&format), S_OK);
  EXPECT_EQ(SubtypeNameOf(*format), "MJPG");
  ASSERT_NE(VideoInfoOf(*format), nullptr);
  EXPECT_EQ(VideoInfoOf(*format)->AvgTimePerFrame, 2000000);
  DeleteMediaType(format);
  EXPECT_TRUE(window->m_running);
}

// A new camera brings its own picture controls, or none: the last camera's
// are never driven again.
TEST_F(MainWindow, AnotherCameraDropsTheLastOnesPictureControls) {
  Start(kTwoCameras);
  window->m_deviceCombo.SetCurSel(1);
  window->StartSelectedDevice();
  ASSERT_TRUE(window->m_pVideoProcAmp);
  window->m_deviceCombo.SetCurSel(0);
  window->StartSelectedDevice();
  EXPECT_FALSE(window->m_pVideoProcAmp);
  EXPECT_FALSE(window->m_adjustmentSettings.brightness.byDevice);
  EXPECT_EQ(window->m_brightnessSlider.GetRangeMin(), -100);
}

// Brightness on a camera without picture controls is done in software: the
// frames the virtual camera gets after the release are adjusted.
TEST_F(MainWindow, SliderReleaseAdjustsTheFramesInSoftware) {
  Start(kTwoCameras);
  ASSERT_FALSE(window->m_pVideoProcAmp);
  Release(window->m_brightnessSlider, 40);
  Release(window->m_redSlider, -30);
  EXPECT_EQ(window->m_adjustmentSettings.brightness.value, 40);
  EXPECT_EQ(window->m_adjustmentSettings.red, -30);

  AdjustmentTables reference;
  AdjustmentSettings settings;
  settings.brightness.value = 40;
  settings.red = -30;
  reference.Update(settings, false);
  std::uint8_t expected[3] = {0x99, 0x66, 0x33};
  reference.AdjustPixels(expected, 1);
  ASSERT_NE(expected[0], 0x99);

  ASSERT_TRUE(PumpUntil([&] {
    const auto frames = CameraFrames(CameraPath());
    return !frames.empty() && frames.back()[0] == expected[0] && frames.back()[1] == expected[1] &&
           frames.back()[2] == expected[2];
  }));
}

// A camera with picture controls takes brightness itself: the device value
// changes and no software curve touches the frames.
TEST_F(MainWindow, SliderReleaseSetsTheCamerasOwnControl) {
  Start(kTwoCameras);
  window->m_deviceCombo.SetCurSel(1);
  window->StartSelectedDevice();
  ASSERT_TRUE(window->m_pVideoProcAmp);
  EXPECT_TRUE(window->m_adjustmentSettings.brightness.byDevice);
  EXPECT_EQ(window->m_brightnessSlider.GetRangeMax(), 255);
  EXPECT_EQ(window->m_brightnessSlider.GetPos(), 128);

  Release(window->m_brightnessSlider, 200);
  LONG value = 0;
  LONG flags = 0;
  ASSERT_EQ(window->m_pVideoProcAmp->Get(VideoProcAmp_Brightness, &value, &flags), S_OK);
  EXPECT_EQ(value, 200);
  EXPECT_FALSE(window->m_adjustmentTables.CurrentCurves().brightnessOn);

  // Its reset goes back to the camera's own default.
  window->SendMessage(WM_COMMAND, IDC_BRIGHTNESS_RESET, 0);
  ASSERT_EQ(window->m_pVideoProcAmp->Get(VideoProcAmp_Brightness, &value, &flags), S_OK);
  EXPECT_EQ(value, 128);
  EXPECT_EQ(window->m_brightnessSlider.GetPos(), 128);
}

// Keys move a slider without a release notification: the move still counts.
TEST_F(MainWindow, KeyboardMoveOfASliderTakesEffect) {
  Start(kTwoCameras);
  window->m_greenSlider.SendMessage(WM_KEYDOWN, VK_UP, 0);
  window->m_greenSlider.SendMessage(WM_KEYUP, VK_UP, 0);
  ASSERT_TRUE(PumpUntil([&] { return window->m_adjustmentSettings.green != 0; }, 2s));
  EXPECT_EQ(window->m_adjustmentSettings.green, window->m_greenSlider.GetPos());
}

// Every reset of a software adjustment puts its default back.
TEST_F(MainWindow, ResetButtonsPutDefaultsBack) {
  Start(kTwoCameras);
  Release(window->m_contrastSlider, 70);
  Release(window->m_saturationSlider, 10);
  Release(window->m_blueSlider, 55);
  window->SendMessage(WM_COMMAND, IDC_CONTRAST_RESET, 0);
  window->SendMessage(WM_COMMAND, IDC_SATURATION_RESET, 0);
  window->SendMessage(WM_COMMAND, IDC_BLUE_RESET, 0);
  EXPECT_EQ(window->m_adjustmentSettings.contrast.value, 0);
  EXPECT_EQ(window->m_adjustmentSettings.saturation.value, 50);
  EXPECT_EQ(window->m_adjustmentSettings.blue, 0);
  EXPECT_EQ(window->m_contrastSlider.GetPos(), 0);
  EXPECT_EQ(window->m_saturationSlider.GetPos(), 50);
  EXPECT_EQ(window->m_blueSlider.GetPos(), 0);
}

// The system menu ends with the tray items after a separator; the drag icon
// is the program's icon.
TEST_F(MainWindow, SystemMenuAndIcon) {
  Start(R"({"realDevices": false})");
  HMENU menu = GetSystemMenu(window->m_hWnd, FALSE);
  const int count = GetMenuItemCount(menu);
  ASSERT_GE(count, 4);
  EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(count - 4), MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  char text[64] = {};
  GetMenuStringA(menu, ID_TRAY_RESTORE, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Resotre");
  EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(ID_TRAY_EXIT));
  ASSERT_NE(window->m_hIcon, nullptr);
  EXPECT_EQ(window->SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(window->m_hIcon));
}

}  // namespace
