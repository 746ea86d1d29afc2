// The notification area on its own: click sequences, icon pictures, the
// icon record kept per window and id, and a StatusNotifierItem on a private
// session bus with a test watcher acting as the panel.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/icon.h"
#include "platform/shell_tray/icon_pixels.h"
#include "platform/shell_tray/notify_icon.h"
#include "platform/shell_tray/tray_callback.h"
#include "platform/ui/ui_test_support.h"
#include "shell/tray_support/private_session_bus.h"
#include "shell/tray_support/test_watcher.h"

namespace {

using vexmira::shell_tray::ClickSequence;
using vexmira::shell_tray::IconPixels;

// The callback message of every record here. The recording hook picks notifications out by it.
constexpr UINT kCallback = WM_USER + 1;

// --- Clicks ---

struct ClickCase {
  // Where and when the second left press lands, after a first press at x 100, y 10 and time 1000,
  // and the message it must give.
  const char* name;
  int secondX;
  std::uint32_t secondTime;
  UINT secondMessage;
};

class ClickSequenceTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickSequenceTest, SecondLeftPressIsADoubleClickOnlyWhenSoonAndNear) {
  ClickSequence clicks;
  EXPECT_EQ(clicks.Press(1, 100, 10, 1000), WM_LBUTTONDOWN);
  EXPECT_EQ(clicks.Release(1), WM_LBUTTONUP);
  EXPECT_EQ(clicks.Press(1, GetParam().secondX, 10, GetParam().secondTime), GetParam().secondMessage);
}

// Both limits are inclusive. A press 4 pixels away and exactly kDoubleClickMs later is still a
// double click. One millisecond later, or 5 pixels away, it is a plain press.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickSequenceTest,
    ::testing::Values(ClickCase{"Soon", 101, 1000 + 300, WM_LBUTTONDBLCLK},
                      ClickCase{"AtTheLimit", 104, 1000 + ClickSequence::kDoubleClickMs, WM_LBUTTONDBLCLK},
                      ClickCase{"TooLate", 100, 1000 + ClickSequence::kDoubleClickMs + 1, WM_LBUTTONDOWN},
                      ClickCase{"TooFar", 105, 1000 + 100, WM_LBUTTONDOWN}),
    [](const auto& tested) { return std::string(tested.param.name); });

// After a double click the sequence starts afresh, so a third quick press is a plain
// WM_LBUTTONDOWN. Button 3 maps to right, 2 to middle, and 4 gives no message.
TEST(ClickSequence, ThirdQuickPressStartsAfreshAndOtherButtonsMapToTheirMessages) {
  ClickSequence clicks;
  clicks.Press(1, 0, 0, 10);
  EXPECT_EQ(clicks.Press(1, 0, 0, 20), WM_LBUTTONDBLCLK);
  EXPECT_EQ(clicks.Press(1, 0, 0, 30), WM_LBUTTONDOWN);
  EXPECT_EQ(clicks.Press(3, 0, 0, 40), WM_RBUTTONDOWN);
  EXPECT_EQ(clicks.Release(3), WM_RBUTTONUP);
  EXPECT_EQ(clicks.Press(2, 0, 0, 50), WM_MBUTTONDOWN);
  EXPECT_EQ(clicks.Press(4, 0, 0, 60), std::nullopt);  // a wheel step
}

// --- Pictures ---

IconPixels Picture(int width, int height, std::vector<std::uint32_t> pixels) {
  IconPixels p;
  p.width = width;
  p.height = height;
  p.pixels = std::move(pixels);
  return p;
}

// Worked numbers: the alpha is (255+0+255+0)/4, about 0x80. Red and blue each carry 255 of the 510
// total alpha, so each channel is 255/2, about 0x80. Green from the transparent pixel has weight
// 0.
TEST(IconPicture, ShrinkingAveragesColourByAlphaSoTransparentPixelsLendNoColour) {
  // 2 x 2: opaque red, transparent green (its colour must not show), opaque blue, transparent.
  const IconPixels source = Picture(2, 2, {0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0x00000000});
  const IconPixels one = ResizeIcon(source, 1, 1);
  ASSERT_EQ(one.pixels.size(), 1u);
  EXPECT_EQ(one.pixels[0], 0x80800080u);  // half covered, half red and half blue
  EXPECT_TRUE(ResizeIcon(IconPixels{}, 4, 4).Empty());
}

