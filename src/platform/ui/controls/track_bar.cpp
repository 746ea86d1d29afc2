// The track bar class: a thumb that slides along a channel between a
// minimum and a maximum (minimum at the left, or at the top of a vertical
// one).
//
// Painting goes through NM_CUSTOMDRAW: CDDS_PREPAINT for the whole control;
// when the owner answers CDRF_NOTIFYITEMDRAW, CDDS_ITEMPREPAINT for the tics
// (when shown), the channel and the thumb, in that order, each drawn by the
// control unless the owner answers CDRF_SKIPDEFAULT; CDDS_ITEMPOSTPAINT and
// CDDS_POSTPAINT when asked for with CDRF_NOTIFYPOSTPAINT. The thumb item is
// CDIS_SELECTED while it is being dragged.
//
// A press on the thumb drags it (TB_THUMBTRACK while moving, TB_THUMBPOSITION
// at the end); a press elsewhere on the channel moves by a page. Every
// release ends with TB_ENDTRACK and then NM_RELEASEDCAPTURE to the parent.

#include "platform/ui/controls/builtin_classes.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/controls/message_table.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/notifications.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/track_bar_control.h"

namespace vexmira::ui {

namespace {

// Keeps a slider's range, position, step sizes and drag state in one TrackData per control, and
// derives every rectangle from it and the client size on demand. ChannelRect comes first, OffsetOf
// maps a position to pixels along it, ThumbRect and TicsRect build on both, and PositionAt maps a
// dragged offset back. Messages reach per-message handlers through kTrackMessages. User moves go
// through MoveTo, and line, page and drag notifications go to the parent only when it reports a
// change. Mouse capture is held from a press until Release sends the closing notifications.
struct TrackData : WindowExtension {
  LONG minimum = 0;
  LONG maximum = 100;
  LONG position = 0;
  // Step of Page Up, Page Down and channel clicks; TBM_SETRANGE resets it to a fifth of the range.
  LONG page = 20;
  LONG line = 1;
  // Spacing of tics under TBS_AUTOTICKS; TBM_SETTICFREQ keeps it at 1 or more.
  LONG ticFrequency = 1;
  int thumbLength = 0;  // across the channel; 0 = from the control's size
  // Set only by a press on the thumb; gives the thumb its pressed look and the CDIS_SELECTED
  // state.
  bool dragging = false;
  bool pressed = false;  // mouse down, capture held
  // Pixels along the channel from the thumb's centre to the press point, so the thumb keeps its
  // place under the pointer while dragged.
  int grabOffset = 0;
  bool focused = false;
};

TrackData& Data(HWND w) { return ControlData<TrackData>(w); }
DWORD Style(HWND w) { return static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE)); }
bool Vertical(HWND w) { return (Style(w) & TBS_VERT) != 0; }

constexpr int kThumbThickness = 11;  // along the channel
constexpr int kChannelInset = 8;

// Example: a horizontal bar with a client height of 30 gets min(20, 26) = 20, and one 6 high gets
// the floor of 4.
int ThumbLength(HWND w, const TrackData& d) {
  if (d.thumbLength > 0) return d.thumbLength;
  RECT r;
  GetClientRect(w, &r);
  const int across = Vertical(w) ? RectWidth(r) : RectHeight(r);
  return std::max(4, std::min(20, across - 4));
}

// A 4-pixel strip inset by kChannelInset from both ends, whose end stays at least one pixel past
// its start. With TBS_BOTH it sits mid-control, otherwise near the top or left edge. Height 30 and
// thumb length 20 give cy = min(15, 12) = 12, a channel from y 10 to 14.
RECT ChannelRect(HWND w, const TrackData& d) {
  RECT r;
  GetClientRect(w, &r);
  const int length = ThumbLength(w, d);
  if (Vertical(w)) {
    const int cx = (Style(w) & TBS_BOTH) ? RectWidth(r) / 2 : std::min<int>(RectWidth(r) / 2, 2 + length / 2);
    return RECT{cx - 2, r.top + kChannelInset, cx + 2, std::max<LONG>(r.top + kChannelInset + 1, r.bottom - kChannelInset)};
  }
  const int cy = (Style(w) & TBS_BOTH) ? RectHeight(r) / 2 : std::min<int>(RectHeight(r) / 2, 2 + length / 2);
  return RECT{r.left + kChannelInset, cy - 2, std::max<LONG>(r.left + kChannelInset + 1, r.right - kChannelInset), cy + 2};
}

