// What the desktop shows of a top-level window besides its pixels: its
// icons, its task-bar entry, and minimising and restoring, by the program
// and by the desktop itself.

#include <memory>

#include "platform/gfx/gdi.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/window_class.h"
#include "ui_test_support.h"

namespace {

using ui_test::HeadlessTest;
using ui_test::RecordingWindow;
using vexmira::display::HeadlessPresenter;

// Checks what the desktop presenter learns about top-level windows: icons from WM_SETICON or the
// window class, the task-bar entry chosen by extended styles and ownership, the title, and the
// visible and minimised flags under ShowWindow, WM_SYSCOMMAND and desktop-injected minimise
// requests. Presenter casts the desktop's presenter to HeadlessPresenter; a reference dynamic_cast
// throws std::bad_cast if it is another type. StateOf finds the window's store and asks that
// presenter for the state of its surface. TopLevelTest creates visible popups of the recording
// class and turns the recorded WM_SYSCOMMAND and WM_SIZE messages into lists.
HeadlessPresenter& Presenter() { return dynamic_cast<HeadlessPresenter&>(vexmira::ui::Desktop::Instance().Presenter()); }

HeadlessPresenter::SurfaceState StateOf(HWND window) {
  const vexmira::ui::Window* w = vexmira::ui::Desktop::Instance().Find(window);
  EXPECT_TRUE(w != nullptr && w->store);
  // value_or hands back a default-constructed state when the presenter has no state for the
  // surface.
  return Presenter().StateOf(w->store->presenterSurface).value_or(HeadlessPresenter::SurfaceState{});
}

// Every pixel gets the same 32-bit value. The caller owns the returned icon, and the tests wrap it
// in UniqueIcon.
HICON SolidIcon(int side, std::uint32_t pixel) {
  std::shared_ptr<Surface> picture = Surface::Create(side, side, PixelFormat::Colour32);
  std::fill_n(picture->Pixels(), side * side, pixel);
  return CreateIconOnSurface(std::move(picture));
}

class TopLevelTest : public HeadlessTest {
 protected:
  // By default WS_EX_APPWINDOW asks for a task-bar entry. The 200 x 100 size is what the restore
  // test expects back in WM_SIZE.
  HWND MakeWindow(DWORD exStyle = WS_EX_APPWINDOW, HWND owner = nullptr) {
    return CreateWindowExA(exStyle, RecordingWindow::ClassName(), "Vexmira", WS_POPUP | WS_VISIBLE, 50, 60, 200, 100,
                           owner, nullptr, nullptr, nullptr);
  }
  static std::vector<WPARAM> SystemCommands() {
    std::vector<WPARAM> commands;
    // The low four bits of a WM_SYSCOMMAND code are reserved for the system, so 0xFFF0 keeps only
    // the command.
    for (const MSG& m : RecordingWindow::Messages(WM_SYSCOMMAND)) commands.push_back(m.wParam & 0xFFF0);
    return commands;
  }
  static std::vector<WPARAM> SizeKinds() {
    std::vector<WPARAM> kinds;
    for (const MSG& m : RecordingWindow::Messages(WM_SIZE)) kinds.push_back(m.wParam);
    return kinds;
  }
};

TEST_F(TopLevelTest, BigAndSmallIconsReachTheDesktopWithTheirPixels) {
  UniqueIcon big(SolidIcon(32, 0x80FF8000u));
  UniqueIcon small(SolidIcon(16, 0xFF0000FFu));
  HWND window = MakeWindow();
  EXPECT_TRUE(StateOf(window).icons.empty());
  // WM_SETICON returns the icon it replaces; there is none yet.
  EXPECT_EQ(SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.Get())), 0);
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.Get()));
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0)), big.Get());

  const std::vector<vexmira::display::IconImage> icons = StateOf(window).icons;
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].width, 32);
  // Alpha 0x80 leaves the colour channels as given, not multiplied by the alpha.
  EXPECT_EQ(icons[0].pixels, std::vector<std::uint32_t>(32 * 32, 0x80FF8000u));  // straight alpha, as drawn
  EXPECT_EQ(icons[1].width, 16);
  EXPECT_EQ(icons[1].pixels.front(), 0xFF0000FFu);

  // The same picture for both (a dialog's usual SetIcon pair) is published once.
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(big.Get()));
  EXPECT_EQ(StateOf(window).icons.size(), 1u);
  // Taking the icons away leaves none; the icon objects stay the caller's.
  SendMessageA(window, WM_SETICON, ICON_SMALL, 0);
  SendMessageA(window, WM_SETICON, ICON_BIG, 0);
  EXPECT_TRUE(StateOf(window).icons.empty());
  // The icon's surface survives the clearing, so the window did not free icons it was given.
  EXPECT_NE(GetIconSurface(big.Get()), nullptr);
}