// Enlarging 2 x 1 to 4 x 2 repeats each source pixel as a 2 x 2 block, with no mixing across the
// red-green edge.
TEST(IconPicture, GrowingKeepsEachSourcePixelsColour) {
  const IconPixels source = Picture(2, 1, {0xFFFF0000, 0xFF00FF00});
  const IconPixels big = ResizeIcon(source, 4, 2);
  EXPECT_EQ(big.pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00,
                                                     0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00}));
}

// BlendOver mixes each pixel over its background by alpha and drops the alpha byte. Half-opaque
// white over black gives 0x808080, and a zero-alpha pixel leaves 0x123456 as it was. Premultiplied
// scales colour by alpha, so 0x80FFFFFF becomes 0x80808080 and zero alpha becomes 0.
TEST(IconPicture, BlendAndPremultiply) {
  const IconPixels half = Picture(2, 1, {0x80FFFFFF, 0x00FF0000});
  EXPECT_EQ(BlendOver(half, {0x000000, 0x123456}), (std::vector<std::uint32_t>{0x808080, 0x123456}));
  EXPECT_EQ(Premultiplied(half), (std::vector<std::uint32_t>{0x80808080, 0x00000000}));
}

// --- The record and the areas behind it ---

// An icon of 32 x 32: the left half opaque red, the right half transparent.
HICON RedHalfIcon() {
  // The icon is drawn into a 32-bit surface so it carries a real alpha channel. The StatusNotifier
  // test later checks that the red left half and the transparent right half survive at every size.
  auto surface = Surface::Create(32, 32, PixelFormat::Colour32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) surface->Row(y)[x] = x < 16 ? 0xFFFF0000u : 0x00000000u;
  return CreateIconOnSurface(surface);
}

// Each test gets a fresh top-level window and a record for icon id 1 with message, icon and tip.
// TearDown deletes that record whether or not it was added, clears the factory and unsets
// VEXMIRA_TRAY.
class NotifyIconTest : public ui_test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    window = MakeTopLevel(10, 10, 100, 100);
    icon = RedHalfIcon();
    // The version-1 record size. RefusedRecords shows that a 40-byte record is rejected.
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = window;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kCallback;
    data.hIcon = icon;
    std::snprintf(data.szTip, sizeof data.szTip, "%s", "VexMiraBeta");
  }
  void TearDown() override {
    Shell_NotifyIconA(NIM_DELETE, &data);
    vexmira::shell_tray::UseTrayIconFactory(nullptr);
    DestroyIcon(icon);
    unsetenv("VEXMIRA_TRAY");
    HeadlessTest::TearDown();
  }

  // The callback messages the window received, as (mouse message, point).
  struct Notification {
    LPARAM mouse;
    WPARAM id;
    int x;
    int y;
  };
  void RecordNotifications() {
    // Only the callback message is captured. Its point comes from GetMessagePos, split into signed
    // 16-bit halves so points left of or above the screen origin stay negative.
    ui_test::RecordingWindow::OnMessage() = [this](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT& result) {
      if (m != kCallback) return false;
      const DWORD at = GetMessagePos();
      notifications.push_back({lp, wp, static_cast<short>(at & 0xFFFF), static_cast<short>(at >> 16)});
      result = 0;
      return true;
    };
  }
  // Pumps the queue in 5 ms steps until `count` notifications have arrived or ten seconds have
  // passed. Returns whether they all came.
  bool PumpUntil(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (notifications.size() < count && std::chrono::steady_clock::now() < deadline) {
      ui_test::Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return notifications.size() >= count;
  }

  HWND window = nullptr;
  HICON icon = nullptr;
  NOTIFYICONDATAA data;
  std::vector<Notification> notifications;
};

class FakeIcon : public vexmira::shell_tray::TrayIcon {
 public:
  explicit FakeIcon(int* alive) : alive_(alive) { ++*alive_; }
  ~FakeIcon() override { --*alive_; }

 private:
  int* alive_;
};