// Pixel offset along the channel of a position.
int OffsetOf(HWND w, const TrackData& d, LONG position) {
  const RECT c = ChannelRect(w, d);
  const int span = (Vertical(w) ? RectHeight(c) : RectWidth(c)) - 1;
  const LONG range = d.maximum - d.minimum;
  // An empty or inverted range, or a channel too short, puts every position at the start.
  if (range <= 0 || span <= 0) return 0;
  // Rounded to the nearest pixel, in 64 bits. A channel 84 wide (span 83), range 0..100 and
  // position 50 give (4150 + 50) / 100 = 42.
  return static_cast<int>((static_cast<long long>(position - d.minimum) * span + range / 2) / range);
}

// Inverse of OffsetOf, with the offset clamped first so drags past either end stop at the minimum
// or maximum. With span 83 and range 0..100, offset 83 gives (8300 + 41) / 83 = 100.
LONG PositionAt(HWND w, const TrackData& d, int offset) {
  const RECT c = ChannelRect(w, d);
  const int span = (Vertical(w) ? RectHeight(c) : RectWidth(c)) - 1;
  if (span <= 0) return d.minimum;
  offset = std::clamp(offset, 0, span);
  const LONG range = d.maximum - d.minimum;
  return d.minimum + static_cast<LONG>((static_cast<long long>(offset) * range + span / 2) / span);
}

// Centred on the position's offset and on the channel's midline: kThumbThickness along the
// channel, ThumbLength across it.
RECT ThumbRect(HWND w, const TrackData& d) {
  const RECT c = ChannelRect(w, d);
  const int length = ThumbLength(w, d);
  const int at = OffsetOf(w, d, d.position);
  if (Vertical(w)) {
    const int cy = c.top + at;
    const int cx = (c.left + c.right) / 2;
    return RECT{cx - length / 2, cy - kThumbThickness / 2, cx - length / 2 + length, cy - kThumbThickness / 2 + kThumbThickness};
  }
  const int cx = c.left + at;
  const int cy = (c.top + c.bottom) / 2;
  return RECT{cx - kThumbThickness / 2, cy - length / 2, cx - kThumbThickness / 2 + kThumbThickness, cy - length / 2 + length};
}

// A strip up to 4 pixels deep just past the thumb's far side (below it, or right of it when
// vertical), as long as the channel and cut at the client edge.
RECT TicsRect(HWND w, const TrackData& d) {
  RECT r;
  GetClientRect(w, &r);
  const RECT thumb = ThumbRect(w, d);
  const RECT c = ChannelRect(w, d);
  if (Vertical(w)) return RECT{thumb.right + 1, c.top, std::min<LONG>(r.right, thumb.right + 5), c.bottom};
  return RECT{c.left, thumb.bottom + 1, c.right, std::min<LONG>(r.bottom, thumb.bottom + 5)};
}

bool ShowsTics(HWND w) { return (Style(w) & TBS_NOTICKS) == 0; }

void Scroll(HWND w, WORD code, LONG position) {
  HWND parent = GetParent(w);
  if (parent == nullptr) return;
  // The position rides in the high word as 16 bits, and lParam carries the control's own handle.
  SendMessageA(parent, Vertical(w) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
               reinterpret_cast<LPARAM>(w));
}

bool MoveTo(HWND w, TrackData& d, LONG position) {
  // max(minimum, maximum) collapses an inverted range to the minimum. When the clamped value
  // equals the current one, it returns false without repainting and callers send nothing.
  position = std::clamp(position, d.minimum, std::max(d.minimum, d.maximum));
  if (position == d.position) return false;
  d.position = position;
  Repaint(w);
  return true;
}

