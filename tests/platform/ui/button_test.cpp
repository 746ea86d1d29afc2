// Buttons: clicks on release over the button, check boxes and radio groups,
// pushed state, owner drawing, and a group unchecked through posted messages.

#include <map>

#include "platform/ui/button_control.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/owner_draw.h"
#include "ui_test_support.h"

namespace {

using ui_test::HeadlessTest;
using ui_test::RecordingWindow;

HWND MakeButton(HWND parent, int id, DWORD style, int x, int y) {
  return CreateWindowExA(0, "Button", "B", WS_CHILD | WS_VISIBLE | style, x, y, 40, 20, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

int Clicks(int id) {
  int n = 0;
  for (const MSG& m : RecordingWindow::Messages(WM_COMMAND))
    if (LOWORD(m.wParam) == id && HIWORD(m.wParam) == BN_CLICKED) ++n;
  return n;
}

// The button covers 40 by 20 from (10, 10) in its parent, so presses at (20, 20) and (25, 25) fall
// on it and (150, 80) falls outside it but inside the 200 by 100 window. A press alone only pushes
// the button; the click is counted on release, and only when the release is over the button.
TEST_F(HeadlessTest, ClickedOnlyWhenReleasedOverTheButton) {
  HWND top = MakeTopLevel(0, 0, 200, 100);
  HWND b = MakeButton(top, 10, BS_PUSHBUTTON, 10, 10);
  ui_test::Press(20, 20);
  ui_test::Pump();
  // After the press the state carries BST_PUSHED, yet no BN_CLICKED has been sent, because that
  // waits for the release.
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  EXPECT_EQ(Clicks(10), 0);
  // Off the button the pushed look goes; releasing there clicks nothing.
  vexmira::ui::InjectPointerMove(150, 80);
  ui_test::Pump();
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  ui_test::Release(150, 80);
  ui_test::Pump();
  EXPECT_EQ(Clicks(10), 0);
  // A whole click over the button after the failed one yields exactly one BN_CLICKED, so the
  // earlier release off the button left no pending state behind.
  ui_test::Click(25, 25);
  ui_test::Pump();
  EXPECT_EQ(Clicks(10), 1);
}

TEST_F(HeadlessTest, AutoCheckBoxTogglesOnClickAndSpace) {
  HWND top = MakeTopLevel(0, 0, 200, 100);
  HWND b = MakeButton(top, 11, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10);
  ui_test::Click(20, 20);
  ui_test::Pump();
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  ui_test::Key(VK_SPACE, ' ');
  ui_test::Pump();
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Both the mouse click and the space key notify, so two BN_CLICKED messages are expected for two
  // toggles.
  EXPECT_EQ(Clicks(11), 2);
}

// A push button keeps no check state, so BM_SETCHECK has no effect on it. BM_SETSTATE still sets
// the pushed bit, and BM_GETSTATE then reads exactly BST_PUSHED with no other bits.
TEST_F(HeadlessTest, PushButtonsIgnoreChecks) {
  HWND top = MakeTopLevel(0, 0, 200, 100);
  HWND b = MakeButton(top, 12, BS_PUSHBUTTON, 10, 10);
  SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0), BST_PUSHED);
}

// WS_GROUP on a starts the group a, b, c; other starts a group of its own. The click at (60, 10)
// lands on b, which spans 50 to 90.
TEST_F(HeadlessTest, AutoRadioButtonUnchecksTheRestOfItsGroupOnly) {
  HWND top = MakeTopLevel(0, 0, 300, 100);
  HWND a = MakeButton(top, 1, BS_AUTORADIOBUTTON | WS_GROUP, 0, 0);
  HWND b = MakeButton(top, 2, BS_AUTORADIOBUTTON, 50, 0);
  HWND c = MakeButton(top, 3, BS_AUTORADIOBUTTON, 100, 0);
  HWND other = MakeButton(top, 4, BS_AUTORADIOBUTTON | WS_GROUP, 150, 0);
  SendMessageA(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
  ui_test::Click(60, 10);
  ui_test::Pump();
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // other is in a different group, so checking b leaves it checked.
  EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// hidden lacks WS_VISIBLE and so is skipped by the walk. Going forward from c wraps to a, the
// group's first member, and going backward from a gives c. next is the last child and starts its
// own group, so the walk from it returns next itself.
TEST_F(HeadlessTest, GroupWalkWrapsWithinTheGroupAndSkipsHiddenControls) {
  HWND top = MakeTopLevel(0, 0, 300, 100);
  HWND a = MakeButton(top, 1, WS_GROUP, 0, 0);
  HWND b = MakeButton(top, 2, 0, 50, 0);
  HWND hidden = CreateWindowExA(0, "Button", "", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
  HWND c = MakeButton(top, 3, 0, 100, 0);
  HWND next = MakeButton(top, 4, WS_GROUP, 150, 0);
  (void)hidden;
  EXPECT_EQ(GetNextDlgGroupItem(top, a, FALSE), b);
  EXPECT_EQ(GetNextDlgGroupItem(top, b, FALSE), c);
  EXPECT_EQ(GetNextDlgGroupItem(top, c, FALSE), a);
  EXPECT_EQ(GetNextDlgGroupItem(top, a, TRUE), c);
  EXPECT_EQ(GetNextDlgGroupItem(top, next, FALSE), next);
}

TEST_F(HeadlessTest, OwnerDrawnButtonAsksItsParentToDrawWithItsState) {
  HWND top = MakeTopLevel(0, 0, 200, 100);
  HWND b = MakeButton(top, 20, BS_OWNERDRAW, 10, 10);
  std::vector<DRAWITEMSTRUCT> draws;
  // The DRAWITEMSTRUCT is copied by value, because lParam points at the sender's structure only
  // for the length of the call. Returning true with result TRUE marks WM_DRAWITEM as handled.
  RecordingWindow::OnMessage() = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT& result) {
    if (m != WM_DRAWITEM) return false;
    draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
    result = TRUE;
    return true;
  };
  // Runs the pending paint now, so WM_DRAWITEM reaches the handler before the assertions.
  vexmira::ui::FlushPainting();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().CtlType, ODT_BUTTON);
  EXPECT_EQ(draws.back().CtlID, 20u);
  EXPECT_EQ(draws.back().hwndItem, b);
  // rcItem is in the button's own client coordinates, so it is the 40 by 20 size from MakeButton,
  // starting at 0, 0.
  EXPECT_EQ(draws.back().rcItem, (RECT{0, 0, 40, 20}));
  EXPECT_EQ(draws.back().itemState & ODS_SELECTED, 0u);
  ui_test::Press(20, 20);
  ui_test::Pump();
  vexmira::ui::FlushPainting();
  EXPECT_NE(draws.back().itemState & ODS_SELECTED, 0u);
  // Releasing at the end means the test does not end with the button still held down.
  ui_test::Release(20, 20);
  ui_test::Pump();
}

// A radio-style button of the program's own: checking it posts an uncheck
// message to every other member of its group, so the group settles only
// after the current message.
constexpr UINT kUncheck = WM_USER + 256;
// Receives the class procedure that SetWindowLongPtrA returns when each button is subclassed.
// RadioStyleProcedure forwards every message it does not handle to this procedure.
WNDPROC g_buttonProcedure = nullptr;
// Holds the check state of each subclassed button. operator[] inserts false for a window not yet
// seen, so an unchecked button needs no entry. The map is cleared at the end of the test so that
// no stale handles remain.
std::map<HWND, bool> g_checked;

// BM_SETCHECK only records the state. Checking a button also walks its group and posts kUncheck to
// every other member, so those members change only when the queue is pumped. BM_GETCHECK answers
// from g_checked, and every other message goes to the original procedure.
LRESULT RadioStyleProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == BM_SETCHECK) {
    g_checked[w] = wp != 0;
    if (wp != 0) {
      HWND parent = GetParent(w);
      // The walk stops when it comes back to w or gets null, so a button that is alone in its
      // group posts nothing.
      for (HWND h = GetNextDlgGroupItem(parent, w, FALSE); h != nullptr && h != w; h = GetNextDlgGroupItem(parent, h, FALSE))
        PostMessageA(h, kUncheck, 0, 0);
    }
    return 0;
  }
  if (m == kUncheck) {
    g_checked[w] = false;
    return 0;
  }
  if (m == BM_GETCHECK) return g_checked[w] ? 1 : 0;
  return CallWindowProcA(g_buttonProcedure, w, m, wp, lp);
}

TEST_F(HeadlessTest, RadioGroupUnchecksThroughPostedMessages) {
  HWND top = MakeTopLevel(0, 0, 300, 100);
  std::vector<HWND> group;
  for (int i = 0; i < 3; ++i) {
    // Only the first button carries WS_GROUP, so all three form one group. Each button is
    // subclassed right after it is created.
    HWND b = MakeButton(top, 30 + i, BS_OWNERDRAW | (i == 0 ? WS_GROUP : 0u), 50 * i, 0);
    g_buttonProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RadioStyleProcedure)));
    group.push_back(b);
  }
  SendMessageA(group[0], BM_SETCHECK, 1, 0);
  // This pump handles the unchecks posted by checking group[0] before group[2] is checked.
  ui_test::Pump();
  SendMessageA(group[2], BM_SETCHECK, 1, 0);
  // Until the posted messages are handled, the old member is still checked.
  EXPECT_EQ(SendMessageA(group[0], BM_GETCHECK, 0, 0), 1);
  ui_test::Pump();
  EXPECT_EQ(SendMessageA(group[0], BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessageA(group[1], BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessageA(group[2], BM_GETCHECK, 0, 0), 1);
  g_checked.clear();
}

}  // namespace
