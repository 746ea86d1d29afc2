// The list box class, also used for a combo box's drop-down list.

#include "platform/ui/controls/list_box.h"

#include "platform/ui/controls/builtin_classes.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/paint_functions.h"

namespace vexmira::ui {

ListBoxData& ListData(HWND list) { return ControlData<ListBoxData>(list); }

RECT ListItemRect(HWND list, int index) {
  ListBoxData& d = ListData(list);
  RECT client;
  GetClientRect(list, &client);
  const int h = d.model->itemHeight;
  const int top = (index - d.model->topIndex) * h;
  return RECT{0, top, client.right, top + h};
}

int ListItemAt(HWND list, POINT p) {
  ListBoxData& d = ListData(list);
  RECT client;
  GetClientRect(list, &client);
  if (p.x < 0 || p.x >= client.right || p.y < 0 || p.y >= client.bottom) return -1;
  const int index = d.model->topIndex + p.y / std::max(1, d.model->itemHeight);
  return index < d.model->Count() ? index : -1;
}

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
  const COLORREF text = GetTextColor(dc);
  FillRect(dc, &client, brush);
  HGDIOBJ oldFont = SelectControlFont(dc, d.font);
  SetBkMode(dc, TRANSPARENT);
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
    r.left += 2;
    DrawTextA(dc, d.model->items[static_cast<size_t>(i)].text.c_str(), -1, &r,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
}

void Select(HWND list, int index, bool notify) {
  ListBoxData& d = ListData(list);
  if (d.model->selection == index) return;
  d.model->selection = index;
  ListEnsureVisible(list, index);
  Repaint(list);
  if (notify && (GetWindowLongPtrA(list, GWL_STYLE) & LBS_NOTIFY)) NotifyParent(list, LBN_SELCHANGE);
}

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

}  // namespace

LRESULT ListBoxProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  ListBoxData& d = ListData(list);
  ListModel& m = *d.model;
  switch (message) {
    case WM_CREATE: {
      const auto style = static_cast<DWORD>(GetWindowLongPtrA(list, GWL_STYLE));
      m.sorted = (style & LBS_SORT) != 0;
      m.itemHeight = TextHeight(d.font) + 2;
      return 0;
    }
    case LB_ADDSTRING: {
      const int index = m.Add(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
      Repaint(list);
      return index;
    }
    case LB_INSERTSTRING: {
      const int index = m.Insert(static_cast<int>(wParam), lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
      if (index >= 0) Repaint(list);
      return index < 0 ? LB_ERR : index;
    }
    case LB_DELETESTRING: {
      const int left = m.Remove(static_cast<long long>(static_cast<int>(wParam)));
      Repaint(list);
      return left < 0 ? LB_ERR : left;
    }
    case LB_RESETCONTENT:
      m.Clear();
      Repaint(list);
      return 0;
    case LB_GETCOUNT:
      return m.Count();
    case LB_GETTEXT:
      if (!m.Valid(static_cast<int>(wParam))) return LB_ERR;
      return CopyOut(m.items[wParam].text, reinterpret_cast<char*>(lParam), SIZE_MAX);
    case LB_GETTEXTLEN:
      if (!m.Valid(static_cast<int>(wParam))) return LB_ERR;
      return static_cast<LRESULT>(m.items[wParam].text.size());
    case LB_GETITEMDATA:
      if (!m.Valid(static_cast<int>(wParam))) return LB_ERR;
      return m.items[wParam].data;
    case LB_SETITEMDATA:
      if (!m.Valid(static_cast<int>(wParam))) return LB_ERR;
      m.items[wParam].data = lParam;
      return 0;
    case LB_GETCURSEL:
      return d.combo != nullptr && d.hot >= 0 ? d.hot : m.selection;
    case LB_SETCURSEL: {
      const int index = static_cast<int>(wParam);
      if (index < -1 || index >= m.Count()) {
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
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      const int found = m.Find(static_cast<int>(wParam), text != nullptr ? text : "", message == LB_FINDSTRINGEXACT);
      return found < 0 ? LB_ERR : found;
    }
    case LB_SELECTSTRING: {
      const char* text = reinterpret_cast<const char*>(lParam);
      const int found = m.Find(static_cast<int>(wParam), text != nullptr ? text : "", false);
      if (found < 0) return LB_ERR;
      Select(list, found, false);
      return found;
    }
    case LB_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r == nullptr || !m.Valid(static_cast<int>(wParam))) return LB_ERR;
      *r = ListItemRect(list, static_cast<int>(wParam));
      return 0;
    }
    case LB_GETITEMHEIGHT:
      return m.itemHeight;
    case LB_SETITEMHEIGHT:
      m.itemHeight = std::max(1, static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lParam))));
      Repaint(list);
      return 0;
    case LB_GETTOPINDEX:
      return m.topIndex;
    case LB_SETTOPINDEX:
      if (!m.Valid(static_cast<int>(wParam))) return LB_ERR;
      m.topIndex = static_cast<int>(wParam);
      Repaint(list);
      return 0;
    case LB_ITEMFROMPOINT: {
      const int index = ListItemAt(list, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return index < 0 ? MAKELONG(static_cast<WORD>(m.Count()), 1) : index;
    }
    case WM_SETFONT:
      d.font = reinterpret_cast<HFONT>(wParam);
      m.itemHeight = TextHeight(d.font) + 2;
      if (lParam) Repaint(list);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d.font);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      if (d.combo != nullptr) return ComboListMouse(list, d, message, lParam);
      if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        SetFocus(list);
        const int index = ListItemAt(list, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (index >= 0) Select(list, index, true);
        if (message == WM_LBUTTONDBLCLK && (GetWindowLongPtrA(list, GWL_STYLE) & LBS_NOTIFY))
          NotifyParent(list, LBN_DBLCLK);
      }
      return 0;
    case WM_MOUSEWHEEL: {
      const int delta = static_cast<short>(HIWORD(wParam)) > 0 ? -3 : 3;
      m.topIndex = std::clamp(m.topIndex + delta, 0, std::max(0, m.Count() - 1));
      Repaint(list);
      return 0;
    }
    case WM_KEYDOWN: {
      if (d.combo != nullptr) return 0;
      int index = m.selection;
      if (wParam == VK_DOWN) index = std::min(m.Count() - 1, index + 1);
      if (wParam == VK_UP) index = std::max(0, index - 1);
      if (wParam == VK_HOME) index = 0;
      if (wParam == VK_END) index = m.Count() - 1;
      if (index != m.selection && index >= 0) Select(list, index, true);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Repaint(list);
      if (d.combo == nullptr && (GetWindowLongPtrA(list, GWL_STYLE) & LBS_NOTIFY))
        NotifyParent(list, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_CAPTURECHANGED:
      if (d.combo != nullptr && reinterpret_cast<HWND>(lParam) != list && IsWindowVisible(list)) ComboListDismissed(d.combo);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return PaintControl(list, Paint);
    default:
      return DefWindowProcA(list, message, wParam, lParam);
  }
}

}  // namespace vexmira::ui
