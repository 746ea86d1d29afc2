// The video window host on its own: where its window lives, how it follows
// the renderer's state, and what it paints.

#include "platform/media/windowing/child_video_window_host.h"
#include "platform/media/windowing/video_window.h"
#include "platform/media/windowing/window_handle.h"
#include "windowing_fixture.h"

namespace vexmira::media::testing {
namespace {

using windowing::OaFromWindow;

class VideoWindowHostTest : public WindowedMediaTest {
 protected:
  // Each test gets a new host over the frame store that the test publishes into.
  void SetUp() override {
    WindowedMediaTest::SetUp();
    m_host = windowing::MakeChildVideoWindowHost(m_frames);
  }
  void TearDown() override {
    // The host is released before the base teardown runs.
    m_host.reset();
    WindowedMediaTest::TearDown();
  }

  // Applies one change the way the renderer does: the whole state, the change named.
  HRESULT Change(VideoWindowChange change, const std::function<void(VideoWindowState&)>& edit) {
    VideoWindowState next = m_state;
    edit(next);
    const HRESULT hr = m_host->Apply(next, change);
    // m_state advances only on success, so a refused change leaves the next call starting from the
    // last accepted state.
    if (SUCCEEDED(hr)) m_state = next;
    return hr;
  }

  HRESULT Own(HWND owner) {
    // Passing nullptr gives the owner back.
    return Change(VideoWindowChange::kOwner, [&](VideoWindowState& s) { s.owner = OaFromWindow(owner); });
  }

  static HWND VideoChildOf(HWND owner) {
    HWND child = GetWindow(owner, GW_CHILD);
    // The owner's first child counts only if the window layer holds a context for it, so other
    // children are not taken for the video window.
    return child != nullptr && windowing::ContextOf(child) != nullptr ? child : nullptr;
  }

  // A frame of one colour (0x00RRGGBB), rows from the bottom.
  void PublishSolid(int width, int height, DWORD rgb) {
    // Rows are padded to four bytes: width 4 gives 12 bytes, while width 2 gives 6, rounded up to
    // 8.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> pixels(static_cast<std::size_t>(stride) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        BYTE* p = pixels.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3;
        // Bytes go low first, so 0x123456 is stored as 56, 34, 12. The painted pixel then reads
        // back as 0x563412, meaning WindowPixel reports the bytes in the other order.
        p[0] = static_cast<BYTE>(rgb & 0xFF);
        p[1] = static_cast<BYTE>((rgb >> 8) & 0xFF);
        p[2] = static_cast<BYTE>((rgb >> 16) & 0xFF);
      }
    }
    m_frames->Publish(pixels, width, height, 3);
  }

  // Shared with the host, which reads the published frame when it paints.
  std::shared_ptr<VideoFrameStore> m_frames = std::make_shared<VideoFrameStore>();
  std::unique_ptr<VideoWindowHost> m_host;
  VideoWindowState m_state;
};

TEST_F(VideoWindowHostTest, AnOwnedWindowIsAChildWithTheStylePositionAndVisibilityAsked) {
  HWND owner = MakeOwner(100, 100, 300, 200);
  ASSERT_EQ(Own(owner), S_OK);
  HWND video = VideoChildOf(owner);
  ASSERT_NE(video, nullptr);
  // Owning creates the child, but it stays hidden until kVisible asks for it.
  EXPECT_FALSE(IsWindowVisible(video));

  ASSERT_EQ(Change(VideoWindowChange::kStyle, [](VideoWindowState& s) { s.style = WS_CHILD | WS_CLIPSIBLINGS; }), S_OK);
  ASSERT_EQ(Change(VideoWindowChange::kPosition, [](VideoWindowState& s) {
              s.left = 5;
              s.top = 6;
              s.width = 70;
              s.height = 40;
            }),
            S_OK);
  ASSERT_EQ(Change(VideoWindowChange::kVisible, [](VideoWindowState& s) { s.visible = true; }), S_OK);
  EXPECT_EQ(VideoChildOf(owner), video);
  EXPECT_TRUE(IsWindowVisible(video));
  const auto style = static_cast<DWORD>(GetWindowLongA(video, GWL_STYLE));
  // Of these four bits, only the requested ones are set: no caption and no popup.
  EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_POPUP), WS_CHILD | WS_CLIPSIBLINGS);
  RECT rect{};
  GetWindowRect(video, &rect);
  // The position is relative to the owner at 100,100: 5,6 gives 105,106, and a size of 70 by 40
  // gives 175,146.
  EXPECT_EQ(rect.left, 105);
  EXPECT_EQ(rect.top, 106);
  EXPECT_EQ(rect.right, 175);
  EXPECT_EQ(rect.bottom, 146);

  ASSERT_EQ(Change(VideoWindowChange::kVisible, [](VideoWindowState& s) { s.visible = false; }), S_OK);
  EXPECT_FALSE(IsWindowVisible(video));
}