TEST_F(TopLevelTest, TheClassIconStandsInForAMissingBigIcon) {
  UniqueIcon classIcon(SolidIcon(32, 0xFF00FF00u));
  WNDCLASSA c;
  c.lpfnWndProc = DefWindowProcA;
  c.lpszClassName = "VexmiraIconClass";
  c.hIcon = classIcon.Get();
  ASSERT_NE(RegisterClassA(&c), 0);
  HWND window = CreateWindowExA(0, "VexmiraIconClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
  // No WM_SETICON was sent, so the class hIcon alone fills the list.
  ASSERT_EQ(StateOf(window).icons.size(), 1u);
  EXPECT_EQ(StateOf(window).icons[0].pixels.front(), 0xFF00FF00u);
  DestroyWindow(window);
  // Unregistering lets a later test register the same class name again.
  UnregisterClassA("VexmiraIconClass", nullptr);
}

TEST_F(TopLevelTest, TaskbarEntriesFollowAppWindowToolWindowAndOwner) {
  HWND owner = MakeWindow(0);
  struct Case {
    DWORD exStyle;
    bool owned;
    bool entry;
  };
  // A tool window or an owned window loses its entry unless WS_EX_APPWINDOW is also set, which
  // wins in both cases.
  const Case cases[] = {
      {0, false, true},
      {WS_EX_TOOLWINDOW, false, false},
      {WS_EX_APPWINDOW | WS_EX_TOOLWINDOW, false, true},
      {0, true, false},
      {WS_EX_APPWINDOW, true, true},
  };
  for (const Case& c : cases) {
    HWND window = MakeWindow(c.exStyle, c.owned ? owner : nullptr);
    EXPECT_EQ(StateOf(window).options.taskbarEntry, c.entry) << c.exStyle << (c.owned ? " owned" : "");
    DestroyWindow(window);
  }
  // A style changed later moves the entry too.
  HWND tool = MakeWindow(WS_EX_TOOLWINDOW);
  // A GWL_EXSTYLE change is reflected in the published options straight away.
  SetWindowLongPtrA(tool, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_APPWINDOW);
  EXPECT_TRUE(StateOf(tool).options.taskbarEntry);
  SetWindowLongPtrA(tool, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_FALSE(StateOf(tool).options.taskbarEntry);
}

TEST_F(TopLevelTest, TheTitleReachesTheDesktop) {
  HWND window = MakeWindow();
  EXPECT_EQ(StateOf(window).options.title, "Vexmira");
  // The title's non-ASCII bytes reach the desktop unchanged.
  SetWindowTextA(window, "Vexmira \xe2\x80\x94 camera");
  EXPECT_EQ(StateOf(window).options.title, "Vexmira \xe2\x80\x94 camera");
}

TEST_F(TopLevelTest, MinimisingKeepsTheEntryAndRestoringShowsAndActivatesAgain) {
  // SW_SHOWNOACTIVATE is the one restore command expected to leave the window inactive.
  const int restoreCommands[] = {SW_RESTORE, SW_SHOWNORMAL, SW_SHOW, SW_SHOWNOACTIVATE};
  for (int restore : restoreCommands) {
    SCOPED_TRACE(restore);
    HWND window = MakeWindow();
    // Pumping lets activation settle before the assertion.
    ui_test::Pump();
    ASSERT_EQ(GetActiveWindow(), window);
    RecordingWindow::Log().clear();

    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_NE(GetActiveWindow(), window);
    EXPECT_TRUE(StateOf(window).visible);
    EXPECT_TRUE(StateOf(window).minimized);
    vexmira::display::Box screen;
    // The captured screen shows the presenter's background at the sampled pixel, so the minimised
    // window is no longer drawn there.
    EXPECT_EQ(Presenter().CaptureScreen(screen)[100 * 800 + 100], HeadlessPresenter::kBackground);
    // Minimising again does nothing more.
    ShowWindow(window, SW_MINIMIZE);
    // The repeated SW_MINIMIZE added no second WM_SIZE.
    EXPECT_EQ(SizeKinds(), (std::vector<WPARAM>{SIZE_MINIMIZED}));

    ShowWindow(window, restore);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_FALSE(StateOf(window).minimized);
    EXPECT_EQ(SizeKinds(), (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_RESTORED}));
    const MSG restored = RecordingWindow::Messages(WM_SIZE).back();
    // The restored size is the popup's full 200 x 100, as created.
    EXPECT_EQ(restored.lParam, MAKELPARAM(200, 100));
    EXPECT_EQ(GetActiveWindow() == window, restore != SW_SHOWNOACTIVATE);
    DestroyWindow(window);
  }
}

// The log is not cleared, so the first SIZE_RESTORED comes from creation. Each repeated command
// adds nothing.
TEST_F(TopLevelTest, TheSystemMenuCommandsMinimiseAndRestoreOnce) {
  HWND window = MakeWindow();
  SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(window));
  SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(window));
  EXPECT_EQ(SizeKinds(), (std::vector<WPARAM>{SIZE_RESTORED, SIZE_MINIMIZED, SIZE_RESTORED}));
}

