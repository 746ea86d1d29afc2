// The window tree: coordinates, stacking, hit-testing with shapes,
// destruction order, focus, capture, leave tracking and the caption move.

#include "platform/gfx/gdi.h"
#include "platform/ui/system_commands.h"
#include "ui_test_support.h"

namespace {

using ui_test::HeadlessTest;
using ui_test::RecordingWindow;
using vexmira::ui::InjectButton;
using vexmira::ui::InjectPointerMove;

// The id travels in the HMENU slot and becomes the child's identifier, read back through GWLP_ID.
HWND MakeChild(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_VISIBLE) {
  return CreateWindowExA(0, RecordingWindow::ClassName(), "", WS_CHILD | style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

TEST_F(HeadlessTest, ChildCoordinatesFollowTheParentsClientArea) {
  HWND top = MakeTopLevel(100, 50, 200, 150, WS_POPUP | WS_VISIBLE | WS_BORDER);
  HWND child = MakeChild(top, 7, 10, 20, 30, 40);
  RECT r;
  GetWindowRect(child, &r);
  // Trace: top at (100, 50) with a one-pixel border puts its client origin at (101, 51); the
  // child's (10, 20) lands at (111, 71), and its 30 x 40 size ends at (141, 111).
  EXPECT_EQ(r, (RECT{111, 71, 141, 111}));  // one pixel of border
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p, (POINT{111, 71}));
  GetClientRect(top, &r);
  // 200 x 150 minus one pixel on each side gives 198 x 148.
  EXPECT_EQ(r, (RECT{0, 0, 198, 148}));
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_ID), 7);
  EXPECT_TRUE(IsChild(top, child));
}

TEST_F(HeadlessTest, ChildrenStackInCreationOrderForTheTabOrder) {
  HWND top = MakeTopLevel(0, 0, 100, 100);
  HWND a = MakeChild(top, 1, 0, 0, 10, 10);
  HWND b = MakeChild(top, 2, 0, 0, 10, 10);
  // The first child created heads the GW_CHILD list, and GW_HWNDNEXT follows creation order.
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
}

TEST_F(HeadlessTest, WindowFromPointHonoursShapesAndSkipsDisabledChildren) {
  HWND top = MakeTopLevel(0, 0, 100, 100);
  HWND child = MakeChild(top, 1, 10, 10, 40, 40);
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), child);
  // Cut the child down to its left half.
  SetWindowRgn(child, CreateRectRgn(0, 0, 20, 40), TRUE);
  // The region is in the child's own coordinates: width 20 covers screen x 10 to 30, so x 20 still
  // hits the child and x 40 falls through to its parent.
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), child);
  EXPECT_EQ(WindowFromPoint(POINT{40, 20}), top);
  EnableWindow(child, FALSE);
  // A disabled child is passed over and the point goes to the window beneath it.
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), top);
  // A shaped top-level window is not there outside its shape.
  SetWindowRgn(top, CreateRectRgn(0, 0, 50, 50), TRUE);
  // Only the top's shape covered (80, 80); outside it nothing answers.
  EXPECT_EQ(WindowFromPoint(POINT{80, 80}), nullptr);
}