// Records are kept per window and id. A delete before any add fails, and a second add of the same
// pair fails without a second request.
TEST_F(NotifyIconTest, OneIconPerWindowAndIdAndOnlyAKnownOneIsRemoved) {
  int alive = 0;
  std::vector<vexmira::shell_tray::TrayIconRequest> requests;
  vexmira::shell_tray::UseTrayIconFactory([&](const vexmira::shell_tray::TrayIconRequest& r) {
    requests.push_back(r);
    return std::make_unique<FakeIcon>(&alive);
  });
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &data));
  EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data));
  EXPECT_EQ(alive, 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].window, window);
  EXPECT_EQ(requests[0].id, 1u);
  EXPECT_EQ(requests[0].callbackMessage, kCallback);
  EXPECT_EQ(requests[0].icon, icon);
  EXPECT_EQ(requests[0].tip, "VexMiraBeta");

  NOTIFYICONDATAA other = data;
  other.uID = 2;
  // Icon and tip are passed on only when their flag is set, so this tip text is dropped.
  other.uFlags = NIF_MESSAGE;  // no icon and no tip asked for
  std::snprintf(other.szTip, sizeof other.szTip, "%s", "ignored");
  EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &other));
  EXPECT_EQ(requests.back().icon, nullptr);
  EXPECT_EQ(requests.back().tip, "");

  std::snprintf(data.szTip, sizeof data.szTip, "%s", "Changed");
  data.uFlags = NIF_TIP;
  // A modify merges into the stored record: only the tip is flagged, and the callback message
  // comes from before. The area gets a new request while alive stays 2, so the icon for id 1 is
  // replaced, not added.
  EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data));
  EXPECT_EQ(requests.back().tip, "Changed");
  EXPECT_EQ(requests.back().callbackMessage, kCallback);  // kept from before
  EXPECT_EQ(alive, 2);

  // Each pair is removed once, and a second delete fails. alive then drops back to 0.
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &data));
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &other));
  EXPECT_EQ(alive, 0);
}

TEST_F(NotifyIconTest, RefusedRecords) {
  int alive = 0;
  vexmira::shell_tray::UseTrayIconFactory([&](const auto&) { return std::make_unique<FakeIcon>(&alive); });
  // A wrong cbSize, a window that does not exist, a null record and an unknown message code are
  // all refused before the factory is asked.
  NOTIFYICONDATAA badSize = data;
  badSize.cbSize = 40;
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &badSize));
  NOTIFYICONDATAA noWindow = data;
  noWindow.hWnd = reinterpret_cast<HWND>(0x7777);
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &noWindow));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, nullptr));
  EXPECT_FALSE(Shell_NotifyIconA(7, &data));
  EXPECT_EQ(alive, 0);
  // No area takes it: the add fails and nothing is kept.
  vexmira::shell_tray::UseTrayIconFactory([](const auto&) { return nullptr; });
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &data));
}

TEST_F(NotifyIconTest, NoNotificationAreaAtAllRefusesTheIcon) {
  // A headless desktop with no session bus: neither area exists.
  const char* before = getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved = before != nullptr ? before : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vexmira-test-bus", 1);
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data));
  if (before != nullptr) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// --- StatusNotifierItem ---

class StatusNotifierTest : public NotifyIconTest {
 protected:
  // Skips rather than fails when no private daemon could start. VEXMIRA_TRAY=sni chooses the
  // StatusNotifierItem area, and the last test shows that "none" refuses the icon.
  void SetUp() override {
    NotifyIconTest::SetUp();
    if (!bus.Running()) GTEST_SKIP() << bus.Problem();
    setenv("VEXMIRA_TRAY", "sni", 1);
  }
  // Members are built before SetUp runs, so the bus address is already in the environment. The bus
  // is stopped only after TearDown.
  PrivateSessionBus bus;
};