TEST_F(VideoWindowHostTest, AnOwnerOrDrainThatIsNoWindowIsRefused) {
  HWND gone = MakeOwner(0, 0, 10, 10);
  DestroyWindow(gone);
  // A handle that no longer names a window is refused both as owner and as message drain.
  EXPECT_EQ(Own(gone), E_INVALIDARG);
  EXPECT_EQ(Change(VideoWindowChange::kMessageDrain, [&](VideoWindowState& s) { s.messageDrain = OaFromWindow(gone); }),
            E_INVALIDARG);
  // Neither refused change created a top-level window.
  EXPECT_TRUE(ui::Desktop::Instance().TopLevels().empty());
}

TEST_F(VideoWindowHostTest, WithoutAnOwnerTheWindowIsTopLevelOnlyOnceShown) {
  EXPECT_EQ(m_host->BringToForeground(true), E_UNEXPECTED);  // nothing to bring forward yet
  // Without an owner, a position change creates no window until the window is shown.
  ASSERT_EQ(Change(VideoWindowChange::kPosition, [](VideoWindowState& s) { s.left = 30; }), S_OK);
  EXPECT_TRUE(ui::Desktop::Instance().TopLevels().empty());
  ASSERT_EQ(Change(VideoWindowChange::kVisible, [](VideoWindowState& s) { s.visible = true; }), S_OK);
  HWND video = FindWindowA(windowing::kVideoWindowClass, "ActiveMovie Window");
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(IsWindowVisible(video));
  EXPECT_EQ(GetParent(video), nullptr);
  EXPECT_EQ(m_host->BringToForeground(true), S_OK);
  EXPECT_EQ(GetForegroundWindow(), video);

  // Owning it makes it a child; giving the owner back takes the child away.
  HWND owner = MakeOwner(0, 0, 200, 200);
  ASSERT_EQ(Own(owner), S_OK);
  // Taking an owner destroys the top-level window and creates a new child in its place.
  EXPECT_FALSE(IsWindow(video));
  ASSERT_NE(VideoChildOf(owner), nullptr);
  ASSERT_EQ(Change(VideoWindowChange::kVisible, [](VideoWindowState& s) { s.visible = false; }), S_OK);
  // After hiding, giving the owner back removes the child, and no window of the class remains.
  ASSERT_EQ(Own(nullptr), S_OK);
  EXPECT_EQ(VideoChildOf(owner), nullptr);
  EXPECT_EQ(FindWindowA(windowing::kVideoWindowClass, nullptr), nullptr);
}

