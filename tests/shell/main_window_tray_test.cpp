// The main window and its tray icon, in this process and headless, over a
// notification area the test stands in for: which commands send the window
// to the tray and back, the tray option of system minimises, the icon's
// menu, and what happens when the area refuses to add or remove the icon.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window_fixture.h"
#include "platform/shell_tray/notify_icon.h"
#include "platform/ui/system_commands.h"

namespace {

using vexmira::shell_tray::TrayIconRequest;

// The program's application object: the window reads its directory and skin configuration.
CvexmiraApp theApp;

// Stands in for the desktop's notification area: keeps what it was asked
// to show, and refuses new icons while `refuse` is set.
struct FakeArea {
  // Each Icon counts itself into its area while it lives, so `shown` is the number of icons held
  // right now. Destroying the unique_ptr the factory returned removes the icon.
  struct Icon : vexmira::shell_tray::TrayIcon {
    explicit Icon(FakeArea& area) : area_(area) { ++area_.shown; }
    ~Icon() override { --area_.shown; }
    FakeArea& area_;
  };
  int shown = 0;
  bool refuse = false;
  // Every request the factory received, refused ones included, in the order they came.
  std::vector<TrayIconRequest> requests;
};

class MainWindowTray : public MainWindow {
 protected:
  void SetUp() override {
    // Every tray icon the window creates comes from this fake. The lambda captures this, so the
    // factory is cleared in TearDown before the fixture goes away.
    vexmira::shell_tray::UseTrayIconFactory([this](const TrayIconRequest& request) -> std::unique_ptr<vexmira::shell_tray::TrayIcon> {
      area.requests.push_back(request);
      if (area.refuse) return nullptr;
      return std::make_unique<FakeArea::Icon>(area);
    });
  }
  void TearDown() override {
    // The window is torn down first, while the factory still points at this fixture's area, so
    // icons destroyed with it still lower `shown`.
    MainWindow::TearDown();
    vexmira::shell_tray::UseTrayIconFactory(nullptr);
  }