TEST_F(StatusNotifierTest, ItemRegistersWithTitleTipAndPicturesAndGoesWhenRemoved) {
  TestStatusNotifierWatcher watcher;
  std::string problem;
  ASSERT_TRUE(watcher.Start(problem)) << problem;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  ASSERT_TRUE(watcher.WaitForItems(1));
  const std::string item = watcher.Items().front();
  // The item's bus name carries the StatusNotifierItem prefix. Title and tooltip title both come
  // from the record's tip.
  EXPECT_EQ(item.rfind("org.kde.StatusNotifierItem-", 0), 0u) << item;
  EXPECT_EQ(watcher.StringProperty(item, "Title"), "VexMiraBeta");
  EXPECT_EQ(watcher.StringProperty(item, "Status"), "Active");
  EXPECT_EQ(watcher.StringProperty(item, "Category"), "ApplicationStatus");
  EXPECT_EQ(watcher.ToolTipTitle(item), "VexMiraBeta");
  const auto pictures = watcher.IconPixmap(item);
  ASSERT_TRUE(pictures.has_value());
  std::vector<int> sizes;
  for (const auto& picture : *pictures) {
    sizes.push_back(picture.width);
    EXPECT_EQ(picture.height, picture.width);
    // Each picture is square and holds width*height pixels. Pixel 1 lies in the red left half, and
    // the last pixel of the first row lies in the transparent right half.
    ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(picture.width * picture.height));
    // Opaque red on the left, transparent on the right, at every size.
    EXPECT_EQ(picture.pixels[1], 0xFFFF0000u) << picture.width;
    EXPECT_EQ(picture.pixels[static_cast<std::size_t>(picture.width - 1)] >> 24, 0u) << picture.width;
  }
  // Exactly these five sizes are offered, in this order, all resized from the 32 x 32 icon.
  EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48}));

  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
  EXPECT_TRUE(watcher.WaitForItems(0));
}

TEST_F(StatusNotifierTest, ActivateAndContextMenuArriveAsPostedMouseMessagesWithTheirPoint) {
  TestStatusNotifierWatcher watcher;
  std::string problem;
  ASSERT_TRUE(watcher.Start(problem)) << problem;
  RecordNotifications();
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  ASSERT_TRUE(watcher.WaitForItems(1));
  const std::string item = watcher.Items().front();

  // Activate at (700, 12) arrives as a double click and then a button up. wParam holds icon id 1
  // and the point is the message position. ContextMenu below gives a right press and release the
  // same way.
  ASSERT_TRUE(watcher.Call(item, "Activate", 700, 12));
  ASSERT_TRUE(PumpUntil(2));
  EXPECT_EQ(notifications[0].mouse, static_cast<LPARAM>(WM_LBUTTONDBLCLK));
  EXPECT_EQ(notifications[0].id, 1u);
  EXPECT_EQ(notifications[0].x, 700);
  EXPECT_EQ(notifications[0].y, 12);
  EXPECT_EQ(notifications[1].mouse, static_cast<LPARAM>(WM_LBUTTONUP));

  ASSERT_TRUE(watcher.Call(item, "ContextMenu", 650, 20));
  ASSERT_TRUE(PumpUntil(4));
  EXPECT_EQ(notifications[2].mouse, static_cast<LPARAM>(WM_RBUTTONDOWN));
  EXPECT_EQ(notifications[2].x, 650);
  EXPECT_EQ(notifications[2].y, 20);
  EXPECT_EQ(notifications[3].mouse, static_cast<LPARAM>(WM_RBUTTONUP));
}

TEST_F(StatusNotifierTest, ItemRegistersAgainWithAWatcherThatRestarts) {
  auto watcher = std::make_unique<TestStatusNotifierWatcher>();
  std::string problem;
  ASSERT_TRUE(watcher->Start(problem)) << problem;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  ASSERT_TRUE(watcher->WaitForItems(1));
  watcher.reset();
  // The panel comes back: the item finds it without being added again.
  TestStatusNotifierWatcher again;
  bool started = false;
  // A fresh watcher on the same bus may not start at once after the old one goes, so Start is
  // tried 50 times at 20 ms gaps, about one second in all.
  for (int attempt = 0; attempt < 50 && !(started = again.Start(problem)); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(started) << problem;
  EXPECT_TRUE(again.WaitForItems(1));
}

// Adds fail with nobody watching, with a watcher built with false that takes no items, and with
// VEXMIRA_TRAY=none. Switching back to sni makes the same record accepted.
TEST_F(StatusNotifierTest, NoWatcherOrAWatcherWithoutHostOrTrayNoneRefusesTheIcon) {
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data));  // nobody watches
  {
    TestStatusNotifierWatcher hostless(false);
    std::string problem;
    ASSERT_TRUE(hostless.Start(problem)) << problem;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data));
    EXPECT_TRUE(hostless.Items().empty());
  }
  TestStatusNotifierWatcher watcher;
  std::string problem;
  ASSERT_TRUE(watcher.Start(problem)) << problem;
  setenv("VEXMIRA_TRAY", "none", 1);
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data));
  setenv("VEXMIRA_TRAY", "sni", 1);
  EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
}

}  // namespace