// Fills the one NMCUSTOMDRAW that Paint reuses for each stage, whose hdc Paint set once, and
// returns the parent's answer.
LRESULT CustomDraw(HWND w, NMCUSTOMDRAW& cd, DWORD stage, DWORD_PTR item, const RECT& rc, UINT state) {
  cd.hdr.code = NM_CUSTOMDRAW;
  cd.dwDrawStage = stage;
  cd.dwItemSpec = item;
  cd.rc = rc;
  cd.uItemState = state;
  return NotifyParent(w, &cd.hdr);
}

void DrawTics(HWND w, HDC dc, const TrackData& d) {
  const RECT t = TicsRect(w, d);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  const LONG range = d.maximum - d.minimum;
  // Without TBS_AUTOTICKS the step is the whole range, so only the two ends get tics.
  const LONG step = (Style(w) & TBS_AUTOTICKS) ? std::max<LONG>(1, d.ticFrequency) : std::max<LONG>(1, range);
  for (LONG p = d.minimum; p <= d.maximum && range > 0; p += step) {
    const int at = OffsetOf(w, d, p);
    const RECT c = ChannelRect(w, d);
    if (Vertical(w)) {
      MoveToEx(dc, t.left, c.top + at, nullptr);
      LineTo(dc, t.left + 3, c.top + at);
    } else {
      MoveToEx(dc, c.left + at, t.top, nullptr);
      LineTo(dc, c.left + at, t.top + 3);
    }
    // Stops before p could step past the maximum. With 0..10 and step 4, tics fall at 0, 4 and 8,
    // and the loop ends at 8.
    if (p > d.maximum - step) break;
  }
  SelectObject(dc, oldPen);
}

void DrawChannel(HDC dc, RECT c) {
  FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
  DrawEdge(dc, &c, EDGE_SUNKEN, BF_RECT);
}

