// The combo box class as a drop-down list: a face that shows the selected
// item and a list window that drops below it.
//
// The window text is the selected item's text. CBN_SELCHANGE reaches the
// parent only when the user changes the selection (a pick in the list, the
// arrow keys, typing a letter), never for CB_SETCURSEL and the like.

#include "platform/ui/controls/builtin_classes.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/message_table.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/paint_functions.h"

namespace vexmira::ui {

namespace {

// Per-window combo state. OnCreate hands the same model pointer to the list window's ListBoxData,
// so the face and the list share one set of items, one selection and one item height. `list` lives
// from OnCreate to OnDestroy, and Drop does nothing while it is null. `droppedHeight` is the
// height asked for at creation, which covers the face and the open list together.
struct ComboData : WindowExtension {
  std::shared_ptr<ListModel> model = std::make_shared<ListModel>();
  HWND list = nullptr;
  bool dropped = false;
  bool focused = false;
  HFONT font = nullptr;
  int droppedHeight = 100;
};

// Creates the ComboData on the first call for a window, so every handler may call this without any
// set-up.
ComboData& Data(HWND combo) { return ControlData<ComboData>(combo); }

// Makes the window text mirror the selected item. An empty string stands for selection -1, and
// also for a selection that has fallen out of range after items were removed. Every handler that
// changes the model calls this afterwards.
void SyncText(HWND combo) {
  ComboData& d = Data(combo);
  Window* w = Any(combo);
  const int sel = d.model->selection;
  w->text = sel >= 0 && sel < d.model->Count() ? d.model->items[static_cast<size_t>(sel)].text : std::string();
  Repaint(combo);
}

// Item height plus 3 px above and 3 px below for the sunken edge and margin, the same insets
// PaintFace and GetComboBoxInfo use for the text. For example, item height 15 gives a 21 px face.
int FaceHeight(const ComboData& d) { return d.model->itemHeight + 6; }

// The arrow button is as wide as a vertical scroll bar, set inside the 2 px border at the right.
// For example, a client width of 100 with SM_CXVSCROLL 17 gives left 81 and right 98. The max
// keeps the left edge inside a combo narrower than the button.
RECT ButtonRect(HWND combo) {
  RECT r;
  GetClientRect(combo, &r);
  return RECT{std::max<LONG>(r.left, r.right - 2 - GetSystemMetrics(SM_CXVSCROLL)), r.top + 2, r.right - 2, r.bottom - 2};
}

// Any index outside -1..Count()-1 becomes -1, so with 3 items, index 5 clears the selection. The
// text is synced and repainted every time, but CBN_SELCHANGE goes out only when the value really
// changes and the user caused it.
void SetSelection(HWND combo, int index, bool byUser) {
  ComboData& d = Data(combo);
  if (index < -1 || index >= d.model->Count()) index = -1;
  const bool changed = index != d.model->selection;
  d.model->selection = index;
  SyncText(combo);
  if (byUser && changed) NotifyParent(combo, CBN_SELCHANGE);
}

void Drop(HWND combo) {
  ComboData& d = Data(combo);
  // A second drop while open, or a drop after the list was destroyed or never made, does nothing.
  if (d.dropped || d.list == nullptr) return;
  NotifyParent(combo, CBN_DROPDOWN);
  // The parent's CBN_DROPDOWN handler may destroy the combo, so nothing after the notification may
  // run on a dead window.
  if (!IsWindow(combo)) return;
  RECT face;
  GetWindowRect(combo, &face);
  // An empty list still opens one row tall.
  const int items = std::max(1, d.model->Count());
  // Rows plus 2 px of border make the wanted height. Room is the creation height minus the face,
  // but at least one row. For example, 10 items of 15 px want 152; droppedHeight 100 with a 21 px
  // face leaves 79, so the list is 79 px tall and scrolls.
  const int wanted = items * d.model->itemHeight + 2;
  const int room = std::max(d.model->itemHeight + 2, d.droppedHeight - RectHeight(face));
  const int height = std::min(wanted, room);
  int top = face.bottom;
  // The list opens above the face only when it would run past the bottom of the screen and also
  // fits above.
  if (top + height > GetSystemMetrics(SM_CYSCREEN) && face.top - height >= 0) top = face.top - height;
  ListBoxData& list = ListData(d.list);
  // The hot row starts on the current selection, so the arrow keys move on from it. topIndex is
  // reset here and then moved by ListEnsureVisible so the selected row shows.
  list.hot = d.model->selection;
  list.pressedInside = false;
  d.model->topIndex = 0;
  // SWP_NOACTIVATE leaves the focus on the combo, so key presses keep arriving at KeyDown while
  // the list is open.
  SetWindowPos(d.list, HWND_TOPMOST, face.left, top, RectWidth(face), height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ListEnsureVisible(d.list, d.model->selection);
  d.dropped = true;
  // The list takes the mouse capture while open. CloseUp releases it only if the list still holds
  // it.
  SetCapture(d.list);
  Repaint(combo);
}

void CloseUp(HWND combo, int picked) {
  ComboData& d = Data(combo);
  // `dropped` is cleared before any notification, so if a parent handler or a later focus loss
  // closes the list again, that call returns here and sends nothing twice.
  if (!d.dropped) return;
  d.dropped = false;
  if (GetCapture() == d.list) ReleaseCapture();
  ShowWindow(d.list, SW_HIDE);
  Repaint(combo);
  // A pick sends CBN_SELCHANGE (only if the selection changed), then CBN_SELENDOK, then
  // CBN_CLOSEUP. A cancel sends CBN_SELENDCANCEL, then CBN_CLOSEUP. The IsWindow checks stop the
  // sequence if a parent handler destroyed the combo.
  if (picked >= 0) {
    SetSelection(combo, picked, true);
    if (IsWindow(combo)) NotifyParent(combo, CBN_SELENDOK);
  } else {
    NotifyParent(combo, CBN_SELENDCANCEL);
  }
  if (IsWindow(combo)) NotifyParent(combo, CBN_CLOSEUP);
}

// Draws the face in layers: the parent's background, a sunken frame, the button with its down
// arrow, then the selected item's text.
void PaintFace(HWND combo, HDC dc) {
  ComboData& d = Data(combo);
  RECT r;
  GetClientRect(combo, &r);
  // The text colour is read after ParentBrush because the parent's WM_CTLCOLORLISTBOX handler may
  // set it on the context.
  HBRUSH brush = ParentBrush(combo, dc, WM_CTLCOLORLISTBOX);
  const COLORREF textColour = GetTextColor(dc);
  FillRect(dc, &r, brush != nullptr ? brush : GetSysColorBrush(COLOR_WINDOW));
  RECT edge = r;
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  RECT button = ButtonRect(combo);
  RECT b = button;
  FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &b, d.dropped ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // While the list is open, the arrow shifts 1 px right and down so the sunken button looks
  // pressed. The triangle is 8 px wide and 4 px tall.
  const int cx = (button.left + button.right) / 2 + (d.dropped ? 1 : 0);
  const int cy = (button.top + button.bottom) / 2 + (d.dropped ? 1 : 0);
  const POINT arrow[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // When the combo is disabled, the arrow is filled with the grey-text brush instead of black, and
  // the outline stays black.
  if (!IsWindowEnabled(combo)) SelectObject(dc, GetSysColorBrush(COLOR_GRAYTEXT));
  Polygon(dc, arrow, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  // The text area is inset 3 px and stops 1 px short of the button. GetComboBoxInfo reports this
  // same rectangle as rcItem.
  RECT text{r.left + 3, r.top + 3, button.left - 1, r.bottom - 3};
  HGDIOBJ oldFont = SelectControlFont(dc, d.font);
  SetBkMode(dc, TRANSPARENT);
  // The highlight shows only while the combo has focus and the list is closed. While open, the
  // list's hot row carries the highlight.
  const bool highlight = d.focused && !d.dropped;
  if (highlight) {
    FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, IsWindowEnabled(combo) ? textColour : GetSysColor(COLOR_GRAYTEXT));
  }
  RECT inner = text;
  inner.left += 1;
  DrawTextA(dc, Any(combo)->text.c_str(), -1, &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (highlight) DrawFocusRect(dc, &text);
  SelectObject(dc, oldFont);
}

// Moves only the list's hot row and does not touch the selection, which CloseUp commits later. The
// clamp keeps Up on row 0 at row 0 (hot - 1 = -1 becomes 0).
void MoveHot(HWND combo, int to) {
  ComboData& d = Data(combo);
  if (d.model->Count() == 0) return;
  to = std::clamp(to, 0, d.model->Count() - 1);
  ListBoxData& list = ListData(d.list);
  list.hot = to;
  ListEnsureVisible(d.list, to);
  Repaint(d.list);
}

LRESULT KeyDown(HWND combo, WPARAM key) {
  ComboData& d = Data(combo);
  const int count = d.model->Count();
  // While the list is open, keys steer the hot row. Enter or F4 commits it, and if hot is still -1
  // (nothing was selected at drop and no key moved it), that counts as a cancel. Escape cancels.
  if (d.dropped) {
    const int hot = ListData(d.list).hot;
    switch (key) {
      case VK_UP:
        MoveHot(combo, hot - 1);
        break;
      case VK_DOWN:
        MoveHot(combo, hot + 1);
        break;
      case VK_HOME:
        MoveHot(combo, 0);
        break;
      case VK_END:
        MoveHot(combo, count - 1);
        break;
      case VK_RETURN:
      case VK_F4:
        CloseUp(combo, hot);
        break;
      case VK_ESCAPE:
        CloseUp(combo, -1);
        break;
      default:
        break;
    }
    return 0;
  }
  // With no items the closed combo ignores every key, including F4, so the list of an empty combo
  // can be opened only with the mouse or the messages.
  if (count == 0) return 0;
  const int sel = d.model->selection;
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      // With no selection (-1), Up gives max(0, -2) = 0 and Down gives min(count-1, 0) = 0, so
      // either arrow selects the first item.
      SetSelection(combo, std::max(0, sel - 1), true);
      break;
    case VK_DOWN:
    case VK_RIGHT:
      SetSelection(combo, std::min(count - 1, sel + 1), true);
      break;
    case VK_HOME:
      SetSelection(combo, 0, true);
      break;
    case VK_END:
      SetSelection(combo, count - 1, true);
      break;
    case VK_F4:
      Drop(combo);
      break;
    default:
      break;
  }
  return 0;
}

// One handler per message the combo box answers itself.

LRESULT OnCreate(HWND combo, ComboData& d, UINT, WPARAM, LPARAM lParam) {
  // Reads CBS_SORT and the creation size, then creates the popup list and links it to the shared
  // model.
  ListModel& m = *d.model;
  const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  m.sorted = (cs->style & CBS_SORT) != 0;
  // The font is usually still null here, so TextHeight measures the default GUI font. WM_SETFONT
  // measures again later.
  m.itemHeight = TextHeight(d.font) + 2;
  // The requested creation height is kept for the open list, and then the face itself is shrunk to
  // FaceHeight below.
  d.droppedHeight = cs->cy;
  d.list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, WC_COMBOLBOX, "",
                           WS_POPUP | WS_BORDER, 0, 0, std::max(1, cs->cx), d.model->itemHeight, combo, nullptr,
                           nullptr, nullptr);
  // Returning -1 from WM_CREATE makes the creation of the combo itself fail when the list cannot
  // be made.
  if (d.list == nullptr) return -1;
  ListBoxData& list = ListData(d.list);
  list.model = d.model;
  list.combo = combo;
  SetWindowPos(combo, nullptr, 0, 0, std::max(0, cs->cx), FaceHeight(d), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

LRESULT OnDestroy(HWND, ComboData& d, UINT, WPARAM, LPARAM) {
  // `list` is set to null so later Drop calls return early instead of using a destroyed window.
  if (d.list != nullptr && IsWindow(d.list)) DestroyWindow(d.list);
  d.list = nullptr;
  return 0;
}

LRESULT OnAddString(HWND combo, ComboData& d, UINT, WPARAM, LPARAM lParam) {
  // A null string is added as empty text. The result is the model's index for the new item.
  const int index = d.model->Add(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
  SyncText(combo);
  return index;
}

LRESULT OnInsertString(HWND combo, ComboData& d, UINT, WPARAM wParam, LPARAM lParam) {
  const int index = d.model->Insert(static_cast<int>(wParam), lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
  SyncText(combo);
  // A negative model result becomes CB_ERR. A successful delete returns the number of items left.
  return index < 0 ? CB_ERR : index;
}

LRESULT OnDeleteString(HWND combo, ComboData& d, UINT, WPARAM wParam, LPARAM) {
  const int left = d.model->Remove(static_cast<int>(wParam));
  SyncText(combo);
  return left < 0 ? CB_ERR : left;
}

LRESULT OnResetContent(HWND combo, ComboData& d, UINT, WPARAM, LPARAM) {
  d.model->Clear();
  SyncText(combo);
  return CB_OKAY;
}

LRESULT OnGetCount(HWND, ComboData& d, UINT, WPARAM, LPARAM) { return d.model->Count(); }

LRESULT OnGetCurSel(HWND, ComboData& d, UINT, WPARAM, LPARAM) { return d.model->selection; }

LRESULT OnSetCurSel(HWND combo, ComboData& d, UINT, WPARAM wParam, LPARAM) {
  ListModel& m = *d.model;
  const int index = static_cast<int>(wParam);
  // Not a user change, so no CBN_SELCHANGE. Clearing with -1 succeeds but still returns CB_ERR,
  // because only an index inside the list is echoed.
  SetSelection(combo, index, false);
  return index >= 0 && index < m.Count() ? index : CB_ERR;
}

LRESULT OnGetItemText(HWND, ComboData& d, UINT, WPARAM wParam, LPARAM lParam) {
  ListModel& m = *d.model;
  if (!m.Valid(static_cast<int>(wParam))) return CB_ERR;
  // The caller's buffer size is not passed with CB_GETLBTEXT, so no limit is set. The caller sizes
  // the buffer from CB_GETLBTEXTLEN plus one. A null buffer just returns the length.
  return CopyOut(m.items[wParam].text, reinterpret_cast<char*>(lParam), SIZE_MAX);
}

LRESULT OnGetItemTextLength(HWND, ComboData& d, UINT, WPARAM wParam, LPARAM) {
  ListModel& m = *d.model;
  if (!m.Valid(static_cast<int>(wParam))) return CB_ERR;
  return static_cast<LRESULT>(m.items[wParam].text.size());
}

LRESULT OnGetItemData(HWND, ComboData& d, UINT, WPARAM wParam, LPARAM) {
  ListModel& m = *d.model;
  if (!m.Valid(static_cast<int>(wParam))) return CB_ERR;
  return m.items[wParam].data;
}

LRESULT OnSetItemData(HWND, ComboData& d, UINT, WPARAM wParam, LPARAM lParam) {
  ListModel& m = *d.model;
  if (!m.Valid(static_cast<int>(wParam))) return CB_ERR;
  m.items[wParam].data = lParam;
  return CB_OKAY;
}

// CB_FINDSTRING and CB_FINDSTRINGEXACT.
LRESULT OnFindString(HWND, ComboData& d, UINT message, WPARAM wParam, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  // One handler serves both find messages. Only CB_FINDSTRINGEXACT asks the model for a whole-text
  // match, and the other asks for a prefix match.
  const int found = d.model->Find(static_cast<int>(wParam), text != nullptr ? text : "", message == CB_FINDSTRINGEXACT);
  return found < 0 ? CB_ERR : found;
}

LRESULT OnSelectString(HWND combo, ComboData& d, UINT, WPARAM wParam, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  const int found = d.model->Find(static_cast<int>(wParam), text != nullptr ? text : "", false);
  if (found < 0) return CB_ERR;
  // Selects by prefix match without notifying the parent, like CB_SETCURSEL.
  SetSelection(combo, found, false);
  return found;
}

LRESULT OnShowDropDown(HWND combo, ComboData&, UINT, WPARAM wParam, LPARAM) {
  if (wParam) {
    Drop(combo);
  } else {
    // Closing by message is always a cancel, even if a hot row was chosen.
    CloseUp(combo, -1);
  }
  return TRUE;
}

LRESULT OnGetDroppedState(HWND, ComboData& d, UINT, WPARAM, LPARAM) { return d.dropped ? TRUE : FALSE; }

LRESULT OnGetDroppedControlRect(HWND combo, ComboData& d, UINT, WPARAM, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  if (r == nullptr) return CB_ERR;
  GetWindowRect(combo, r);
  // Reports the combo's screen rectangle stretched to the creation height, not the list's actual
  // size. For example, top 50 with droppedHeight 100 gives bottom 150.
  r->bottom = r->top + d.droppedHeight;
  return CB_OKAY;
}

LRESULT OnGetItemHeight(HWND, ComboData& d, UINT, WPARAM wParam, LPARAM) {
  // Index -1 asks for the face height, and any other index gets the single shared item height.
  return static_cast<int>(wParam) == -1 ? FaceHeight(d) : d.model->itemHeight;
}

LRESULT OnSetItemHeight(HWND combo, ComboData& d, UINT, WPARAM wParam, LPARAM lParam) {
  if (static_cast<int>(wParam) == -1) {
    // For -1 the face window is resized to the given height and keeps its width. Otherwise only
    // the row height changes, and the face is not resized.
    SetWindowPos(combo, nullptr, 0, 0, Any(combo)->rect.right - Any(combo)->rect.left,
                 std::max(1, static_cast<int>(lParam)), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    d.model->itemHeight = std::max(1, static_cast<int>(lParam));
  }
  return CB_OKAY;
}

LRESULT OnGetComboBoxInfo(HWND combo, ComboData&, UINT, WPARAM, LPARAM lParam) {
  return GetComboBoxInfo(combo, reinterpret_cast<COMBOBOXINFO*>(lParam));
}

// The text selects the item that has exactly that text, if any.
LRESULT OnSetText(HWND combo, ComboData& d, UINT, WPARAM, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  // The text is never stored directly. An unmatched string leaves both the text and the selection
  // as they were.
  const int found = d.model->Find(-1, text != nullptr ? text : "", true);
  if (found < 0) return CB_ERR;
  SetSelection(combo, found, false);
  return TRUE;
}

// The drop-down list asks for its colours here; the combo box's parent chooses.
LRESULT OnListColour(HWND combo, ComboData&, UINT message, WPARAM wParam, LPARAM lParam) {
  // The list window's parent is the combo, so the list's colour request lands here and is passed
  // on to the combo's own parent. The parent's default answer is used when it returns no brush.
  HWND parent = GetParent(combo);
  LRESULT brush = SendMessageA(parent, message, wParam, lParam);
  if (brush == 0) brush = DefWindowProcA(parent, message, wParam, lParam);
  return brush;
}

// Unlike the other controls, the list and the face's height follow the font.
LRESULT OnSetFont(HWND combo, ComboData& d, UINT, WPARAM wParam, LPARAM lParam) {
  // Handled here, ahead of CommonControlMessage, so the row height, the list's font and the face
  // height are all re-derived from the new font.
  ListModel& m = *d.model;
  d.font = reinterpret_cast<HFONT>(wParam);
  m.itemHeight = TextHeight(d.font) + 2;
  if (d.list != nullptr) SendMessageA(d.list, WM_SETFONT, wParam, 0);
  m.itemHeight = TextHeight(d.font) + 2;
  SetWindowPos(combo, nullptr, 0, 0, Any(combo)->rect.right - Any(combo)->rect.left, FaceHeight(d),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (lParam) Repaint(combo);
  return 0;
}

LRESULT OnGetDialogCode(HWND, ComboData& d, UINT, WPARAM, LPARAM) {
  // While open, the combo asks for all keys, so a dialog does not take Enter or Escape for its
  // default buttons and they reach KeyDown.
  return d.dropped ? (DLGC_WANTALLKEYS | DLGC_WANTARROWS) : (DLGC_WANTARROWS | DLGC_WANTCHARS);
}

// WM_LBUTTONDOWN and WM_LBUTTONDBLCLK: a press on the face toggles the list.
LRESULT OnButtonDown(HWND combo, ComboData& d, UINT, WPARAM, LPARAM) {
  // The combo takes focus first so the focus highlight shows and losing focus later closes the
  // list.
  if (GetFocus() != combo) SetFocus(combo);
  if (d.dropped) {
    CloseUp(combo, -1);
  } else {
    Drop(combo);
  }
  return 0;
}

LRESULT OnKeyDown(HWND combo, ComboData&, UINT, WPARAM wParam, LPARAM) { return KeyDown(combo, wParam); }

// Alt+Up and Alt+Down open and close the list.
LRESULT OnSysKeyDown(HWND combo, ComboData& d, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_DOWN || wParam == VK_UP) {
    if (d.dropped) {
      // While open, Alt+arrow commits the hot row like Enter. While closed, it opens the list.
      CloseUp(combo, ListData(d.list).hot);
    } else {
      Drop(combo);
    }
    return 0;
  }
  return DefWindowProcA(combo, message, wParam, lParam);
}

// A typed letter selects the next item starting with it.
LRESULT OnChar(HWND combo, ComboData& d, UINT, WPARAM wParam, LPARAM) {
  ListModel& m = *d.model;
  // Ignored while the list is open and for control characters below space. The single typed byte
  // is matched as a prefix, starting from the current selection.
  if (d.dropped || wParam < 32) return 0;
  const char typed[2] = {static_cast<char>(wParam), '\0'};
  const int found = m.Find(m.selection, typed, false);
  if (found >= 0) SetSelection(combo, found, true);
  return 0;
}

LRESULT OnSetFocus(HWND combo, ComboData& d, UINT, WPARAM, LPARAM) {
  d.focused = true;
  Repaint(combo);
  NotifyParent(combo, CBN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(HWND combo, ComboData& d, UINT, WPARAM, LPARAM) {
  d.focused = false;
  // Losing focus closes an open list as a cancel.
  if (d.dropped) CloseUp(combo, -1);
  Repaint(combo);
  NotifyParent(combo, CBN_KILLFOCUS);
  return 0;
}

// ComboBoxProcedure looks here first. WM_SETFONT is in the table, so the shared font handling
// never sees it, while WM_GETFONT, WM_PAINT, WM_ENABLE and WM_ERASEBKGND fall through to
// CommonControlMessage with d.font and PaintFace.
constexpr auto kComboMessages = MessageTable<ComboData>({
    {WM_CREATE, OnCreate},
    {WM_DESTROY, OnDestroy},
    {CB_ADDSTRING, OnAddString},
    {CB_INSERTSTRING, OnInsertString},
    {CB_DELETESTRING, OnDeleteString},
    {CB_RESETCONTENT, OnResetContent},
    {CB_GETCOUNT, OnGetCount},
    {CB_GETCURSEL, OnGetCurSel},
    {CB_SETCURSEL, OnSetCurSel},
    {CB_GETLBTEXT, OnGetItemText},
    {CB_GETLBTEXTLEN, OnGetItemTextLength},
    {CB_GETITEMDATA, OnGetItemData},
    {CB_SETITEMDATA, OnSetItemData},
    {CB_FINDSTRING, OnFindString},
    {CB_FINDSTRINGEXACT, OnFindString},
    {CB_SELECTSTRING, OnSelectString},
    {CB_SHOWDROPDOWN, OnShowDropDown},
    {CB_GETDROPPEDSTATE, OnGetDroppedState},
    {CB_GETDROPPEDCONTROLRECT, OnGetDroppedControlRect},
    {CB_GETITEMHEIGHT, OnGetItemHeight},
    {CB_SETITEMHEIGHT, OnSetItemHeight},
    {CB_GETCOMBOBOXINFO, OnGetComboBoxInfo},
    {WM_SETTEXT, OnSetText},
    {WM_CTLCOLORLISTBOX, OnListColour},
    {WM_SETFONT, OnSetFont},
    {WM_GETDLGCODE, OnGetDialogCode},
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_LBUTTONDBLCLK, OnButtonDown},
    {WM_KEYDOWN, OnKeyDown},
    {WM_SYSKEYDOWN, OnSysKeyDown},
    {WM_CHAR, OnChar},
    {WM_SETFOCUS, OnSetFocus},
    {WM_KILLFOCUS, OnKillFocus},
});

}  // namespace

// The list window calls this when a row is picked. The IsWindow check covers a combo that has
// already been destroyed.
void ComboListPicked(HWND combo, int index) {
  if (IsWindow(combo)) CloseUp(combo, index);
}

// The list window calls this to close without a pick, which notifies the parent as a cancel.
void ComboListDismissed(HWND combo) {
  if (IsWindow(combo)) CloseUp(combo, -1);
}

LRESULT ComboBoxProcedure(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboData& d = Data(combo);
  if (const auto handler = FindMessageHandler(kComboMessages, message))
    return handler(combo, d, message, wParam, lParam);
  if (auto answer = CommonControlMessage(combo, message, wParam, lParam, d.font, PaintFace)) return *answer;
  return DefWindowProcA(combo, message, wParam, lParam);
}

}  // namespace vexmira::ui

using namespace vexmira::ui;

BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info) {
  Window* w = Any(combo);
  // Answers only for windows whose class name, case folded, is "combobox".
  if (w == nullptr || info == nullptr || FoldCase(w->windowClass->name) != "combobox") return FALSE;
  ComboData& d = Data(combo);
  RECT r;
  GetClientRect(combo, &r);
  info->rcButton = ButtonRect(combo);
  // rcItem is the same text rectangle that PaintFace draws into.
  info->rcItem = RECT{r.left + 3, r.top + 3, info->rcButton.left - 1, r.bottom - 3};
  // The button state is nonzero only while the list is open.
  info->stateButton = d.dropped ? 0x8 : 0;
  info->hwndCombo = combo;
  // No edit child exists in this drop-down list style, so hwndItem is null.
  info->hwndItem = nullptr;
  info->hwndList = d.list;
  return TRUE;
}
