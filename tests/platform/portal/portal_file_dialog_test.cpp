// The file dialogs with a desktop portal on the session bus: the portal's
// chooser answers, a cancel is a cancel, the dialog script still answers
// first, and without a working portal the window layer's own dialog shows.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "fake_portal.h"
#include "platform/framework/file_dialog.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/ui_test_support.h"
#include "support/private_session_bus.h"
#include "support/temp_dir.h"

using vexmira::ui::DialogScript;

namespace {

constexpr char kFilter[] = "Video Files (*.avi; *.mpg)\0*.avi; *.mpg\0All Files (*.*)\0*.*\0";

// The window layer's own dialog, answered by typing a name and pressing OK
// as soon as it opens.
struct OwnDialogAnswer {
  static inline std::string name;
  static inline HWND dialog = nullptr;
  static inline int shown = 0;
  static inline bool armed = false;  // only where the test expects the dialog

  static void Hook(HWND window, void*) {
    if (!armed || GetParent(window) != nullptr || dialog != nullptr) return;
    dialog = window;
    ++shown;
    SetTimer(window, 1, 10, [](HWND d, UINT, UINT_PTR id, DWORD) {
      KillTimer(d, id);
      SetDlgItemTextA(d, 100, name.c_str());
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
  }
};

class PortalFileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bus_.Address().empty()) GTEST_SKIP() << "dbus-daemon did not start (tools/install-deps.sh installs it)";
    ui_test::UseHeadlessScreen();
    DialogScript::Use(nullptr);
    if (const char* before = getenv("DBUS_SESSION_BUS_ADDRESS")) previous_ = before;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_.Address().c_str(), 1);
    OwnDialogAnswer::dialog = nullptr;
    OwnDialogAnswer::shown = 0;
    OwnDialogAnswer::armed = true;
    previousHook_ = vexmira::ui::SetCreationHook({OwnDialogAnswer::Hook, nullptr});
  }
  void TearDown() override {
    if (bus_.Address().empty()) return;
    vexmira::ui::SetCreationHook(previousHook_);
    DialogScript::Use(nullptr);
    if (previous_) setenv("DBUS_SESSION_BUS_ADDRESS", previous_->c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  // An open request for a video, the second filter chosen.
  OPENFILENAMEA Request() {
    OPENFILENAMEA r;
    r.lpstrFilter = kFilter;
    r.nFilterIndex = 2;
    r.lpstrFile = file_;
    r.nMaxFile = sizeof file_;
    r.lpstrFileTitle = title_;
    r.nMaxFileTitle = sizeof title_;
    r.lpstrInitialDir = "/srv/videos/";
    r.lpstrTitle = "Open video";
    r.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    return r;
  }

  PrivateSessionBus bus_;
  TempDir dir_;
  std::optional<std::string> previous_;
  vexmira::ui::CreationHookSlot previousHook_;
  char file_[512] = {};
  char title_[128] = {};
};

TEST_F(PortalFileDialog, ThePortalsChoiceIsTheAnswer) {
  FakePortal portal(bus_.Address(), {0, {"file:///srv/videos/Holiday%20clip.AVI"}, "Video Files (*.avi; *.mpg)", false});
  ASSERT_TRUE(portal.Serving());
  OPENFILENAMEA r = Request();
  ASSERT_TRUE(GetOpenFileNameA(&r));
  EXPECT_EQ(std::string(file_), "/srv/videos/Holiday clip.AVI");
  EXPECT_EQ(std::string(title_), "Holiday clip.AVI");
  EXPECT_EQ(r.nFileOffset, 12);
  EXPECT_EQ(r.nFilterIndex, 1u) << "the filter the user left chosen";
  EXPECT_EQ(OwnDialogAnswer::shown, 0);

  const auto calls = portal.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "OpenFile");
  EXPECT_EQ(calls[0].title, "Open video");
  EXPECT_EQ(calls[0].parent, "") << "a headless window has no name outside the program";
  using Filters = std::vector<std::pair<std::string, std::vector<std::string>>>;
  EXPECT_EQ(calls[0].filters, (Filters{{"Video Files (*.avi; *.mpg)", {"*.[aA][vV][iI]", "*.[mM][pP][gG]"}},
                                       {"All Files (*.*)", {"*"}}}));
  EXPECT_EQ(calls[0].currentFilter, "All Files (*.*)");
  EXPECT_EQ(calls[0].currentFolder, "/srv/videos");
}

