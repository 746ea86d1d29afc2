// The list box class, also used for a combo box's drop-down list.

#include "platform/ui/controls/list_box.h"

#include "platform/ui/controls/builtin_classes.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/controls/message_table.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/paint_functions.h"

namespace vexmira::ui {

// Every helper and handler in this file reaches the list's private ListBoxData through this.
ListBoxData& ListData(HWND list) { return ControlData<ListBoxData>(list); }

// Rows have equal height and are counted from topIndex, so an item above the top row gets a
// negative top. With topIndex 3 and itemHeight 16, item 5 spans 32 to 48 across the full client
// width.
RECT ListItemRect(HWND list, int index) {
  ListBoxData& d = ListData(list);
  RECT client;
  GetClientRect(list, &client);
  const int h = d.model->itemHeight;
  const int top = (index - d.model->topIndex) * h;
  return RECT{0, top, client.right, top + h};
}

// A point outside the client area, or below the last item, gives -1. Otherwise the row is y
// divided by itemHeight, floored at 1 to avoid dividing by zero: y 40 with height 16 and topIndex
// 3 gives item 5.
int ListItemAt(HWND list, POINT p) {
  ListBoxData& d = ListData(list);
  RECT client;
  GetClientRect(list, &client);
  if (p.x < 0 || p.x >= client.right || p.y < 0 || p.y >= client.bottom) return -1;
  const int index = d.model->topIndex + p.y / std::max(1, d.model->itemHeight);
  return index < d.model->Count() ? index : -1;
}

// Moves topIndex only as far as needed and counts at least one visible row. With height 16 and a
// 100-pixel client, 6 rows fit, so index 10 from top 0 sets topIndex to 5. It does not repaint;
// callers do.
void ListEnsureVisible(HWND list, int index) {
  ListBoxData& d = ListData(list);
  if (index < 0) return;
  RECT client;
  GetClientRect(list, &client);
  const int visible = std::max(1, static_cast<int>(client.bottom) / std::max(1, d.model->itemHeight));
  if (index < d.model->topIndex) d.model->topIndex = index;
  if (index >= d.model->topIndex + visible) d.model->topIndex = index - visible + 1;
}

namespace {

// Colour requests go to the combo box for a drop-down list, else to the parent window.
HWND Owner(HWND list) {
  ListBoxData& d = ListData(list);
  return d.combo != nullptr ? d.combo : GetParent(list);
}

void Paint(HWND list, HDC dc) {
  ListBoxData& d = ListData(list);
  RECT client;
  GetClientRect(list, &client);
  // The owner chooses the colours: a drop-down list asks its combo box.
  HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(Owner(list), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(list)));
  if (brush == nullptr) brush = GetSysColorBrush(COLOR_WINDOW);
  // The DC's text colour is read before the loop so that items drawn after a highlighted one
  // return to it.
  const COLORREF text = GetTextColor(dc);
  FillRect(dc, &client, brush);
  HGDIOBJ oldFont = SelectControlFont(dc, d.font);
  SetBkMode(dc, TRANSPARENT);
  // In a drop-down list the item under the pointer is drawn as current instead of the stored
  // selection, matching what LB_GETCURSEL reports.
  const int current = d.combo != nullptr && d.hot >= 0 ? d.hot : d.model->selection;
  for (int i = d.model->topIndex; i < d.model->Count(); ++i) {
    RECT r = ListItemRect(list, i);
    if (r.top >= client.bottom) break;
    if (i == current) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, text);
    }
    // Text starts two pixels in from the row's left edge, and DT_NOPREFIX keeps an ampersand in
    // item text from turning into an underline.
    r.left += 2;
    DrawTextA(dc, d.model->items[static_cast<size_t>(i)].text.c_str(), -1, &r,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
}

// Selecting the item already selected returns early, with no repaint and no LBN_SELCHANGE. The
// notification goes out only when the caller asks for it and the list has LBS_NOTIFY: selections
// made on request pass false, while mouse and key selections pass true.
void Select(HWND list, int index, bool notify) {
  ListBoxData& d = ListData(list);
  if (d.model->selection == index) return;
  d.model->selection = index;
  ListEnsureVisible(list, index);
  Repaint(list);
  if (notify && (GetWindowLongPtrA(list, GWL_STYLE) & LBS_NOTIFY)) NotifyParent(list, LBN_SELCHANGE);
}

// Moving over an item makes it hot, and moving off the items keeps the last hot one. Releasing
// over an item picks it for the combo box. A press outside the client area dismisses the list,
// while a press inside, even below the last item, only sets pressedInside.
LRESULT ComboListMouse(HWND list, ListBoxData& d, UINT message, LPARAM lParam) {
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const int index = ListItemAt(list, p);
  switch (message) {
    case WM_MOUSEMOVE:
      if (index >= 0 && index != d.hot) {
        d.hot = index;
        Repaint(list);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (index < 0) {
        // A press outside the list closes it; a press on the combo box's own
        // face also toggles it closed there.
        RECT client;
        GetClientRect(list, &client);
        if (!PtInRect(&client, p)) {
          ComboListDismissed(d.combo);
          return 0;
        }
      }
      d.pressedInside = true;
      return 0;
    case WM_LBUTTONUP:
      if (index >= 0) {
        ComboListPicked(d.combo, index);
      }
      d.pressedInside = false;
      return 0;
    default:
      return 0;
  }
}

// One handler per message the list box answers itself.

LRESULT OnCreate(HWND list, ListBoxData& d, UINT, WPARAM, LPARAM) {
  // LBS_SORT is read once at creation, so a later style change does not re-sort. The row height is
  // the font's text height plus two pixels.
  ListModel& m = *d.model;
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(list, GWL_STYLE));
  m.sorted = (style & LBS_SORT) != 0;
  m.itemHeight = TextHeight(d.font) + 2;
  return 0;
}

// A null string adds an empty item. The returned index is where the item landed, which in a sorted
// list is its sorted place.
LRESULT OnAddString(HWND list, ListBoxData& d, UINT, WPARAM, LPARAM lParam) {
  const int index = d.model->Add(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
  Repaint(list);
  return index;
}

// A wParam of -1 appends. An index past the end makes Insert return -1, which is reported as
// LB_ERR without a repaint.
LRESULT OnInsertString(HWND list, ListBoxData& d, UINT, WPARAM wParam, LPARAM lParam) {
  const int index = d.model->Insert(static_cast<int>(wParam), lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
  if (index >= 0) Repaint(list);
  return index < 0 ? LB_ERR : index;
}

LRESULT OnDeleteString(HWND list, ListBoxData& d, UINT, WPARAM wParam, LPARAM) {
  const int left = d.model->Remove(static_cast<long long>(static_cast<int>(wParam)));
  Repaint(list);
  return left < 0 ? LB_ERR : left;
}

LRESULT OnResetContent(HWND list, ListBoxData& d, UINT, WPARAM, LPARAM) {
  d.model->Clear();
  Repaint(list);
  return 0;
}

LRESULT OnGetCount(HWND, ListBoxData& d, UINT, WPARAM, LPARAM) { return d.model->Count(); }

// The index is checked before anything is copied, so an unknown item returns LB_ERR without
// touching the caller's buffer.
LRESULT OnGetText(HWND, ListBoxData& d, UINT, WPARAM wParam, LPARAM lParam) {
  ListModel& m = *d.model;
  const int index = static_cast<int>(wParam);
  if (!m.Valid(static_cast<WPARAM>(index))) return LB_ERR;
  return CopyOut(m.items[static_cast<size_t>(index)].text, reinterpret_cast<char*>(lParam), SIZE_MAX);
}

LRESULT OnGetTextLength(HWND, ListBoxData& d, UINT, WPARAM wParam, LPARAM) {
  ListModel& m = *d.model;
  const int index = static_cast<int>(wParam);
  if (!m.Valid(static_cast<WPARAM>(index))) return LB_ERR;
  return static_cast<LRESULT>(m.items[static_cast<size_t>(index)].text.size());
}

LRESULT OnGetItemData(HWND, ListBoxData& d, UINT, WPARAM wParam, LPARAM) {
  ListModel& m = *d.model;
  const int index = static_cast<int>(wParam);
  if (!m.Valid(static_cast<WPARAM>(index))) return LB_ERR;
  return m.items[static_cast<size_t>(index)].data;
}

LRESULT OnSetItemData(HWND, ListBoxData& d, UINT, WPARAM wParam, LPARAM lParam) {
  ListModel& m = *d.model;
  const int index = static_cast<int>(wParam);
  if (!m.Valid(static_cast<WPARAM>(index))) return LB_ERR;
  m.items[static_cast<size_t>(index)].data = lParam;
  return 0;
}

// A drop-down list's current item is the one under the pointer.
LRESULT OnGetCurSel(HWND, ListBoxData& d, UINT, WPARAM, LPARAM) {
  return d.combo != nullptr && d.hot >= 0 ? d.hot : d.model->selection;
}

// An index below -1 or past the end clears the selection and returns LB_ERR. -1 itself also clears
// it, or the hot item in a drop-down list, and reports LB_ERR. A drop-down list changes only its
// hot item, not the model's selection.
LRESULT OnSetCurSel(HWND list, ListBoxData& d, UINT, WPARAM wParam, LPARAM) {
  const int index = static_cast<int>(wParam);
  if (index < -1 || index >= d.model->Count()) {
    Select(list, -1, false);
    return LB_ERR;
  }
  if (d.combo != nullptr) {
    d.hot = index;
    Repaint(list);
  } else {
    Select(list, index, false);
  }
  return index < 0 ? LB_ERR : index;
}

// LB_FINDSTRING and LB_FINDSTRINGEXACT.
LRESULT OnFindString(HWND, ListBoxData& d, UINT message, WPARAM wParam, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  // wParam is the item to search after, or -1 to search from the top; a null string is searched as
  // empty.
  const int found = d.model->Find(static_cast<int>(wParam), text != nullptr ? text : "", message == LB_FINDSTRINGEXACT);
  return found < 0 ? LB_ERR : found;
}

// Matches by prefix, like LB_FINDSTRING, then selects without notifying the parent. No match
// leaves the selection unchanged.
LRESULT OnSelectString(HWND list, ListBoxData& d, UINT, WPARAM wParam, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  const int found = d.model->Find(static_cast<int>(wParam), text != nullptr ? text : "", false);
  if (found < 0) return LB_ERR;
  Select(list, found, false);
  return found;
}

// An item scrolled above the top row still gets a rectangle, with negative coordinates.
LRESULT OnGetItemRect(HWND list, ListBoxData& d, UINT, WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  if (r == nullptr || !d.model->Valid(static_cast<int>(wParam))) return LB_ERR;
  *r = ListItemRect(list, static_cast<int>(wParam));
  return 0;
}

LRESULT OnGetItemHeight(HWND, ListBoxData& d, UINT, WPARAM, LPARAM) { return d.model->itemHeight; }

LRESULT OnSetItemHeight(HWND list, ListBoxData& d, UINT, WPARAM, LPARAM lParam) {
  // Only the low word of lParam is used, and the height is kept at least 1. A later WM_SETFONT
  // replaces it with the font's height.
  d.model->itemHeight = std::max(1, static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lParam))));
  Repaint(list);
  return 0;
}

