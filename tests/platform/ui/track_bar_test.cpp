// Track bars: range and position, the thumb rectangle, dragging, the
// custom-draw stages and NM_RELEASEDCAPTURE on release only.

#include <algorithm>

#include "platform/ui/notifications.h"
#include "platform/ui/track_bar_control.h"
#include "ui_test_support.h"

namespace {

using ui_test::HeadlessTest;
using ui_test::RecordingWindow;

// Tests the track bar through its messages, through mouse and keyboard input, and through the
// notifications it sends its parent. Make creates a 300 x 300 top-level window and a track bar
// child with id 1017 at (10, 10). It hooks the parent to record every WM_NOTIFY code, and each
// NM_CUSTOMDRAW's stage, item and state as a Stage comparable with ==. The hook answers the
// prepaint with answerPrepaint, lets the tics draw by default and skips default drawing of the
// other items. Released counts NM_RELEASEDCAPTURE among the recorded codes.
struct Stage {
  DWORD stage;
  DWORD_PTR item;
  UINT state;
  friend bool operator==(const Stage&, const Stage&) = default;
};

class TrackBarTest : public HeadlessTest {
 protected:
  HWND Make(DWORD style, int w, int h) {
    top = MakeTopLevel(0, 0, 300, 300);
    // The hook is installed before the track bar exists, so notifications from its creation and
    // first paint are caught too.
    RecordingWindow::OnMessage() = [this](HWND, UINT m, WPARAM, LPARAM lp, LRESULT& result) {
      if (m != WM_NOTIFY) return false;
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      codes.push_back(header->code);
      if (header->code == NM_CUSTOMDRAW) {
        const auto* cd = reinterpret_cast<const NMCUSTOMDRAW*>(lp);
        stages.push_back(Stage{cd->dwDrawStage, cd->dwItemSpec, cd->uItemState});
        result = cd->dwDrawStage == CDDS_PREPAINT ? answerPrepaint
                 : cd->dwItemSpec == TBCD_TICS    ? CDRF_DODEFAULT
                                                  : CDRF_SKIPDEFAULT;
        return true;
      }
      return false;
    };
    return CreateWindowExA(0, TRACKBAR_CLASS, "", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, top,
                           reinterpret_cast<HMENU>(1017), nullptr, nullptr);
  }
  int Released() const { return static_cast<int>(std::count(codes.begin(), codes.end(), NM_RELEASEDCAPTURE)); }

  HWND top = nullptr;
  // CDRF_NOTIFYITEMDRAW asks for a stage for each item; a test may change it before calling Make.
  LRESULT answerPrepaint = CDRF_NOTIFYITEMDRAW;
  std::vector<UINT> codes;
  std::vector<Stage> stages;
};

TEST_F(TrackBarTest, RangeAndPositionAreKeptInsideEachOther) {
  HWND t = Make(TBS_HORZ | TBS_NOTICKS, 150, 30);
  // -100 is packed into the low word as a WORD, and the control reads it back as the signed
  // minimum.
  SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(-100), 100));
  EXPECT_EQ(SendMessageA(t, TBM_GETRANGEMIN, 0, 0), -100);
  EXPECT_EQ(SendMessageA(t, TBM_GETRANGEMAX, 0, 0), 100);
  SendMessageA(t, TBM_SETPOS, TRUE, 250);
  // 250 is clamped to the maximum of 100.
  EXPECT_EQ(SendMessageA(t, TBM_GETPOS, 0, 0), 100);
  SendMessageA(t, TBM_SETPOS, TRUE, 0);
  SendMessageA(t, TBM_SETRANGEMIN, TRUE, 10);
  // Raising the minimum to 10 pulls the position from 0 up to 10.
  EXPECT_EQ(SendMessageA(t, TBM_GETPOS, 0, 0), 10);
}

TEST_F(TrackBarTest, ThumbFollowsThePosition) {
  HWND t = Make(TBS_VERT | TBS_NOTICKS, 20, 120);
  SendMessageA(t, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
  RECT atMin;
  RECT atMax;
  SendMessageA(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&atMin));
  SendMessageA(t, TBM_SETPOS, TRUE, 100);
  SendMessageA(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&atMax));
  // On a vertical bar the minimum sits at the top, so the thumb moves down as the position grows.
  EXPECT_LT(atMin.top, atMax.top);  // the minimum is at the top of a vertical bar
  EXPECT_EQ(atMin.left, atMax.left);
  RECT channel;
  SendMessageA(t, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  EXPECT_GT(RectHeight(channel), RectWidth(channel));
}