TEST_F(HeadlessTest, DestructionTellsParentsFirstThenFreesChildrenFirst) {
  HWND top = MakeTopLevel(0, 0, 100, 100);
  HWND child = MakeChild(top, 1, 0, 0, 10, 10);
  // Cleared so that only the destruction's messages are compared.
  RecordingWindow::Log().clear();
  DestroyWindow(top);
  std::vector<std::pair<HWND, UINT>> order;
  for (const MSG& m : RecordingWindow::Log())
    if (m.message == WM_DESTROY || m.message == WM_NCDESTROY) order.emplace_back(m.hwnd, m.message);
  const std::vector<std::pair<HWND, UINT>> expected{
      {top, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(HeadlessTest, OwnedWindowsGoWithTheirOwnerAndStayAboveIt) {
  HWND owner = MakeTopLevel(0, 0, 100, 100);
  HWND owned = CreateWindowExA(0, RecordingWindow::ClassName(), "", WS_POPUP | WS_VISIBLE, 10, 10, 20, 20, owner,
                               nullptr, nullptr, nullptr);
  // Raising the owner still leaves the owned window above it.
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(nullptr), owned);
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
}

TEST_F(HeadlessTest, SetWindowPosResizesAndReportsSize) {
  HWND top = MakeTopLevel(0, 0, 100, 100);
  RecordingWindow::Log().clear();
  SetWindowPos(top, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOOWNERZORDER);
  const auto sizes = RecordingWindow::Messages(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  // WM_SIZE packs the new client width and height into lParam's low and high words; a borderless
  // popup's client area equals its 300 x 200 window.
  EXPECT_EQ(LOWORD(sizes.back().lParam), 300);
  EXPECT_EQ(HIWORD(sizes.back().lParam), 200);
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r, (RECT{0, 0, 300, 200}));
  // The width of the 800 x 600 box from UseHeadlessScreen.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
}

TEST_F(HeadlessTest, FocusMovesWithKillAndSetMessages) {
  HWND top = MakeTopLevel(0, 0, 100, 100);
  HWND a = MakeChild(top, 1, 0, 0, 10, 10);
  HWND b = MakeChild(top, 2, 20, 0, 10, 10);
  SetFocus(a);
  // Cleared after the first SetFocus so the log holds only the switch from a to b.
  RecordingWindow::Log().clear();
  // SetFocus returns the window that had focus before.
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(RecordingWindow::Messages(WM_KILLFOCUS).size(), 1u);
  EXPECT_EQ(RecordingWindow::Messages(WM_KILLFOCUS)[0].hwnd, a);
  EXPECT_EQ(RecordingWindow::Messages(WM_SETFOCUS)[0].hwnd, b);
  EXPECT_EQ(GetFocus(), b);
}

TEST_F(HeadlessTest, CaptureSendsPointerMessagesToTheCapturingWindow) {
  HWND top = MakeTopLevel(0, 0, 100, 100);
  HWND a = MakeChild(top, 1, 0, 0, 10, 10);
  SetCapture(a);
  RecordingWindow::Log().clear();
  // (60, 70) is outside a's 10 x 10 rectangle, yet capture sends the move to a; with top and a
  // both at the origin, a's client x equals the screen x, 60.
  InjectPointerMove(60, 70);
  ui_test::Pump();
  const auto moves = RecordingWindow::Messages(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, a);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 60);
  ReleaseCapture();
  // Not cleared since the move, so this finds the message ReleaseCapture caused.
  EXPECT_FALSE(RecordingWindow::Messages(WM_CAPTURECHANGED).empty());
}

TEST_F(HeadlessTest, LeaveTrackingPostsOneMouseLeave) {
  HWND top = MakeTopLevel(0, 0, 100, 100);
  HWND a = MakeChild(top, 1, 0, 0, 20, 20);
  // Starts over a, which covers 0 to 20, so tracking begins while the pointer is inside it.
  InjectPointerMove(5, 5);
  ui_test::Pump();
  TRACKMOUSEEVENT t;
  t.dwFlags = TME_LEAVE;
  t.hwndTrack = a;
  ASSERT_TRUE(_TrackMouseEvent(&t));
  RecordingWindow::Log().clear();
  // (10, 10) stays inside a; (50, 50) leaves it and (60, 60) is outside again, yet only one
  // WM_MOUSELEAVE is expected.
  InjectPointerMove(10, 10);
  InjectPointerMove(50, 50);
  InjectPointerMove(60, 60);
  ui_test::Pump();
  const auto leaves = RecordingWindow::Messages(WM_MOUSELEAVE);
  ASSERT_EQ(leaves.size(), 1u);
  EXPECT_EQ(leaves[0].hwnd, a);
}

TEST_F(HeadlessTest, CaptionPressMovesTheWindowWithThePointer) {
  HWND top = MakeTopLevel(100, 100, 80, 60);
  // The press starts a move, the pointer travels, the release ends it.
  InjectPointerMove(110, 110);
  InjectButton(110, 110, 1, true);
  // The press is dispatched before the caption message is posted, so the window has already seen
  // it.
  ui_test::Pump();  // the press itself goes to the window
  // The posted caption press is queued before the following moves and the release, so one Pump
  // handles them in that order.
  PostMessageA(top, WM_NCLBUTTONDOWN, HTCAPTION, MakePointParam(10, 10));
  InjectPointerMove(130, 125);
  InjectPointerMove(150, 140);
  InjectButton(150, 140, 1, false);
  ui_test::Pump();
  RECT r;
  GetWindowRect(top, &r);
  // The pointer goes from (110, 110) to (150, 140), a shift of (40, 30): the 80 x 60 window moves
  // from (100, 100) to (140, 130) and ends at (220, 190).
  EXPECT_EQ(r, (RECT{140, 130, 220, 190}));
}

TEST_F(HeadlessTest, CaptionPressAfterTheReleaseMovesNothing) {
  HWND top = MakeTopLevel(100, 100, 80, 60);
  // Click releases the button too, so the later caption press finds it up.
  ui_test::Click(110, 110);
  ui_test::Pump();
  SendMessageA(top, WM_NCLBUTTONDOWN, HTCAPTION, MakePointParam(10, 10));
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 100);
}

}  // namespace