void DrawThumb(HDC dc, RECT t, bool pressed) {
  FillRect(dc, &t, GetSysColorBrush(pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
  DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
}

void Paint(HWND w, HDC dc) {
  TrackData& d = Data(w);
  RECT client;
  GetClientRect(w, &client);
  NMCUSTOMDRAW cd{};
  cd.hdc = dc;
  const LRESULT wanted = CustomDraw(w, cd, CDDS_PREPAINT, 0, client, d.focused ? CDIS_FOCUS : 0);
  // The parent may destroy the control while handling the notification; if so, nothing more of it
  // is touched.
  if (!IsWindow(w)) return;
  if ((wanted & CDRF_SKIPDEFAULT) == 0) {
    // The background comes from the parent's WM_CTLCOLORSTATIC answer, or the button face colour
    // when it gives none.
    HBRUSH brush = ParentBrush(w, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
    struct Item {
      DWORD_PTR part;  // TBCD_*
      RECT rect;
      UINT state;
    };
    std::vector<Item> items;
    if (ShowsTics(w)) items.push_back(Item{TBCD_TICS, TicsRect(w, d), 0});
    items.push_back(Item{TBCD_CHANNEL, ChannelRect(w, d), 0});
    // TBS_NOTHUMB drops the thumb item, so the thumb is neither drawn nor notified.
    if ((Style(w) & TBS_NOTHUMB) == 0) items.push_back(Item{TBCD_THUMB, ThumbRect(w, d), d.dragging ? CDIS_SELECTED : 0u});
    for (const Item& item : items) {
      LRESULT answer = CDRF_DODEFAULT;
      if (wanted & CDRF_NOTIFYITEMDRAW) {
        answer = CustomDraw(w, cd, CDDS_ITEMPREPAINT, item.part, item.rect, item.state);
        if (!IsWindow(w)) return;
      }
      if ((answer & CDRF_SKIPDEFAULT) == 0) {
        if (item.part == TBCD_TICS) DrawTics(w, dc, d);
        if (item.part == TBCD_CHANNEL) DrawChannel(dc, item.rect);
        if (item.part == TBCD_THUMB) DrawThumb(dc, item.rect, d.dragging);
      }
      if (answer & CDRF_NOTIFYPOSTPAINT) CustomDraw(w, cd, CDDS_ITEMPOSTPAINT, item.part, item.rect, item.state);
    }
  }
  // Sent even when the parent skipped default drawing, as long as it asked for post-paint.
  if (wanted & CDRF_NOTIFYPOSTPAINT) CustomDraw(w, cd, CDDS_POSTPAINT, 0, client, 0);
}

int AlongChannel(HWND w, LPARAM lParam) {
  return Vertical(w) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
}

// Flags are cleared before ReleaseCapture so that a WM_CAPTURECHANGED arriving meanwhile finds
// pressed false. The parent gets TB_THUMBPOSITION (after a drag only), then TB_ENDTRACK, then
// NM_RELEASEDCAPTURE.
void Release(HWND w, TrackData& d) {
  const bool wasDragging = d.dragging;
  d.pressed = false;
  d.dragging = false;
  if (GetCapture() == w) ReleaseCapture();
  if (wasDragging) Scroll(w, TB_THUMBPOSITION, d.position);
  Scroll(w, TB_ENDTRACK, d.position);
  Repaint(w);
  NMHDR released{};
  released.code = NM_RELEASEDCAPTURE;
  NotifyParent(w, &released);
}

// One handler per message the track bar answers itself.

LRESULT OnGetPosition(HWND, TrackData& d, UINT, WPARAM, LPARAM) { return d.position; }

LRESULT OnGetRangeMinimum(HWND, TrackData& d, UINT, WPARAM, LPARAM) { return d.minimum; }

LRESULT OnGetRangeMaximum(HWND, TrackData& d, UINT, WPARAM, LPARAM) { return d.maximum; }

LRESULT OnSetPosition(HWND w, TrackData& d, UINT, WPARAM wParam, LPARAM lParam) {
  // Sets the position without notifying the parent; a nonzero wParam asks for a repaint.
  const LONG position = std::clamp(static_cast<LONG>(lParam), d.minimum, std::max(d.minimum, d.maximum));
  d.position = position;
  if (wParam) Repaint(w);
  return 0;
}

LRESULT OnSetRange(HWND w, TrackData& d, UINT, WPARAM wParam, LPARAM lParam) {
  // Both ends are read as signed 16-bit words: MAKELPARAM(0, 200) gives 0..200 and a page of 40.
  // TBM_SETRANGEMIN and TBM_SETRANGEMAX take full values and leave the page alone.
  d.minimum = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
  d.maximum = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)));
  d.position = std::clamp(d.position, d.minimum, std::max(d.minimum, d.maximum));
  d.page = std::max<LONG>(1, (d.maximum - d.minimum) / 5);
  if (wParam) Repaint(w);
  return 0;
}

LRESULT OnSetRangeMinimum(HWND w, TrackData& d, UINT, WPARAM wParam, LPARAM lParam) {
  d.minimum = static_cast<LONG>(lParam);
  d.position = std::clamp(d.position, d.minimum, std::max(d.minimum, d.maximum));
  if (wParam) Repaint(w);
  return 0;
}

LRESULT OnSetRangeMaximum(HWND w, TrackData& d, UINT, WPARAM wParam, LPARAM lParam) {
  d.maximum = static_cast<LONG>(lParam);
  d.position = std::clamp(d.position, d.minimum, std::max(d.minimum, d.maximum));
  if (wParam) Repaint(w);
  return 0;
}

LRESULT OnSetTicFrequency(HWND w, TrackData& d, UINT, WPARAM wParam, LPARAM) {
  d.ticFrequency = std::max<LONG>(1, static_cast<LONG>(wParam));
  Repaint(w);
  return 0;
}

LRESULT OnSetPageSize(HWND, TrackData& d, UINT, WPARAM, LPARAM lParam) {
  const LONG old = d.page;
  // Taken as given, with no lower bound; the previous size is returned.
  d.page = static_cast<LONG>(lParam);
  return old;
}

LRESULT OnGetPageSize(HWND, TrackData& d, UINT, WPARAM, LPARAM) { return d.page; }