TEST_F(TopLevelTest, TheDesktopMinimisingOrRestoringBringsTheSystemCommandOnce) {
  HWND window = MakeWindow();
  ui_test::Pump();
  RecordingWindow::Log().clear();

  ASSERT_TRUE(vexmira::ui::InjectDesktopMinimize(window, true));
  // The second request returns false and is dropped because the desktop side is already minimised.
  EXPECT_FALSE(vexmira::ui::InjectDesktopMinimize(window, true));  // already minimised there
  ui_test::Pump();
  EXPECT_EQ(SystemCommands(), (std::vector<WPARAM>{SC_MINIMIZE}));
  EXPECT_TRUE(IsIconic(window));
  EXPECT_EQ(SizeKinds(), (std::vector<WPARAM>{SIZE_MINIMIZED}));

  ASSERT_TRUE(vexmira::ui::InjectDesktopMinimize(window, false));
  ui_test::Pump();
  EXPECT_EQ(SystemCommands(), (std::vector<WPARAM>{SC_MINIMIZE, SC_RESTORE}));
  EXPECT_FALSE(IsIconic(window));
  EXPECT_FALSE(StateOf(window).minimized);
  EXPECT_EQ(SizeKinds(), (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_RESTORED}));
  // A restore from the desktop activates the window again.
  EXPECT_EQ(GetActiveWindow(), window);
}

TEST_F(TopLevelTest, AWindowThatKeepsTheMinimiseCommandForItselfDecidesWhatHappens) {
  // As a program that goes to the tray instead: it hides the window.
  RecordingWindow::OnMessage() = [](HWND w, UINT m, WPARAM wp, LPARAM, LRESULT& result) {
    if (m != WM_SYSCOMMAND || (wp & 0xFFF0) != SC_MINIMIZE) return false;
    ShowWindow(w, SW_HIDE);
    result = 0;
    return true;
  };
  HWND window = MakeWindow();
  ui_test::Pump();
  ASSERT_TRUE(vexmira::ui::InjectDesktopMinimize(window, true));
  ui_test::Pump();
  // The hook consumed SC_MINIMIZE, so no minimise took place and the window is only hidden.
  EXPECT_FALSE(IsIconic(window));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_FALSE(StateOf(window).visible);
  // Shown again it comes back as the program has it: not minimised.
  ShowWindow(window, SW_SHOW);
  EXPECT_TRUE(StateOf(window).visible);
  EXPECT_FALSE(StateOf(window).minimized);
}

}  // namespace