TEST_F(VideoWindowHostTest, FullScreenCoversTheScreenAndReturnsToTheOwner) {
  HWND owner = MakeOwner(10, 10, 200, 200);
  ASSERT_EQ(Change(VideoWindowChange::kStyle, [](VideoWindowState& s) { s.style = WS_CHILD; }), S_OK);
  ASSERT_EQ(Own(owner), S_OK);
  ASSERT_EQ(Change(VideoWindowChange::kVisible, [](VideoWindowState& s) { s.visible = true; }), S_OK);
  ASSERT_EQ(Change(VideoWindowChange::kFullScreen, [](VideoWindowState& s) { s.fullScreen = true; }), S_OK);
  // Full screen takes the window out of the owner and makes a top-level window sized to the
  // screen.
  EXPECT_EQ(VideoChildOf(owner), nullptr);
  HWND full = FindWindowA(windowing::kVideoWindowClass, nullptr);
  ASSERT_NE(full, nullptr);
  RECT rect{};
  GetWindowRect(full, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(rect.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_TRUE(IsWindowVisible(full));
  ASSERT_EQ(Change(VideoWindowChange::kFullScreen, [](VideoWindowState& s) { s.fullScreen = false; }), S_OK);
  // Leaving full screen destroys that window and puts a child back in the owner.
  EXPECT_FALSE(IsWindow(full));
  EXPECT_NE(VideoChildOf(owner), nullptr);
  // Hiding the pointer is not available and says so.
  EXPECT_EQ(Change(VideoWindowChange::kCursor, [](VideoWindowState& s) { s.cursorHidden = true; }), E_NOTIMPL);
}

TEST_F(VideoWindowHostTest, TheWindowShowsTheBorderColourUntilAFrameComesThenTheFrame) {
  HWND owner = MakeOwner(0, 0, 100, 100);
  ASSERT_EQ(Change(VideoWindowChange::kBorderColor, [](VideoWindowState& s) { s.borderColor = 0x00FF00; }), S_OK);
  ASSERT_EQ(Change(VideoWindowChange::kStyle, [](VideoWindowState& s) { s.style = WS_CHILD; }), S_OK);
  ASSERT_EQ(Own(owner), S_OK);
  ASSERT_EQ(Change(VideoWindowChange::kPosition, [](VideoWindowState& s) {
              s.left = 0;
              s.top = 0;
              s.width = 40;
              s.height = 30;
            }),
            S_OK);
  ASSERT_EQ(Change(VideoWindowChange::kVisible, [](VideoWindowState& s) { s.visible = true; }), S_OK);
  // Makes the pending paint happen so the pixel can be read.
  ui::FlushPainting();
  EXPECT_EQ(ui::WindowPixel(owner, 20, 15), 0x00FF00u);

  // A 4x2 frame stretched over the 40x30 window, so the middle and both corners all show its
  // colour.
  PublishSolid(4, 2, 0x123456);
  m_host->FrameArrived();
  EXPECT_EQ(ui::WindowPixel(owner, 20, 15), 0x00FF00u);  // nothing drawn until the window's thread gets the request
  // The repaint happens only once messages for the window's thread are pumped.
  EXPECT_TRUE(PumpUntil([&] { return ui::WindowPixel(owner, 20, 15) == 0x563412u; }));
  EXPECT_EQ(ui::WindowPixel(owner, 0, 0), 0x563412u);
  EXPECT_EQ(ui::WindowPixel(owner, 39, 29), 0x563412u);
}

TEST_F(VideoWindowHostTest, FramesFasterThanTheWindowPaintsMakeOneRepaintRequest) {
  HWND owner = MakeOwner(0, 0, 100, 100);
  ASSERT_EQ(Own(owner), S_OK);
  HWND video = VideoChildOf(owner);
  // Five frames arrive before any pumping: the first posts a request, and the later ones find it
  // still pending.
  for (int i = 0; i < 5; ++i) {
    PublishSolid(2, 2, 0x010203);
    m_host->FrameArrived();
  }
  MSG message;
  int requests = 0;
  // Only this message on the video window is taken. Dispatching it takes the request, which lets
  // the next FrameArrived post again.
  while (PeekMessageA(&message, video, windowing::kVideoFrameArrived, windowing::kVideoFrameArrived, PM_REMOVE)) {
    DispatchMessageA(&message);
    ++requests;
  }
  EXPECT_EQ(requests, 1);
  m_host->FrameArrived();  // once taken, the next frame asks again
  EXPECT_TRUE(PeekMessageA(&message, video, windowing::kVideoFrameArrived, windowing::kVideoFrameArrived, PM_REMOVE));
}

TEST_F(VideoWindowHostTest, ReleasingTheHostDestroysItsWindowAndAGoneOwnerLeavesNothing) {
  HWND owner = MakeOwner(0, 0, 100, 100);
  ASSERT_EQ(Own(owner), S_OK);
  HWND video = VideoChildOf(owner);
  ASSERT_NE(video, nullptr);
  m_host.reset();
  // Releasing the host destroys its child window.
  EXPECT_FALSE(IsWindow(video));

  m_host = windowing::MakeChildVideoWindowHost(m_frames);
  // The state is reset too, so the new host starts from a default state.
  m_state = VideoWindowState{};
  ASSERT_EQ(Own(owner), S_OK);
  // Destroying the owner takes the host's child window with it.
  DestroyWindow(owner);
  // The host's window went with its owner: nothing to bring forward or to
  // paint, and no new window in an owner that is gone.
  EXPECT_EQ(m_host->BringToForeground(false), E_UNEXPECTED);
  // There is no window to post to, and the call has no result to check.
  m_host->FrameArrived();
  EXPECT_TRUE(FAILED(Change(VideoWindowChange::kPosition, [](VideoWindowState& s) { s.left = 1; })));
  // Giving the owner back still succeeds.
  EXPECT_EQ(Own(nullptr), S_OK);
}

}  // namespace
}  // namespace vexmira::media::testing