LRESULT OnGetTopIndex(HWND, ListBoxData& d, UINT, WPARAM, LPARAM) { return d.model->topIndex; }

LRESULT OnSetTopIndex(HWND list, ListBoxData& d, UINT, WPARAM wParam, LPARAM) {
  ListModel& m = *d.model;
  if (!m.Valid(static_cast<int>(wParam))) return LB_ERR;
  m.topIndex = static_cast<int>(wParam);
  Repaint(list);
  return 0;
}

// The item at a point, or the count with the high word set when none is there.
LRESULT OnItemFromPoint(HWND list, ListBoxData& d, UINT, WPARAM, LPARAM lParam) {
  ListModel& m = *d.model;
  const int index = ListItemAt(list, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  // With 7 items and no item under the point, the answer is 0x00010007: the count goes into the
  // low 16 bits.
  return index < 0 ? MAKELONG(static_cast<WORD>(m.Count()), 1) : index;
}

LRESULT OnSetFont(HWND list, ListBoxData& d, UINT, WPARAM wParam, LPARAM lParam) {
  d.font = reinterpret_cast<HFONT>(wParam);
  // The row height follows the new font, replacing any height set by LB_SETITEMHEIGHT. lParam
  // decides whether to repaint now.
  d.model->itemHeight = TextHeight(d.font) + 2;
  if (lParam) Repaint(list);
  return 0;
}

LRESULT OnGetFont(HWND, ListBoxData& d, UINT, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(d.font); }

// Asks the dialog to pass arrow keys and characters to the list instead of using them for its own
// navigation.
LRESULT OnGetDialogCode(HWND, ListBoxData&, UINT, WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

// WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK and WM_LBUTTONUP: a
// drop-down list tracks the pointer for its combo box; a list box selects
// the pressed item.
LRESULT OnMouse(HWND list, ListBoxData& d, UINT message, WPARAM, LPARAM lParam) {
  // A drop-down list hands every mouse message to ComboListMouse, so it never takes focus or sends
  // LBN_ notifications.
  if (d.combo != nullptr) return ComboListMouse(list, d, message, lParam);
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    SetFocus(list);
    const int index = ListItemAt(list, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (index >= 0) Select(list, index, true);
    // The double-click notification goes out even when the click lands below the last item.
    if (message == WM_LBUTTONDBLCLK && (GetWindowLongPtrA(list, GWL_STYLE) & LBS_NOTIFY))
      NotifyParent(list, LBN_DBLCLK);
  }
  return 0;
}

LRESULT OnMouseWheel(HWND list, ListBoxData& d, UINT, WPARAM wParam, LPARAM) {
  ListModel& m = *d.model;
  // Each wheel message scrolls three rows whatever its size, and a positive delta moves up.
  // topIndex is clamped to the last item, so 10 items at top 8 scrolled down end at top 9.
  const int delta = static_cast<short>(HIWORD(wParam)) > 0 ? -3 : 3;
  m.topIndex = std::clamp(m.topIndex + delta, 0, std::max(0, m.Count() - 1));
  Repaint(list);
  return 0;
}

// The keys move the selection; a drop-down list's keys go to its combo box.
LRESULT OnKeyDown(HWND list, ListBoxData& d, UINT, WPARAM wParam, LPARAM) {
  ListModel& m = *d.model;
  if (d.combo != nullptr || m.Count() == 0) return 0;
  // With no selection, both down and up land on item 0. Keys other than the four handled here
  // leave the index as it was and select nothing.
  int index = m.selection;
  if (wParam == VK_DOWN) index = std::min(m.Count() - 1, index + 1);
  if (wParam == VK_UP) index = std::max(0, index - 1);
  if (wParam == VK_HOME) index = 0;
  if (wParam == VK_END) index = m.Count() - 1;
  if (index != m.selection && index >= 0) Select(list, index, true);
  return 0;
}

// WM_SETFOCUS and WM_KILLFOCUS.
LRESULT OnFocusChange(HWND list, ListBoxData& d, UINT message, WPARAM, LPARAM) {
  // Repaints on both focus changes. Only a plain list box with LBS_NOTIFY tells its parent.
  Repaint(list);
  if (d.combo == nullptr && (GetWindowLongPtrA(list, GWL_STYLE) & LBS_NOTIFY))
    NotifyParent(list, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
  return 0;
}

// A drop-down list that loses the mouse closes.
LRESULT OnCaptureChanged(HWND list, ListBoxData& d, UINT, WPARAM, LPARAM lParam) {
  // lParam is the window taking capture. The list closes only when another window takes it while
  // the list is still shown, so a capture change after hiding does nothing.
  if (d.combo != nullptr && reinterpret_cast<HWND>(lParam) != list && IsWindowVisible(list))
    ComboListDismissed(d.combo);
  return 0;
}

// Returning 1 reports the background as erased, because Paint fills the whole client area itself.
LRESULT OnEraseBackground(HWND, ListBoxData&, UINT, WPARAM, LPARAM) { return 1; }

LRESULT OnPaint(HWND list, ListBoxData&, UINT, WPARAM, LPARAM) { return PaintControl(list, Paint); }

// Sorted by message at compile time. The two find messages share one handler, and naming any
// message twice would not compile.
constexpr auto kListMessages = MessageTable<ListBoxData>({
    {WM_CREATE, OnCreate},
    {LB_ADDSTRING, OnAddString},
    {LB_INSERTSTRING, OnInsertString},
    {LB_DELETESTRING, OnDeleteString},
    {LB_RESETCONTENT, OnResetContent},
    {LB_GETCOUNT, OnGetCount},
    {LB_GETTEXT, OnGetText},
    {LB_GETTEXTLEN, OnGetTextLength},
    {LB_GETITEMDATA, OnGetItemData},
    {LB_SETITEMDATA, OnSetItemData},
    {LB_GETCURSEL, OnGetCurSel},
    {LB_SETCURSEL, OnSetCurSel},
    {LB_FINDSTRING, OnFindString},
    {LB_FINDSTRINGEXACT, OnFindString},
    {LB_SELECTSTRING, OnSelectString},
    {LB_GETITEMRECT, OnGetItemRect},
    {LB_GETITEMHEIGHT, OnGetItemHeight},
    {LB_SETITEMHEIGHT, OnSetItemHeight},
    {LB_GETTOPINDEX, OnGetTopIndex},
    {LB_SETTOPINDEX, OnSetTopIndex},
    {LB_ITEMFROMPOINT, OnItemFromPoint},
    {WM_SETFONT, OnSetFont},
    {WM_GETFONT, OnGetFont},
    {WM_GETDLGCODE, OnGetDialogCode},
    {WM_MOUSEMOVE, OnMouse},
    {WM_LBUTTONDOWN, OnMouse},
    {WM_LBUTTONDBLCLK, OnMouse},
    {WM_LBUTTONUP, OnMouse},
    {WM_MOUSEWHEEL, OnMouseWheel},
    {WM_KEYDOWN, OnKeyDown},
    {WM_SETFOCUS, OnFocusChange},
    {WM_KILLFOCUS, OnFocusChange},
    {WM_CAPTURECHANGED, OnCaptureChanged},
    {WM_ERASEBKGND, OnEraseBackground},
    {WM_PAINT, OnPaint},
});

}  // namespace

LRESULT ListBoxProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  ListBoxData& d = ListData(list);
  if (const auto handler = FindMessageHandler(kListMessages, message))
    return handler(list, d, message, wParam, lParam);
  return DefWindowProcA(list, message, wParam, lParam);
}

}  // namespace vexmira::ui