  // Starts with two cameras and an optional script of answers for dialogs and menus. The window is
  // then shown, because every tray move is measured by visibility.
  void StartShown(const std::string& dialogScript = "") {
    Start(kTwoCameras, dialogScript);
    window->ShowWindow(SW_SHOW);
  }
  bool Visible() const { return window->IsWindowVisible() != FALSE; }
  void Command(UINT id) { window->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  void SysCommand(UINT id) { window->SendMessage(WM_SYSCOMMAND, id, 0); }
  // Imitates the notification area calling back: wParam 1 is the icon id and lParam the mouse
  // message. The message defaults to the window's tray callback.
  void IconMouse(UINT mouse, UINT message = 0x401) { window->SendMessage(message, 1, static_cast<LPARAM>(mouse)); }
  // Sends the window to the tray with the tray button. The test stops unless exactly one icon is
  // shown and the window is hidden.
  void ToTray() {
    Command(IDC_TO_TRAY);
    ASSERT_EQ(area.shown, 1);
    ASSERT_FALSE(Visible());
  }

  FakeArea area;
};

// The record is filled in at start-up, but nothing is added to the area until the window goes to
// the tray. trayOnMinimise starts at 1.
TEST_F(MainWindowTray, IconRecordBeforeAnythingHappens) {
  StartShown();
  const NOTIFYICONDATAA& data = window->m_tray.iconData;
  EXPECT_EQ(data.cbSize, 88u);
  EXPECT_EQ(data.hWnd, window->m_hWnd);
  EXPECT_EQ(data.uID, 1u);
  EXPECT_EQ(data.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_EQ(data.uCallbackMessage, 0x401u);
  EXPECT_NE(data.hIcon, nullptr);
  EXPECT_STREQ(data.szTip, "VexMiraBeta");
  EXPECT_EQ(window->m_tray.trayOnMinimise, 1);
  EXPECT_EQ(window->m_tray.iconShown, 0);
  EXPECT_EQ(area.shown, 0);
  EXPECT_TRUE(Visible());
}

// Each way into the tray, and each way back.
TEST_F(MainWindowTray, EveryToTrayAndRestoreTriggerMovesTheWindowAndTheIcon) {
  struct Way {
    const char* name;
    std::function<void()> fire;
  };
  // The two lists are paired by index, with intoTray[i] undone by outOfTray[i], so both must stay
  // the same length.
  const std::vector<Way> intoTray = {
      {"tray button 1015", [&] { Command(IDC_TO_TRAY); }},
      {"command To System Tray", [&] { Command(ID_TO_SYSTEM_TRAY); }},
      {"system command To System Tray", [&] { SysCommand(ID_TO_SYSTEM_TRAY); }},
      {"system minimise (low bits set)", [&] { SysCommand(SC_MINIMIZE | 0x2); }},
  };
  const std::vector<Way> outOfTray = {
      {"tray menu Restore", [&] { Command(ID_TRAY_RESTORE); }},
      {"system menu restore", [&] { SysCommand(ID_TRAY_RESTORE); }},
      {"double click on the icon", [&] { IconMouse(WM_LBUTTONDBLCLK); }},
      {"WM_APP + 1000 from another program", [&] { IconMouse(WM_LBUTTONDBLCLK, 0x83E8); }},
  };
  StartShown();
  for (std::size_t i = 0; i < intoTray.size(); ++i) {
    SCOPED_TRACE(intoTray[i].name);
    // Each restore leaves trayOnMinimise at 0, as checked at the end of the loop. The option is
    // set again here because system minimise only goes to the tray while it is set.
    window->m_tray.SetTrayOnMinimise(TRUE);  // a restore turned it off
    intoTray[i].fire();
    EXPECT_FALSE(Visible());
    EXPECT_EQ(area.shown, 1);
    EXPECT_EQ(window->m_tray.iconShown, 1);
    EXPECT_EQ(window->m_tray.trayOnMinimise, 1);
    ASSERT_FALSE(area.requests.empty());
    EXPECT_EQ(area.requests.back().window, window->m_hWnd);
    EXPECT_EQ(area.requests.back().callbackMessage, 0x401u);
    EXPECT_EQ(area.requests.back().tip, "VexMiraBeta");
    EXPECT_NE(area.requests.back().icon, nullptr);

    SCOPED_TRACE(outOfTray[i].name);
    outOfTray[i].fire();
    EXPECT_TRUE(Visible());
    EXPECT_FALSE(window->IsIconic());
    EXPECT_EQ(area.shown, 0);
    EXPECT_EQ(window->m_tray.iconShown, 0);
    EXPECT_EQ(window->m_tray.trayOnMinimise, 0);
  }
}

// Traces the option. The first minimise goes to the tray. After a restore the option is 0, so the
// next minimise only iconises the window on the task bar. ID_TO_SYSTEM_TRAY then sets the option
// and hides the window again.
TEST_F(MainWindowTray, AfterARestoreMinimisingGoesToTheTaskBarUntilToSystemTrayAgain) {
  StartShown();
  SysCommand(SC_MINIMIZE);
  EXPECT_EQ(area.shown, 1);
  IconMouse(WM_LBUTTONDBLCLK);
  ASSERT_TRUE(Visible());

  SysCommand(SC_MINIMIZE);
  EXPECT_EQ(area.shown, 0);
  EXPECT_TRUE(window->IsIconic());
  EXPECT_TRUE(Visible());
  window->ShowWindow(SW_RESTORE);

  SysCommand(ID_TO_SYSTEM_TRAY);
  EXPECT_EQ(area.shown, 1);
  IconMouse(WM_LBUTTONDBLCLK);
  EXPECT_EQ(window->m_tray.trayOnMinimise, 0);
  // The tray button turns the option back on as well.
  window->m_tray.SetTrayOnMinimise(FALSE);
  // Even with the option cleared, the tray button hides the window. After the restore the option
  // is set by hand so that the next minimise goes to the tray.
  Command(IDC_TO_TRAY);
  IconMouse(WM_LBUTTONDBLCLK);
  window->m_tray.SetTrayOnMinimise(TRUE);
  SysCommand(SC_MINIMIZE);
  EXPECT_EQ(area.shown, 1);
  EXPECT_FALSE(Visible());
}

// While an icon is already shown, ID_TO_SYSTEM_TRAY only sets trayOnMinimise. It makes no second
// add request and does not hide the window.
TEST_F(MainWindowTray, ToSystemTrayWhileTheIconIsShownOnlySetsTheOption) {
  StartShown();
  ToTray();
  window->ShowWindow(SW_SHOW);  // shown again behind the tray's back
  window->m_tray.SetTrayOnMinimise(FALSE);
  Command(ID_TO_SYSTEM_TRAY);
  EXPECT_EQ(window->m_tray.trayOnMinimise, 1);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(area.requests.size(), 1u);  // no second add
  EXPECT_EQ(area.shown, 1);
}

// A restore with no icon shown clears the option, leaves visibility as it was and never asks the
// area for anything.
TEST_F(MainWindowTray, ARestoreWithoutAnIconOnlyClearsTheOption) {
  StartShown();
  Command(ID_TRAY_RESTORE);
  EXPECT_EQ(window->m_tray.trayOnMinimise, 0);
  EXPECT_TRUE(Visible());
  // A hidden window stays hidden too: the window is not touched.
  window->ShowWindow(SW_HIDE);
  IconMouse(WM_LBUTTONDBLCLK);
  EXPECT_FALSE(Visible());
  EXPECT_TRUE(area.requests.empty());
}

// When the factory returns null, the window stays visible, iconShown stays 0 and trayOnMinimise
// stays 1. The following minimise tries the area again, which is the second request, and then
// iconises normally.
TEST_F(MainWindowTray, WithoutANotificationAreaTheWindowStays) {
  area.refuse = true;
  StartShown();
  Command(IDC_TO_TRAY);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(window->m_tray.iconShown, 0);
  EXPECT_EQ(window->m_tray.trayOnMinimise, 1);
  SysCommand(SC_MINIMIZE);  // an ordinary minimise then
  EXPECT_TRUE(window->IsIconic());
  EXPECT_TRUE(Visible());
  EXPECT_EQ(area.requests.size(), 2u);
}

// Deleting the area's record directly makes the object's own removal fail. The window then stays
// hidden and iconShown stays 1, so a later restore can retry, while trayOnMinimise is already
// cleared.
TEST_F(MainWindowTray, WhenTheIconCannotBeRemovedTheWindowStaysHiddenAndTheUserCanTryAgain) {
  StartShown();
  ToTray();
  // The record disappears behind the tray object's back, so its removal fails.
  NOTIFYICONDATAA copy = window->m_tray.iconData;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &copy));
  IconMouse(WM_LBUTTONDBLCLK);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(window->m_tray.iconShown, 1);
  EXPECT_EQ(window->m_tray.trayOnMinimise, 0);
}

TEST_F(MainWindowTray, OtherMouseMessagesOnTheIconDoNothing) {
  StartShown("menu cancel\n");
  ToTray();
  // None of these mouse messages may open the menu or restore the window. The script's menu answer
  // must stay unused.
  for (UINT mouse : {0x200u, 0x201u, 0x202u, 0x205u, 0x207u, 0x208u}) IconMouse(mouse);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(area.shown, 1);
  EXPECT_TRUE(DialogLog("menu").empty());
}

TEST_F(MainWindowTray, RightClickWithTheWindowHiddenBringsTheMenuWhoseRestoreRestores) {
  StartShown("menu Restore\n");
  ToTray();
  IconMouse(WM_RBUTTONDOWN);
  // The menu is answered from the dialog script, so the test pumps messages until the restore
  // lands or five seconds pass.
  PumpUntil([&] { return Visible(); }, std::chrono::seconds(5));
  const auto menus = DialogLog("menu");
  ASSERT_EQ(menus.size(), 1u);
  // The menu holds exactly Restore and Exit. The last logged field is the id of the chosen item.
  EXPECT_EQ(menus[0][1], "Restore|Exit");
  EXPECT_EQ(menus[0].back(), "32788");
  EXPECT_TRUE(Visible());
  EXPECT_EQ(area.shown, 0);
  EXPECT_EQ(window->m_tray.trayOnMinimise, 0);
}

TEST_F(MainWindowTray, RightClickMenusExitEndsTheProgram) {
  StartShown("menu Exit\n");
  ToTray();
  ASSERT_TRUE(window->m_graphBuilt);
  // Choosing Exit tears the graph down, so the test waits until m_pGraph is cleared. m_graphBuilt
  // ends cleared too.
  IconMouse(WM_RBUTTONDOWN, 0x83E8);  // from another program: same menu
  PumpUntil([&] { return !window->m_pGraph; }, std::chrono::seconds(5));
  ASSERT_EQ(DialogLog("menu").size(), 1u);
  EXPECT_EQ(DialogLog("menu")[0].back(), "32786");
  EXPECT_FALSE(window->m_pGraph);
  EXPECT_FALSE(window->m_graphBuilt);
}

// A longer tip is cut to 63 characters and one of exactly 63 is kept whole. SetTrayTip adds
// NIF_TIP, and a null tip empties it. A failed SetTrayIcon returns null and leaves NIF_ICON unset.
// With no window attached, ShowIcon and HideIcon both return false.
TEST(MinimizeToTray, TipIsCutTo63CharactersAndTheIconIsRemovedWithTheObject) {
  int shown = 0;
  vexmira::shell_tray::UseTrayIconFactory([&](const TrayIconRequest&) {
    struct Counted : vexmira::shell_tray::TrayIcon {
      explicit Counted(int& n) : n_(n) { ++n_; }
      ~Counted() override { --n_; }
      int& n_;
    };
    return std::make_unique<Counted>(shown);
  });
  {
    minimizeToTray tray;
    EXPECT_EQ(tray.iconData.uFlags, NIF_MESSAGE);
    tray.SetTrayTip(std::string(70, 'x').c_str());
    EXPECT_EQ(std::string(tray.iconData.szTip), std::string(63, 'x'));
    EXPECT_EQ(tray.iconData.uFlags, NIF_MESSAGE | NIF_TIP);
    tray.SetTrayTip(std::string(63, 'y').c_str());
    EXPECT_EQ(std::string(tray.iconData.szTip), std::string(63, 'y'));
    tray.SetTrayTip(nullptr);
    EXPECT_STREQ(tray.iconData.szTip, "");
    EXPECT_EQ(tray.SetTrayIcon(9999), nullptr);  // no such resource
    EXPECT_EQ(tray.iconData.uFlags & NIF_ICON, 0u);
    EXPECT_FALSE(tray.ShowIcon());  // no window yet
    EXPECT_FALSE(tray.HideIcon());
  }
  // The tray object was destroyed at the closing brace with no icon left alive.
  EXPECT_EQ(shown, 0);
  vexmira::shell_tray::UseTrayIconFactory(nullptr);
}

}  // namespace
