// The capture graph with its video window owned by a window of the window
// layer: frames reach the window's pixels, the end of a finite source comes
// as the notify message, and tearing down in either order releases all.

#include <cstring>
#include <string>
#include <utility>

#include "platform/media/windowing/child_video_window_host.h"
#include "platform/media/windowing/video_window.h"
#include "platform/media/windowing/window_handle.h"
#include "windowing_fixture.h"

namespace vexmira::media::testing {
namespace {

using ui_test::RecordingWindow;

constexpr UINT kGraphNotify = 0x8001;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kWhite = 0xFFFFFF;

// A 4 x 4 bitmap file: red top left, green top right, blue bottom left,
// white bottom right.
std::string QuadrantBitmap() {
  constexpr int kSide = 4;
  constexpr int kRowBytes = 12;
  std::string pixels;
  for (int row = 0; row < kSide; ++row) {  // bottom row first
    for (int x = 0; x < kSide; ++x) {
      const bool top = row >= kSide / 2;
      const bool left = x < kSide / 2;
      const COLORREF colour = top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
      pixels += static_cast<char>((colour >> 16) & 0xFF);  // blue, green, red
      pixels += static_cast<char>((colour >> 8) & 0xFF);
      pixels += static_cast<char>(colour & 0xFF);
    }
  }
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(BITMAPINFOHEADER);
  info.biWidth = kSide;
  info.biHeight = kSide;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biSizeImage = kRowBytes * kSide;
  std::string bytes(sizeof(file) + sizeof(info), '\0');
  std::memcpy(bytes.data(), &file, sizeof(file));
  std::memcpy(bytes.data() + sizeof(file), &info, sizeof(info));
  return bytes + pixels;
}

class WindowedGraphTest : public WindowedMediaTest {
 protected:
  // Builds the capture graph of `device` and places its video window in
  // `owner` the way the application does.
  CameraGraph BuildOwnedGraph(std::u16string_view device, HWND owner, RECT place, ISampleGrabberCB* callback) {
    CameraGraph g = BuildCameraGraph(FindDevice(device), 320, 240, callback);
    EXPECT_TRUE(SUCCEEDED(g.render));
    const OAHWND oaOwner = static_cast<OAHWND>(reinterpret_cast<std::uintptr_t>(owner));
    EXPECT_EQ(g.window->put_MessageDrain(oaOwner), S_OK);
    EXPECT_EQ(g.events->SetNotifyWindow(oaOwner, kGraphNotify, 7), S_OK);
    EXPECT_EQ(g.window->put_Owner(oaOwner), S_OK);
    EXPECT_EQ(g.window->put_WindowStyle(static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS)), S_OK);
    EXPECT_EQ(g.window->put_Visible(OAFALSE), S_OK);
    EXPECT_EQ(g.window->SetWindowPosition(place.left, place.top, place.right - place.left, place.bottom - place.top),
              S_OK);
    EXPECT_EQ(g.window->put_Visible(OATRUE), S_OK);
    EXPECT_EQ(g.window->SetWindowForeground(OATRUE), S_OK);
    return g;
  }

  static HWND VideoWindowOf(HWND owner) {
    for (HWND child = GetWindow(owner, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      if (windowing::ContextOf(child) != nullptr) return child;
    }
    return nullptr;
  }
};

TEST_F(WindowedGraphTest, TheFramesOfASolidCameraFillTheVideoWindowInTheOwner) {
  UseConfiguredDevices(R"({"realDevices": false, "video": [{"description": "Solid",
      "formats": [{"subtype": "RGB24", "width": 320, "height": 240, "fps": 60, "maxFps": 60}],
      "frames": {"kind": "solid", "color": "#3366CC"}}]})");
  HWND owner = MakeOwner(50, 50, 400, 300);
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  CameraGraph g = BuildOwnedGraph(u"Solid", owner, {10, 20, 170, 140}, callback.Get());
  HWND video = VideoWindowOf(owner);
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(IsWindowVisible(video));
  EXPECT_EQ(GetParent(video), owner);
  RECT rect{};
  GetWindowRect(video, &rect);
  EXPECT_EQ(rect.left, 60);
  EXPECT_EQ(rect.top, 70);
  EXPECT_EQ(rect.right - rect.left, 160);
  EXPECT_EQ(rect.bottom - rect.top, 120);

  // Painted before any frame: the border colour, black.
  EXPECT_TRUE(PumpUntil([&] { return ui::WindowPixel(owner, 90, 80) == 0; }));

  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(callback->WaitForCalls(2));
  constexpr COLORREF kSolid = 0xCC6633;
  EXPECT_TRUE(PumpUntil([&] { return ui::WindowPixel(owner, 90, 80) == kSolid; }));
  EXPECT_EQ(ui::WindowPixel(owner, 10, 20), kSolid);
  EXPECT_EQ(ui::WindowPixel(owner, 169, 139), kSolid);
  EXPECT_NE(ui::WindowPixel(owner, 9, 19), kSolid);
  EXPECT_NE(ui::WindowPixel(owner, 170, 140), kSolid);

  // Pointer input on the video goes to the message drain.
  ui_test::Click(50 + 90, 50 + 80);
  EXPECT_TRUE(PumpUntil([&] { return !RecordingWindow::Messages(WM_LBUTTONUP).empty(); }));
  const auto presses = RecordingWindow::Messages(WM_LBUTTONDOWN);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].hwnd, owner);
  EXPECT_EQ(GET_X_LPARAM(presses[0].lParam), 80);  // in the video window's own coordinates
  EXPECT_EQ(GET_Y_LPARAM(presses[0].lParam), 60);

  g.control->Stop();
  TearDownCameraGraph(g);
  DestroyWindow(owner);
}