TEST_F(PortalFileDialog, CancellingThePortalsChooserCancelsTheDialog) {
  FakePortal portal(bus_.Address(), {1, {}, "", false});
  ASSERT_TRUE(portal.Serving());
  CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Video Files|*.avi||");
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  EXPECT_EQ(open.GetPathName(), "");
  EXPECT_EQ(portal.Calls().size(), 1u);
  EXPECT_EQ(OwnDialogAnswer::shown, 0);
}

TEST_F(PortalFileDialog, TheDialogScriptAnswersBeforeThePortal) {
  FakePortal portal(bus_.Address(), {0, {"file:///srv/videos/other.avi"}, "", false});
  ASSERT_TRUE(portal.Serving());
  DialogScript::Use(DialogScript::Parse("log " + dir_.Path("log") + "\nfile /media/scripted.avi\n"));
  OPENFILENAMEA r = Request();
  ASSERT_TRUE(GetOpenFileNameA(&r));
  EXPECT_EQ(std::string(file_), "/media/scripted.avi");
  EXPECT_TRUE(portal.Calls().empty());
}

// Without a portal, or with one that could not show a chooser, the window
// layer's own dialog takes the name.
TEST_F(PortalFileDialog, WithoutAWorkingPortalTheOwnDialogShows) {
  const std::string clip = dir_.Write("clip.avi", "RIFF");
  OwnDialogAnswer::name = clip;
  for (const bool portalRuns : {false, true}) {
    std::optional<FakePortal> portal;
    if (portalRuns) portal.emplace(bus_.Address(), FakePortal::Answer{2, {}, "", false});
    OwnDialogAnswer::dialog = nullptr;
    OwnDialogAnswer::shown = 0;
    std::memset(file_, 0, sizeof file_);
    OPENFILENAMEA r = Request();
    ASSERT_TRUE(GetOpenFileNameA(&r)) << portalRuns;
    EXPECT_EQ(std::string(file_), clip) << portalRuns;
    EXPECT_EQ(OwnDialogAnswer::shown, 1) << portalRuns;
    if (portal) {
      EXPECT_EQ(portal->Calls().size(), 1u);
    }
  }
}

// While the chooser is up the window thread keeps handling messages with
// the owner disabled; a quit that arrives meanwhile closes the chooser and
// stays for the program's own loop, and the owner gets its input back.
TEST_F(PortalFileDialog, TheWindowThreadWaitsForThePortalInAModalLoop) {
  FakePortal portal(bus_.Address(), {0, {}, "", true});  // never answers by itself
  ASSERT_TRUE(portal.Serving());
  OwnDialogAnswer::armed = false;
  HWND owner = CreateWindowExA(0, ui_test::RecordingWindow::ClassName(), "owner", WS_POPUP | WS_VISIBLE, 10, 10, 200,
                               100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  std::optional<bool> enabledDuring;
  PostMessageA(owner, WM_USER + 7, 0, 0);
  ui_test::RecordingWindow::OnMessage() = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_USER + 7) {
      enabledDuring = IsWindowEnabled(w) != FALSE;
      PostQuitMessage(3);
    }
    return false;
  };
  OPENFILENAMEA r = Request();
  r.hwndOwner = owner;
  EXPECT_FALSE(GetOpenFileNameA(&r));
  EXPECT_EQ(enabledDuring, std::optional<bool>(false));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(portal.WaitForClose()) << "the chooser is closed on the portal";
  EXPECT_EQ(OwnDialogAnswer::shown, 0) << "no other dialog once the program is ending";
  MSG m{};
  for (int i = 0; i < 10 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT; ++i) {
  }
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
  ui_test::RecordingWindow::OnMessage() = nullptr;
  DestroyWindow(owner);
  ui_test::Pump();
}

}  // namespace
