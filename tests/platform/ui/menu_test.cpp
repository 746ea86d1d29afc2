// Menus: building and check marks by command, the system menu, and
// TrackPopupMenu picking by pointer and by script.

#include "platform/ui/dialog_script.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/system_commands.h"
#include "ui_test_support.h"

namespace {

using ui_test::HeadlessTest;
using ui_test::RecordingWindow;
using vexmira::ui::DialogScript;

// Each test starts with the same menu: position 0 "Video File..." (32779), 1 a separator, 2 the
// audio popup (10 "Microphone", 11 "Line in"), 3 "Image File..." (32783). The script is cleared
// before and after so that one test's scripted answers cannot reach another.
class MenuTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    DialogScript::Use(nullptr);
    owner = MakeTopLevel(0, 0, 400, 400);
    menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 32779, "Video File...");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    audio = CreatePopupMenu();
    AppendMenuA(audio, MF_STRING, 10, "Microphone");
    AppendMenuA(audio, MF_STRING, 11, "Line in");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(audio), "Audio Capture Devices");
    AppendMenuA(menu, MF_STRING, 32783, "Image File...");
  }
  void TearDown() override {
    DestroyMenu(menu);
    DialogScript::Use(nullptr);
    HeadlessTest::TearDown();
  }
  // The wParam of every recorded WM_COMMAND, in order of arrival.
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (const MSG& m : RecordingWindow::Messages(WM_COMMAND)) out.push_back(m.wParam);
    return out;
  }

  HWND owner = nullptr;
  HMENU menu = nullptr;
  HMENU audio = nullptr;
};

// CheckMenuItem returns the item's previous state, found by command id even inside the popup, and
// 0xFFFFFFFF for id 99, which exists nowhere; position 2 holds a popup, so its id also reads
// 0xFFFFFFFF.
TEST_F(MenuTest, CheckByCommandFindsItemsInSubPopups) {
  EXPECT_EQ(CheckMenuItem(menu, 11, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(audio, 11, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 11, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 99, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_EQ(GetMenuItemID(menu, 2), 0xFFFFFFFFu);
  EXPECT_EQ(GetSubMenu(menu, 2), audio);
  char text[64];
  GetMenuStringA(menu, 3, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "Image File...");
}

// The appended separator lands at platformItems and the new command at platformItems + 1, which
// holds only if appended items follow the platform's own; a second GetSystemMenu call with FALSE
// must return the same handle.
TEST_F(MenuTest, SystemMenuHasThePlatformItemsBeforeAddedOnes) {
  HMENU system = GetSystemMenu(owner, FALSE);
  ASSERT_NE(system, nullptr);
  const int platformItems = GetMenuItemCount(system);
  EXPECT_GT(platformItems, 0);
  AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(system, MF_STRING, 32787, "To System Tray");
  EXPECT_EQ(GetSystemMenu(owner, FALSE), system);
  EXPECT_EQ(GetMenuItemID(system, platformItems + 1), 32787u);
  bool hasClose = false;
  for (int i = 0; i < platformItems; ++i) hasClose = hasClose || GetMenuItemID(system, i) == SC_CLOSE;
  EXPECT_TRUE(hasClose);
}

TEST_F(MenuTest, TrackPopupMenuSendsTheChosenCommand) {
  // The menu opens at (100, 100); its first item lies just below that point.
  vexmira::ui::InjectPointerMove(100, 100);
  // The pointer move and the press and release are queued before TrackPopupMenu starts, so its own
  // loop reads them as a click on the first item.
  vexmira::ui::InjectPointerMove(120, 110);
  vexmira::ui::InjectButton(120, 110, 1, true);
  vexmira::ui::InjectButton(120, 110, 1, false);
  EXPECT_TRUE(TrackPopupMenu(menu, TPM_LEFTALIGN, 100, 100, 0, owner, nullptr));
  ui_test::Pump();
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{32779}));
  // The menu must release the pointer capture when it closes.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuTest, PressOutsideDismissesWithoutACommand) {
  // (390, 390) lies outside the menu opened at (100, 100), so the press closes it and
  // TrackPopupMenu returns FALSE.
  vexmira::ui::InjectButton(390, 390, 1, true);
  vexmira::ui::InjectButton(390, 390, 1, false);
  EXPECT_FALSE(TrackPopupMenu(menu, TPM_LEFTALIGN, 100, 100, 0, owner, nullptr));
  ui_test::Pump();
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuTest, KeyboardReachesSubPopupItems) {
  // The two downs reach the popup at position 2 by passing over the separator, right opens it, and
  // down then Enter choose its second entry, id 11, which TPM_RETURNCMD returns.
  for (UINT key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) ui_test::Key(key);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner, nullptr), 11);
}

// One script line and the command TrackPopupMenu must return for it.
struct ScriptCase {
  const char* line;
  UINT expected;
};

class ScriptedMenuTest : public MenuTest, public ::testing::WithParamInterface<ScriptCase> {};

// The script logs to /dev/null and holds only the case's line; with TPM_RETURNCMD an unknown id, a
// cancel or a comment line with no menu answer each yield 0, and "Line in" is found by its text
// inside the popup.
TEST_P(ScriptedMenuTest, ScriptPicksByIdOrTextOrCancels) {
  DialogScript::Use(DialogScript::Parse(std::string("log ") + "/dev/null\n" + GetParam().line + "\n"));
  EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptedMenuTest,
                         ::testing::Values(ScriptCase{"menu 32783", 32783}, ScriptCase{"menu Line in", 11},
                                           ScriptCase{"menu cancel", 0}, ScriptCase{"menu 4242", 0},
                                           ScriptCase{"# no answer", 0}));

}  // namespace