LRESULT OnSetLineSize(HWND, TrackData& d, UINT, WPARAM, LPARAM lParam) {
  const LONG old = d.line;
  d.line = static_cast<LONG>(lParam);
  return old;
}

LRESULT OnGetLineSize(HWND, TrackData& d, UINT, WPARAM, LPARAM) { return d.line; }

LRESULT OnGetThumbRect(HWND w, TrackData& d, UINT, WPARAM, LPARAM lParam) {
  if (lParam != 0) *reinterpret_cast<RECT*>(lParam) = ThumbRect(w, d);
  return 0;
}

LRESULT OnGetChannelRect(HWND w, TrackData& d, UINT, WPARAM, LPARAM lParam) {
  if (lParam != 0) *reinterpret_cast<RECT*>(lParam) = ChannelRect(w, d);
  return 0;
}

LRESULT OnSetThumbLength(HWND w, TrackData& d, UINT, WPARAM wParam, LPARAM) {
  // 0 returns to the size-derived length of ThumbLength.
  d.thumbLength = static_cast<int>(wParam);
  Repaint(w);
  return 0;
}

LRESULT OnGetThumbLength(HWND w, TrackData& d, UINT, WPARAM, LPARAM) { return ThumbLength(w, d); }

// Asks the dialog manager to pass arrow keys on, so they reach OnKeyDown instead of moving focus.
LRESULT OnGetDialogCode(HWND, TrackData&, UINT, WPARAM, LPARAM) { return DLGC_WANTARROWS; }

// WM_LBUTTONDOWN and WM_LBUTTONDBLCLK: a press on the thumb starts dragging
// it; elsewhere on the channel it moves a page towards the press.
LRESULT OnButtonDown(HWND w, TrackData& d, UINT, WPARAM, LPARAM lParam) {
  // Focus and capture are taken for every press, and pressed is set in both branches, so the
  // matching button-up always runs Release.
  SetFocus(w);
  SetCapture(w);
  d.pressed = true;
  const RECT thumb = ThumbRect(w, d);
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (PtInRect(&thumb, p) && (Style(w) & TBS_NOTHUMB) == 0) {
    d.dragging = true;
    const RECT c = ChannelRect(w, d);
    // Example: with the thumb centred at x 50, a press at x 53 gives a grab offset of 3, which
    // later moves subtract.
    d.grabOffset = AlongChannel(w, lParam) - ((Vertical(w) ? c.top : c.left) + OffsetOf(w, d, d.position));
    Repaint(w);
  } else {
    const int at = AlongChannel(w, lParam);
    const int thumbAt = Vertical(w) ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2;
    const bool before = at < thumbAt;
    // One page per press towards the press point; a double-click counts as another press.
    if (MoveTo(w, d, d.position + (before ? -d.page : d.page))) Scroll(w, before ? TB_PAGEUP : TB_PAGEDOWN, d.position);
  }
  return 0;
}

LRESULT OnMouseMove(HWND w, TrackData& d, UINT, WPARAM, LPARAM lParam) {
  // Moves only while dragging with capture still held; plain hovering changes nothing.
  if (d.dragging && GetCapture() == w) {
    const RECT c = ChannelRect(w, d);
    const int offset = AlongChannel(w, lParam) - d.grabOffset - (Vertical(w) ? c.top : c.left);
    if (MoveTo(w, d, PositionAt(w, d, offset))) Scroll(w, TB_THUMBTRACK, d.position);
  }
  return 0;
}

LRESULT OnButtonUp(HWND w, TrackData& d, UINT, WPARAM, LPARAM) {
  if (d.pressed) Release(w, d);
  return 0;
}

LRESULT OnCaptureChanged(HWND w, TrackData& d, UINT, WPARAM, LPARAM lParam) {
  // Capture taken by another window ends the press with no TB_ENDTRACK or NM_RELEASEDCAPTURE.
  if (d.pressed && reinterpret_cast<HWND>(lParam) != w) {
    d.pressed = false;
    d.dragging = false;
    Repaint(w);
  }
  return 0;
}

