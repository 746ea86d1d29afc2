// The button class: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons.
//
// A press captures the mouse and shows the button pushed while the pointer
// stays over it; the release over the button clicks it: auto check boxes
// toggle, auto radio buttons check themselves and uncheck the rest of their
// group, and the parent receives BN_CLICKED. Space does the same from the
// keyboard. Owner-drawn buttons ask their parent to draw them (WM_DRAWITEM).

#include "platform/ui/controls/builtin_classes.h"
#include "platform/ui/button_control.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/controls/message_table.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/owner_draw.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/system_commands.h"

#include <algorithm>
#include <cstring>

namespace vexmira::ui {

namespace {

// Per-window state reached through ControlData. check holds a BST_ value, and pushed drives
// drawing. mousePress and keyPress record which input began a press, so only that input's release
// clicks.
struct ButtonData : WindowExtension {
  LRESULT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool mousePress = false;  // pressed by the mouse, capture held
  bool keyPress = false;    // pressed by the space bar
  HFONT font = nullptr;
  void* image = nullptr;
};

// The style's low four bits: BS_AUTORADIOBUTTON | BS_NOTIFY, 0x4009, gives 9.
DWORD Kind(HWND w) { return static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE)) & BS_TYPEMASK; }

bool IsCheckKind(DWORD k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }
bool IsRadioKind(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

// Repaints only on a change, so every mouse move during a press does not redraw.
void SetPushed(HWND w, ButtonData& d, bool pushed) {
  if (d.pushed == pushed) return;
  d.pushed = pushed;
  Repaint(w);
}

// Walks the dialog group from the button round until it returns to it or runs out. Only auto radio
// buttons are unchecked; plain radio buttons are left to the parent.
void UncheckGroupOthers(HWND button) {
  HWND parent = GetParent(button);
  if (parent == nullptr) return;
  for (HWND h = GetNextDlgGroupItem(parent, button, FALSE); h != nullptr && h != button;
       h = GetNextDlgGroupItem(parent, h, FALSE)) {
    if (Kind(h) == BS_AUTORADIOBUTTON) SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// The state changes before BN_CLICKED goes out, so a parent that asks BM_GETCHECK sees the new
// value. Auto three-state buttons cycle 0, 1, 2, 0.
void Click(HWND w) {
  const DWORD kind = Kind(w);
  ButtonData& d = ControlData<ButtonData>(w);
  if (kind == BS_AUTOCHECKBOX) {
    SendMessageA(w, BM_SETCHECK, d.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (kind == BS_AUTO3STATE) {
    SendMessageA(w, BM_SETCHECK, (d.check + 1) % 3, 0);
  } else if (kind == BS_AUTORADIOBUTTON) {
    SendMessageA(w, BM_SETCHECK, BST_CHECKED, 0);
    UncheckGroupOthers(w);
  }
  NotifyParent(w, BN_CLICKED);
}

// Indeterminate is not reported as checked.
UINT DrawState(HWND w, const ButtonData& d) {
  UINT state = 0;
  if (d.pushed) state |= ODS_SELECTED;
  if (d.focused) state |= ODS_FOCUS;
  if (!IsWindowEnabled(w)) state |= ODS_DISABLED;
  if (d.check == BST_CHECKED) state |= ODS_CHECKED;
  return state;
}

// Text is cut to 511 characters. A disabled caption gets a highlight copy one pixel down and
// right, then grey text on top, for an embossed look.
void DrawCaption(HDC dc, HWND w, RECT r, UINT format, bool enabled) {
  char text[512];
  GetWindowTextA(w, text, sizeof text);
  SetBkMode(dc, TRANSPARENT);
  if (!enabled) {
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    OffsetRect(&r, 1, 1);
    DrawTextA(dc, text, -1, &r, format);
    OffsetRect(&r, -1, -1);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  DrawTextA(dc, text, -1, &r, format);
}

// The default button gets a black outer frame and is drawn one pixel inset. When pushed, the edge
// is a flat shadow frame and the text shifts by 1,1.
void PaintPush(HDC dc, HWND w, const ButtonData& d, RECT r) {
  const bool isDefault = Kind(w) == BS_DEFPUSHBUTTON;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (isDefault) {
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&r, -1, -1);
  }
  RECT edge = r;
  if (d.pushed) {
    FrameRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  }
  RECT text = r;
  if (d.pushed) OffsetRect(&text, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawCaption(dc, w, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, IsWindowEnabled(w) != FALSE);
  if (d.focused) {
    RECT focus = r;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

// Fills with the parent's WM_CTLCOLORSTATIC brush, or button face without one. The 13-pixel box is
// centred vertically: a 20-pixel-high button puts it at r.top + 3.
void PaintCheckOrRadio(HDC dc, HWND w, const ButtonData& d, RECT r, bool radio) {
  HBRUSH brush = ParentBrush(w, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &r, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
  const int box = 13;
  const int top = r.top + (RectHeight(r) - box) / 2;
  RECT b{r.left, top, r.left + box, top + box};
  if (radio) {
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(d.pushed ? COLOR_BTNFACE : COLOR_WINDOW));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, b.left, b.top, b.right, b.bottom);
    if (d.check == BST_CHECKED) {
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      Ellipse(dc, b.left + 4, b.top + 4, b.right - 4, b.bottom - 4);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
  } else {
    FillRect(dc, &b, GetSysColorBrush(d.pushed ? COLOR_BTNFACE : COLOR_WINDOW));
    RECT edge = b;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    if (d.check != BST_UNCHECKED) {
      // The check mark is drawn twice, one pixel apart, for thickness; indeterminate uses the
      // white pen.
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(d.check == BST_CHECKED ? BLACK_PEN : WHITE_PEN));
      for (int i = 0; i < 2; ++i) {
        MoveToEx(dc, b.left + 3, b.top + 6 + i, nullptr);
        LineTo(dc, b.left + 5, b.top + 8 + i);
        LineTo(dc, b.left + 10, b.top + 3 + i);
      }
      SelectObject(dc, oldPen);
    }
  }
  RECT text{b.right + 4, r.top, r.right, r.bottom};
  DrawCaption(dc, w, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, IsWindowEnabled(w) != FALSE);
  if (d.focused) {
    RECT focus = text;
    DrawTextA(dc, "", 0, &focus, DT_CALCRECT);
    InflateRect(&text, 0, -1);
    DrawFocusRect(dc, &text);
  }
}

// The frame starts at half the text height, so its top edge runs through the caption. The
// caption's background is filled first to hide the edge behind it. An empty caption draws only the
// frame.
void PaintGroupBox(HDC dc, HWND w, RECT r) {
  HBRUSH brush = ParentBrush(w, dc, WM_CTLCOLORSTATIC);
  char text[256];
  GetWindowTextA(w, text, sizeof text);
  SIZE s{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
  RECT frame{r.left, r.top + s.cy / 2, r.right, r.bottom};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (s.cx > 0) {
    RECT label{r.left + 8, r.top, r.left + 8 + s.cx + 4, r.top + s.cy};
    FillRect(dc, &label, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
    label.left += 2;
    DrawCaption(dc, w, label, DT_LEFT | DT_TOP | DT_SINGLELINE, IsWindowEnabled(w) != FALSE);
  }
}

// Owner-drawn buttons send WM_DRAWITEM to the parent with the control ID in wParam and draw
// nothing themselves. Other kinds select the control font and restore the old one afterwards.
void Paint(HWND w, HDC dc) {
  ButtonData& d = ControlData<ButtonData>(w);
  RECT r;
  GetClientRect(w, &r);
  const DWORD kind = Kind(w);
  if (kind == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetWindowLongPtrA(w, GWLP_ID));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = DrawState(w, d);
    dis.hwndItem = w;
    dis.hDC = dc;
    dis.rcItem = r;
    SendMessageA(GetParent(w), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  HGDIOBJ oldFont = SelectControlFont(dc, d.font);
  if (IsCheckKind(kind)) {
    PaintCheckOrRadio(dc, w, d, r, false);
  } else if (IsRadioKind(kind)) {
    PaintCheckOrRadio(dc, w, d, r, true);
  } else if (kind == BS_GROUPBOX) {
    PaintGroupBox(dc, w, r);
  } else {
    PaintPush(dc, w, d, r);
  }
  SelectObject(dc, oldFont);
}

// One handler per message the button answers itself.

LRESULT OnGetCheck(HWND, ButtonData& d, UINT, WPARAM, LPARAM) { return d.check; }

// Kinds other than check and radio ignore it. Three-state kinds clamp wParam to BST_INDETERMINATE,
// so 5 becomes 2; for the rest any nonzero value checks. Repaints only on a change.
LRESULT OnSetCheck(HWND w, ButtonData& d, UINT, WPARAM wParam, LPARAM) {
  const DWORD kind = Kind(w);
  if (!IsCheckKind(kind) && !IsRadioKind(kind)) return 0;
  const LRESULT next = IsCheckKind(kind) && (kind == BS_3STATE || kind == BS_AUTO3STATE)
                           ? std::min<LRESULT>(static_cast<LRESULT>(wParam), BST_INDETERMINATE)
                           : (wParam != 0 ? BST_CHECKED : BST_UNCHECKED);
  if (next != d.check) {
    d.check = next;
    Repaint(w);
  }
  // A checked radio button is the one the Tab key stops at.
  if (IsRadioKind(kind)) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE));
    // WS_TABSTOP is added here and never removed by this handler.
    if (next == BST_CHECKED && (style & WS_TABSTOP) == 0) SetWindowLongPtrA(w, GWL_STYLE, style | WS_TABSTOP);
  }
  return 0;
}

LRESULT OnGetState(HWND, ButtonData& d, UINT, WPARAM, LPARAM) {
  return d.check | (d.pushed ? BST_PUSHED : 0) | (d.focused ? BST_FOCUS : 0);
}

LRESULT OnSetState(HWND w, ButtonData& d, UINT, WPARAM wParam, LPARAM) {
  SetPushed(w, d, wParam != 0);
  return 0;
}

// Replaces only the low 16 bits, keeping the window styles in the high word. A nonzero lParam
// repaints.
LRESULT OnSetStyle(HWND w, ButtonData&, UINT, WPARAM wParam, LPARAM lParam) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE));
  SetWindowLongPtrA(w, GWL_STYLE, static_cast<LONG_PTR>((style & ~0xFFFFu) | (wParam & 0xFFFF)));
  if (lParam) Repaint(w);
  return 0;
}

LRESULT OnClick(HWND w, ButtonData&, UINT, WPARAM, LPARAM) {
  // Disabled buttons ignore BM_CLICK.
  if (IsWindowEnabled(w)) Click(w);
  return 0;
}

// Returns the previous image; the button only stores the pointer.
LRESULT OnSetImage(HWND w, ButtonData& d, UINT, WPARAM, LPARAM lParam) {
  void* old = d.image;
  d.image = reinterpret_cast<void*>(lParam);
  Repaint(w);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnGetImage(HWND, ButtonData& d, UINT, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(d.image); }

// Codes the dialog manager uses to treat the control as a radio, check, default or plain button,
// or as static.
LRESULT OnGetDialogCode(HWND w, ButtonData&, UINT, WPARAM, LPARAM) {
  const DWORD kind = Kind(w);
  if (IsRadioKind(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (IsCheckKind(kind)) return DLGC_BUTTON;
  if (kind == BS_GROUPBOX) return DLGC_STATIC;
  if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
}

// WM_LBUTTONDOWN and WM_LBUTTONDBLCLK: the button shows pushed and holds the
// mouse until the release.
LRESULT OnButtonDown(HWND w, ButtonData& d, UINT, WPARAM, LPARAM) {
  // A double click counts as a press, so each click of a fast pair clicks. Focus comes before
  // capture.
  if (Kind(w) == BS_GROUPBOX) return 0;
  if (GetFocus() != w) SetFocus(w);
  SetCapture(w);
  d.mousePress = true;
  SetPushed(w, d, true);
  return 0;
}

LRESULT OnMouseMove(HWND w, ButtonData& d, UINT, WPARAM, LPARAM lParam) {
  // The pushed look follows the pointer in and out only while this press holds the capture.
  if (d.mousePress && GetCapture() == w) {
    RECT r;
    GetClientRect(w, &r);
    SetPushed(w, d, PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE);
  }
  return 0;
}

LRESULT OnButtonUp(HWND w, ButtonData& d, UINT, WPARAM, LPARAM lParam) {
  if (!d.mousePress) return 0;
  RECT r;
  GetClientRect(w, &r);
  const bool inside = PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
  // mousePress is cleared before the capture goes, so OnCaptureChanged does nothing. The capture
  // is released before Click, so the parent's handler runs without it. IsWindow checks the button
  // still exists after those calls.
  d.mousePress = false;
  SetPushed(w, d, false);
  if (GetCapture() == w) ReleaseCapture();
  if (inside && IsWindow(w)) Click(w);
  return 0;
}

LRESULT OnCaptureChanged(HWND w, ButtonData& d, UINT, WPARAM, LPARAM lParam) {
  // Losing the capture to another window cancels the press without a click.
  if (d.mousePress && reinterpret_cast<HWND>(lParam) != w) {
    d.mousePress = false;
    SetPushed(w, d, false);
  }
  return 0;
}

LRESULT OnKeyDown(HWND w, ButtonData& d, UINT, WPARAM wParam, LPARAM) {
  // Key repeat does no harm, since SetPushed ignores an unchanged state.
  if (wParam == VK_SPACE && Kind(w) != BS_GROUPBOX) {
    d.keyPress = true;
    SetPushed(w, d, true);
  }
  return 0;
}

LRESULT OnKeyUp(HWND w, ButtonData& d, UINT, WPARAM wParam, LPARAM) {
  // Clicks only when the space press started on this button.
  if (wParam == VK_SPACE && d.keyPress) {
    d.keyPress = false;
    SetPushed(w, d, false);
    Click(w);
  }
  return 0;
}

// Typed characters do nothing to a button.
LRESULT OnChar(HWND, ButtonData&, UINT, WPARAM, LPARAM) { return 0; }

LRESULT OnSetFocus(HWND w, ButtonData& d, UINT, WPARAM, LPARAM) {
  d.focused = true;
  Repaint(w);
  if (GetWindowLongPtrA(w, GWL_STYLE) & BS_NOTIFY) NotifyParent(w, BN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(HWND w, ButtonData& d, UINT, WPARAM, LPARAM) {
  // Losing focus cancels any press, mouse or key, without a click.
  d.focused = false;
  d.keyPress = false;
  if (d.mousePress && GetCapture() == w) ReleaseCapture();
  d.mousePress = false;
  SetPushed(w, d, false);
  Repaint(w);
  if (GetWindowLongPtrA(w, GWL_STYLE) & BS_NOTIFY) NotifyParent(w, BN_KILLFOCUS);
  return 0;
}

LRESULT OnSetText(HWND w, ButtonData&, UINT message, WPARAM wParam, LPARAM lParam) {
  // The default procedure stores the text; the repaint shows it.
  const LRESULT r = DefWindowProcA(w, message, wParam, lParam);
  Repaint(w);
  return r;
}

// A group box lets the mouse through to what it frames.
LRESULT OnHitTest(HWND w, ButtonData&, UINT message, WPARAM wParam, LPARAM lParam) {
  // Other windows under the box get the mouse.
  if (Kind(w) == BS_GROUPBOX) return HTTRANSPARENT;
  return DefWindowProcA(w, message, wParam, lParam);
}

// Looked up by message; any message not listed goes on to the common control handling.
constexpr auto kButtonMessages = MessageTable<ButtonData>({
    {BM_GETCHECK, OnGetCheck},
    {BM_SETCHECK, OnSetCheck},
    {BM_GETSTATE, OnGetState},
    {BM_SETSTATE, OnSetState},
    {BM_SETSTYLE, OnSetStyle},
    {BM_CLICK, OnClick},
    {BM_SETIMAGE, OnSetImage},
    {BM_GETIMAGE, OnGetImage},
    {WM_GETDLGCODE, OnGetDialogCode},
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_LBUTTONDBLCLK, OnButtonDown},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONUP, OnButtonUp},
    {WM_CAPTURECHANGED, OnCaptureChanged},
    {WM_KEYDOWN, OnKeyDown},
    {WM_KEYUP, OnKeyUp},
    {WM_CHAR, OnChar},
    {WM_SETFOCUS, OnSetFocus},
    {WM_KILLFOCUS, OnKillFocus},
    {WM_SETTEXT, OnSetText},
    {WM_NCHITTEST, OnHitTest},
});

}  // namespace

LRESULT ButtonProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonData& d = ControlData<ButtonData>(w);
  // Table handlers come first, then CommonControlMessage, which handles the font and paints with
  // Paint. Anything left goes to the default procedure.
  if (const auto handler = FindMessageHandler(kButtonMessages, message)) return handler(w, d, message, wParam, lParam);
  if (auto answer = CommonControlMessage(w, message, wParam, lParam, d.font, Paint)) return *answer;
  return DefWindowProcA(w, message, wParam, lParam);
}

}  // namespace vexmira::ui