// A frame smaller than the window and one many times its size (which is
// thinned before it is stretched) both fill it the right way up.
class ScaledFrameTest : public WindowedGraphTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ScaledFrameTest, TheFrameIsScaledToTheWindowTheRightWayUp) {
  const auto [width, height] = GetParam();
  m_files.Write("quadrants.bmp", QuadrantBitmap());
  UseConfiguredDevices(R"({"realDevices": false, "video": [{"description": "Quadrants",
      "formats": [{"subtype": "RGB24", "width": )" + std::to_string(width) + R"(, "height": )" +
                       std::to_string(height) + R"(, "fps": 30, "maxFps": 60}],
      "frames": {"kind": "image", "image": "quadrants.bmp"}}]})");
  HWND owner = MakeOwner(0, 0, 300, 200);
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  CameraGraph g = BuildOwnedGraph(u"Quadrants", owner, {0, 0, 200, 100}, callback.Get());
  EXPECT_EQ(g.connectedWidth, width);
  EXPECT_EQ(g.connectedHeight, height);
  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(callback->WaitForCalls(2));
  EXPECT_TRUE(PumpUntil([&] { return ui::WindowPixel(owner, 20, 10) == kRed; }));
  EXPECT_EQ(ui::WindowPixel(owner, 180, 10), kGreen);
  EXPECT_EQ(ui::WindowPixel(owner, 20, 90), kBlue);
  EXPECT_EQ(ui::WindowPixel(owner, 180, 90), kWhite);
  g.control->Stop();
  TearDownCameraGraph(g);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledFrameTest,
                         ::testing::Values(std::pair{32, 24}, std::pair{1280, 720}, std::pair{1920, 1080}),
                         [](const auto& size) {
                           return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
                         });

TEST_F(WindowedGraphTest, TheEndOfAFiniteSourceArrivesAsTheNotifyMessage) {
  UseConfiguredDevices(R"({"realDevices": false, "video": [{"description": "Clip",
      "formats": [{"subtype": "RGB24", "width": 16, "height": 8, "fps": 200, "maxFps": 200}],
      "frames": {"count": 8}}]})");
  HWND owner = MakeOwner(0, 0, 100, 100);
  CameraGraph g = BuildOwnedGraph(u"Clip", owner, {0, 0, 16, 8}, nullptr);
  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(PumpUntil([] { return !RecordingWindow::Messages(kGraphNotify).empty(); }));
  const MSG notify = RecordingWindow::Messages(kGraphNotify)[0];
  EXPECT_EQ(notify.hwnd, owner);
  EXPECT_EQ(notify.lParam, 7);
  LONG code = 0;
  LONG_PTR first = 0, second = 0;
  ASSERT_EQ(g.events->GetEvent(&code, &first, &second, 0), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_EQ(g.events->FreeEventParams(code, first, second), S_OK);
  g.control->Stop();
  TearDownCameraGraph(g);
}

// Whichever goes first, the owner or the graph, nothing is left behind.
class TeardownOrderTest : public WindowedGraphTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TeardownOrderTest, StoppingAndDestroyingReleasesTheWindowAndTheGraph) {
  const bool ownerFirst = GetParam();
  UseConfiguredDevices(R"({"realDevices": false, "video": [{"description": "Cam",
      "formats": [{"subtype": "RGB24", "width": 64, "height": 48, "fps": 100, "maxFps": 100}]}]})");
  HWND owner = MakeOwner(0, 0, 200, 200);
  auto callback = ComPtr<RecordingCallback>::Adopt(new RecordingCallback);
  CameraGraph g = BuildOwnedGraph(u"Cam", owner, {0, 0, 64, 48}, callback.Get());
  HWND video = VideoWindowOf(owner);
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(g.control->Run(), S_OK);
  ASSERT_TRUE(callback->WaitForCalls(3));
  ui_test::Pump();
  g.control->Stop();
  if (ownerFirst) {
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(video));
    TearDownCameraGraph(g);
  } else {
    TearDownCameraGraph(g);
    EXPECT_FALSE(IsWindow(video));
    DestroyWindow(owner);
  }
  ui_test::Pump();
  EXPECT_FALSE(IsWindow(owner));
  // The callback is held by nobody else once the graph is gone.
  EXPECT_EQ(callback->AddRef(), 2u);
  EXPECT_EQ(callback->Release(), 1u);
}

// A renderer may be released last on another thread: its window is only
// destroyed by the thread that owns it, when that thread reads its messages.
TEST_F(WindowedGraphTest, AHostReleasedOnAnotherThreadAsksItsWindowToGo) {
  HWND owner = MakeOwner(0, 0, 100, 100);
  auto frames = std::make_shared<VideoFrameStore>();
  auto host = windowing::MakeChildVideoWindowHost(frames);
  VideoWindowState state;
  state.owner = windowing::OaFromWindow(owner);
  ASSERT_EQ(host->Apply(state, VideoWindowChange::kOwner), S_OK);
  HWND video = VideoWindowOf(owner);
  ASSERT_NE(video, nullptr);
  std::thread([&host] { host.reset(); }).join();
  EXPECT_TRUE(IsWindow(video));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(video); }));
  EXPECT_TRUE(IsWindow(owner));
}

INSTANTIATE_TEST_SUITE_P(Order, TeardownOrderTest, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "OwnerFirst" : "GraphFirst"; });

}  // namespace
}  // namespace vexmira::media::testing