// The arrows move by a line, Page Up and Page Down by a page, Home and End to
// the ends.
LRESULT OnKeyDown(HWND w, TrackData& d, UINT, WPARAM wParam, LPARAM) {
  LONG target = d.position;
  WORD code = 0;
  switch (wParam) {
    case VK_LEFT:
    case VK_UP:
      // Left and Up both lower the position, whatever the orientation.
      target -= d.line;
      code = TB_LINEUP;
      break;
    case VK_RIGHT:
    case VK_DOWN:
      target += d.line;
      code = TB_LINEDOWN;
      break;
    case VK_PRIOR:
      target -= d.page;
      code = TB_PAGEUP;
      break;
    case VK_NEXT:
      target += d.page;
      code = TB_PAGEDOWN;
      break;
    case VK_HOME:
      target = d.minimum;
      code = TB_TOP;
      break;
    case VK_END:
      target = d.maximum;
      code = TB_BOTTOM;
      break;
    default:
      return 0;
  }
  if (MoveTo(w, d, target)) Scroll(w, code, d.position);
  return 0;
}

LRESULT OnKeyUp(HWND w, TrackData& d, UINT, WPARAM wParam, LPARAM) {
  // Each release of a navigation key sends TB_ENDTRACK, whether or not the position changed.
  if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR ||
      wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
    Scroll(w, TB_ENDTRACK, d.position);
  return 0;
}

// WM_SETFOCUS and WM_KILLFOCUS.
LRESULT OnFocusChange(HWND w, TrackData& d, UINT message, WPARAM, LPARAM) {
  // Kept only for the CDIS_FOCUS state passed with the prepaint notification.
  d.focused = message == WM_SETFOCUS;
  Repaint(w);
  return 0;
}

// WM_ENABLE and WM_SIZE.
LRESULT OnLookChange(HWND w, TrackData&, UINT, WPARAM, LPARAM) {
  Repaint(w);
  return 0;
}

LRESULT OnPaint(HWND w, TrackData&, UINT, WPARAM, LPARAM) { return PaintControl(w, Paint); }

// Lookup table for TrackBarProcedure; a double-click is handled as a press.
constexpr auto kTrackMessages = MessageTable<TrackData>({
    {TBM_GETPOS, OnGetPosition},
    {TBM_GETRANGEMIN, OnGetRangeMinimum},
    {TBM_GETRANGEMAX, OnGetRangeMaximum},
    {TBM_SETPOS, OnSetPosition},
    {TBM_SETRANGE, OnSetRange},
    {TBM_SETRANGEMIN, OnSetRangeMinimum},
    {TBM_SETRANGEMAX, OnSetRangeMaximum},
    {TBM_SETTICFREQ, OnSetTicFrequency},
    {TBM_SETPAGESIZE, OnSetPageSize},
    {TBM_GETPAGESIZE, OnGetPageSize},
    {TBM_SETLINESIZE, OnSetLineSize},
    {TBM_GETLINESIZE, OnGetLineSize},
    {TBM_GETTHUMBRECT, OnGetThumbRect},
    {TBM_GETCHANNELRECT, OnGetChannelRect},
    {TBM_SETTHUMBLENGTH, OnSetThumbLength},
    {TBM_GETTHUMBLENGTH, OnGetThumbLength},
    {WM_GETDLGCODE, OnGetDialogCode},
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_LBUTTONDBLCLK, OnButtonDown},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONUP, OnButtonUp},
    {WM_CAPTURECHANGED, OnCaptureChanged},
    {WM_KEYDOWN, OnKeyDown},
    {WM_KEYUP, OnKeyUp},
    {WM_SETFOCUS, OnFocusChange},
    {WM_KILLFOCUS, OnFocusChange},
    {WM_ENABLE, OnLookChange},
    {WM_SIZE, OnLookChange},
    {WM_PAINT, OnPaint},
});

}  // namespace

LRESULT TrackBarProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  TrackData& d = Data(w);
  // Messages without a handler in the table go to DefWindowProcA.
  if (const auto handler = FindMessageHandler(kTrackMessages, message)) return handler(w, d, message, wParam, lParam);
  return DefWindowProcA(w, message, wParam, lParam);
}

}  // namespace vexmira::ui