TEST_F(TrackBarTest, CustomDrawVisitsTicsChannelThumbInOrder) {
  HWND t = Make(TBS_HORZ | TBS_AUTOTICKS, 150, 30);
  vexmira::ui::FlushPainting();
  // After the prepaint the items come as tics, channel, thumb, all with state 0 while nothing is
  // being dragged.
  const std::vector<Stage> expected{{CDDS_PREPAINT, 0, 0},
                                    {CDDS_ITEMPREPAINT, TBCD_TICS, 0},
                                    {CDDS_ITEMPREPAINT, TBCD_CHANNEL, 0},
                                    {CDDS_ITEMPREPAINT, TBCD_THUMB, 0}};
  EXPECT_EQ(stages, expected);
  (void)t;
}

TEST_F(TrackBarTest, WithoutItemNotificationsOnlyThePrepaintIsAsked) {
  // Answering the prepaint with CDRF_DODEFAULT asks for no item stages.
  answerPrepaint = CDRF_DODEFAULT;
  Make(TBS_HORZ | TBS_NOTICKS, 150, 30);
  vexmira::ui::FlushPainting();
  ASSERT_EQ(stages.size(), 1u);
  EXPECT_EQ(stages[0].stage, CDDS_PREPAINT);
}

TEST_F(TrackBarTest, DraggingTheThumbMarksItSelectedAndReleasesOnlyAtTheEnd) {
  HWND t = Make(TBS_HORZ | TBS_NOTICKS, 150, 30);
  SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  RECT thumb;
  SendMessageA(t, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  // The thumb's centre in client coordinates, turned into screen coordinates for Press.
  POINT at{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
  ClientToScreen(t, &at);
  ui_test::Press(at.x, at.y);
  ui_test::Pump();
  vexmira::ui::InjectPointerMove(at.x + 60, at.y);
  ui_test::Pump();
  // Only the repaint made during the drag is inspected.
  stages.clear();
  InvalidateRect(t, nullptr, TRUE);
  vexmira::ui::FlushPainting();
  EXPECT_EQ(Released(), 0);  // nothing on the press or while dragging
  const auto thumbStage = std::find_if(stages.begin(), stages.end(), [](const Stage& s) { return s.item == TBCD_THUMB; });
  ASSERT_NE(thumbStage, stages.end());
  EXPECT_EQ(thumbStage->state & CDIS_SELECTED, CDIS_SELECTED);
  // Range 0 to 100 on a bar at most 150 pixels wide, so a 60-pixel drag moves at least 100 * 60 /
  // 150 = 40.
  EXPECT_GT(SendMessageA(t, TBM_GETPOS, 0, 0), 30);
  ui_test::Release(at.x + 60, at.y);
  ui_test::Pump();
  EXPECT_EQ(Released(), 1);
  // Capture is given up on button up, together with the one NM_RELEASEDCAPTURE.
  EXPECT_EQ(GetCapture(), nullptr);
  int thumbTracks = 0;
  int ends = 0;
  // Dragging sends WM_HSCROLL to the parent: TB_THUMBTRACK while the thumb moves and a single
  // TB_ENDTRACK at the end.
  for (const MSG& m : RecordingWindow::Messages(WM_HSCROLL)) {
    if (LOWORD(m.wParam) == TB_THUMBTRACK) ++thumbTracks;
    if (LOWORD(m.wParam) == TB_ENDTRACK) ++ends;
  }
  EXPECT_GT(thumbTracks, 0);
  EXPECT_EQ(ends, 1);
}

TEST_F(TrackBarTest, SettingThePositionInCodeNeverReportsARelease) {
  HWND t = Make(TBS_HORZ | TBS_NOTICKS, 150, 30);
  SendMessageA(t, TBM_SETPOS, TRUE, 40);
  SetFocus(t);
  ui_test::Key(VK_RIGHT);
  ui_test::Pump();
  // The right arrow moves the position by one step, from 40 to 41; keyboard changes report no
  // release.
  EXPECT_EQ(SendMessageA(t, TBM_GETPOS, 0, 0), 41);
  EXPECT_EQ(Released(), 0);
}

TEST_F(TrackBarTest, ClickOnTheChannelPagesAndReleasesOnButtonUp) {
  HWND t = Make(TBS_HORZ | TBS_NOTICKS, 150, 30);
  SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  // (140, 15) lies to the right of the thumb at position 0, so the press pages forward by one
  // step, from 0 to 20.
  POINT at{140, 15};
  ClientToScreen(t, &at);
  ui_test::Press(at.x, at.y);
  ui_test::Pump();
  EXPECT_EQ(SendMessageA(t, TBM_GETPOS, 0, 0), 20);
  // The release notification waits for the button to come up.
  EXPECT_EQ(Released(), 0);
  ui_test::Release(at.x, at.y);
  ui_test::Pump();
  EXPECT_EQ(Released(), 1);
}

}  // namespace
