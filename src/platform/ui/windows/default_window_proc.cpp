// What a window does with a message its own procedure leaves alone.

#include <cstring>

#include "platform/gfx/gdi.h"
#include "platform/ui/controls/message_table.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/windows/window_internal.h"

namespace vexmira::ui {

namespace {

// Copies at most size - 1 characters so the terminator always fits, and returns the count without
// it. For example, text "Hello" with size 4 gives n = min(5, 3) = 3, writes "Hel" plus '\0', and
// returns 3. A null buffer or size 0 returns 0 without writing, which also keeps size - 1 from
// wrapping around.
LRESULT CopyWindowText(Window& w, WPARAM size, LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  if (out == nullptr || size == 0) return 0;
  const size_t n = std::min<size_t>(w.text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(out, w.text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

// The point arrives in screen coordinates and is first made relative to the window's outer corner.
// A point outside the window's size or its shape is HTNOWHERE. Inside the client rectangle it is
// HTCLIENT. In the SM_CYCAPTION-high strip just above the client area of a captioned window it is
// HTCAPTION. Anything else inside the window is HTBORDER.
LRESULT HitTest(Window& w, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const POINT o = WindowOriginOnScreen(w);
  p.x -= o.x;
  p.y -= o.y;
  const SIZE s = WindowSize(w);
  if (p.x < 0 || p.y < 0 || p.x >= s.cx || p.y >= s.cy) return HTNOWHERE;
  if (w.hasShape && !w.shape.Contains(p.x, p.y)) return HTNOWHERE;
  const RECT client = w.ClientRectInWindow();
  if (PtInRect(&client, p)) return HTCLIENT;
  // The test requires every bit of WS_CAPTION, not just any one of them, matching the test
  // PaintFrame uses to decide whether to draw a bar.
  if ((w.style & WS_CAPTION) == WS_CAPTION && p.y < client.top && p.y >= client.top - GetSystemMetrics(SM_CYCAPTION))
    return HTCAPTION;
  return HTBORDER;
}

// Paints the non-client area through a window DC and skips all work when the client insets are
// zero. It draws, in order: a sunken edge 2 pixels outside the client rectangle; a raised dialog
// frame or a plain border; and, for captioned windows, the caption bar with its title.
void PaintFrame(Window& w) {
  const RECT in = w.ClientInsets();
  if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
  HDC dc = GetWindowDC(w.handle);
  if (dc == nullptr) return;
  const SIZE s = WindowSize(w);
  RECT r{0, 0, s.cx, s.cy};
  if ((w.exStyle & WS_EX_CLIENTEDGE) != 0) {
    RECT inner = w.ClientRectInWindow();
    InflateRect(&inner, 2, 2);
    DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT);
  }
  if ((w.style & WS_DLGFRAME) != 0 || (w.exStyle & WS_EX_DLGMODALFRAME) != 0) {
    // BF_ADJUST shrinks r past the raised edge, so the face-coloured frame lands just inside it.
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    RECT face = r;
    FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
  } else if ((w.style & WS_BORDER) != 0) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if ((w.style & WS_CAPTION) == WS_CAPTION) {
    const RECT client = w.ClientRectInWindow();
    RECT bar{client.left, client.top - GetSystemMetrics(SM_CYCAPTION), client.right, client.top};
    // Caption colours follow whether this window is the calling thread's active window at the
    // moment of painting.
    const bool active = CurrentThread().active == w.handle;
    FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    // The caption font is created per paint. The previous object is selected back before
    // DeleteObject so the font is never deleted while selected.
    HFONT bold = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans");
    HGDIOBJ old = SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT text = bar;
    text.left += 4;
    DrawTextA(dc, w.text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    DeleteObject(bold);
  }
  ReleaseDC(w.handle, dc);
}

LRESULT SystemCommand(Window& w, WPARAM command) {
  const HWND handle = w.handle;
  // Masking with 0xFFF0 drops the low four bits, such as a hit-test code ORed in by
  // OnNcButtonDown, before choosing a case. Commands not listed answer 0 with nothing done.
  switch (command & 0xFFF0) {
    case SC_MOVE:
      if (!w.IsChild()) RunMoveLoop(handle);
      return 0;
    case SC_MINIMIZE:
      ShowWindow(handle, SW_MINIMIZE);
      return 0;
    case SC_RESTORE:
      ShowWindow(handle, SW_RESTORE);
      return 0;
    case SC_CLOSE:
      SendMessageA(handle, WM_CLOSE, 0, 0);
      return 0;
    case SC_KEYMENU: {
      if (!w.IsChild() && (w.style & WS_SYSMENU) != 0) {
        HMENU menu = GetSystemMenu(handle, FALSE);
        const POINT o = ClientOriginOnScreen(w);
        // The system menu opens at the window's client origin, and only for top-level windows that
        // have WS_SYSMENU.
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_SYSTEMMENU, o.x, o.y, 0, handle, nullptr);
      }
      return 0;
    }
    default:
      return 0;
  }
}

// One handler per message with a default answer other than 0.

LRESULT OnNcCreate(HWND, Window& w, UINT, WPARAM, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
  // A name given as an integer resource id is not a string, so it is not copied and the text stays
  // as it was.
  if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) w.text = cs->lpszName;
  return TRUE;
}

// Messages whose default answer is 0 with nothing done; listed so that
// leaving them alone reads as meant.
LRESULT Nothing(HWND, Window&, UINT, WPARAM, LPARAM) { return 0; }

LRESULT OnNcHitTest(HWND, Window& w, UINT, WPARAM, LPARAM lParam) { return HitTest(w, lParam); }

LRESULT OnNcPaint(HWND, Window& w, UINT, WPARAM, LPARAM) {
  PaintFrame(w);
  return 0;
}

// Only captioned top-level windows get frameNeeded set, since only their frame shows activation
// through the caption colour. Answering TRUE accepts the change.
LRESULT OnNcActivate(HWND, Window& w, UINT, WPARAM, LPARAM) {
  if (!w.IsChild() && (w.style & WS_CAPTION) == WS_CAPTION) {
    w.frameNeeded = true;
  }
  return TRUE;
}

// A top-level window's text is its title on the desktop too.
LRESULT OnSetText(HWND, Window& w, UINT, WPARAM, LPARAM lParam) {
  // A null lParam clears the text instead of failing.
  w.text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
  // The desktop title is updated only when the window has a presenter surface (nonzero).
  if (!w.IsChild() && w.store && w.store->presenterSurface != 0)
    Desktop::Instance().Presenter().SetTitle(w.store->presenterSurface, w.text);
  if ((w.style & WS_CAPTION) == WS_CAPTION) {
    w.frameNeeded = true;
  }
  return TRUE;
}

LRESULT OnGetText(HWND, Window& w, UINT, WPARAM wParam, LPARAM lParam) { return CopyWindowText(w, wParam, lParam); }

// The length excludes the terminator, so a buffer of length + 1 passed to WM_GETTEXT receives the
// whole text.
LRESULT OnGetTextLength(HWND, Window& w, UINT, WPARAM, LPARAM) { return static_cast<LRESULT>(w.text.size()); }

// Validates the window without drawing anything.
LRESULT OnPaint(HWND window, Window&, UINT, WPARAM, LPARAM) {
  // The BeginPaint/EndPaint pair is what validates the update region; without it the window would
  // stay invalid.
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
  return 0;
}

// Fills the client area with the class's background brush, if it has one.
LRESULT OnEraseBackground(HWND, Window& w, UINT, WPARAM wParam, LPARAM) {
  // Answering 1 reports that the background was erased; 0 leaves it for the paint code.
  HBRUSH brush = w.windowClass->background;
  if (brush == nullptr) return 0;
  RECT r = w.ClientRect();
  FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
  return 1;
}

// Tells the window it moved (WM_MOVE) and that it was resized (WM_SIZE).
LRESULT OnWindowPosChanged(HWND window, Window&, UINT, WPARAM, LPARAM lParam) {
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (pos == nullptr) return 0;
  // MakePointParam keeps 16 bits per coordinate, and GET_X_LPARAM sign-extends on the way back: x
  // = -5 packs as 0xFFFB and reads back as -5.
  if ((pos->flags & SWP_NOMOVE) == 0) SendMessageA(window, WM_MOVE, 0, MakePointParam(pos->x, pos->y));
  if ((pos->flags & SWP_NOSIZE) == 0) {
    // The window is looked up again by handle after the WM_MOVE send instead of using a reference
    // held across it, and WM_SIZE is sent only if the handle still resolves.
    if (Window* again = Any(window)) {
      const RECT c = again->ClientRect();
      SendMessageA(window, WM_SIZE, again->minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
                   MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
    }
  }
  return 0;
}

// An activated window takes the focus unless one of its children has it.
LRESULT OnActivate(HWND window, Window& w, UINT, WPARAM wParam, LPARAM) {
  // A minimized window never takes the focus here. A focused child keeps its focus; otherwise the
  // window takes it.
  if (LOWORD(wParam) != WA_INACTIVE && !w.minimized) {
    HWND focus = GetFocus();
    if (focus == nullptr || (focus != window && !IsChild(window, focus))) SetFocus(window);
  }
  return 0;
}

LRESULT OnMouseActivate(HWND, Window&, UINT, WPARAM, LPARAM) {
  return 1;  // MA_ACTIVATE
}

LRESULT OnClose(HWND window, Window&, UINT, WPARAM, LPARAM) {
  DestroyWindow(window);
  return 0;
}

// A press on the caption moves the top-level window.
LRESULT OnNcButtonDown(HWND window, Window& w, UINT, WPARAM wParam, LPARAM lParam) {
  // Only a press on the caption of a top-level window starts a move. The hit-test code rides in
  // the low bits of the command, and the press point is passed on unchanged.
  if (wParam == static_cast<WPARAM>(HTCAPTION) && !w.IsChild()) {
    SendMessageA(window, WM_SYSCOMMAND, SC_MOVE | static_cast<WPARAM>(HTCAPTION), lParam);
  }
  return 0;
}

LRESULT OnSystemCommand(HWND, Window& w, UINT, WPARAM wParam, LPARAM) { return SystemCommand(w, wParam); }

// Alt+F4 closes the top-level window, Alt+Space opens its system menu.
LRESULT OnSysKeyDown(HWND window, Window&, UINT, WPARAM wParam, LPARAM) {
  if (wParam == VK_F4) {
    // The close is posted to the root, so Alt+F4 in a child closes its top-level window after the
    // current message finishes.
    HWND root = GetAncestor(window, GA_ROOT);
    PostMessageA(root, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (wParam == VK_SPACE) {
    HWND root = GetAncestor(window, GA_ROOT);
    PostMessageA(root, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  }
  return 0;
}

LRESULT OnGetIcon(HWND, Window& w, UINT, WPARAM wParam, LPARAM) {
  return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w.bigIcon : w.smallIcon);
}

LRESULT OnSetIcon(HWND, Window& w, UINT, WPARAM wParam, LPARAM lParam) {
  // slot refers to the chosen member, so the assignment replaces that icon in place. The old
  // handle is returned to the caller after the new pair has been published.
  HICON& slot = wParam == ICON_BIG ? w.bigIcon : w.smallIcon;
  HICON old = slot;
  slot = reinterpret_cast<HICON>(lParam);
  PublishIcons(w);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnQueryDragIcon(HWND, Window& w, UINT, WPARAM, LPARAM) {
  // The class's icon is answered even when the window has icons of its own.
  return reinterpret_cast<LRESULT>(w.windowClass->icon);
}

// WM_CTLCOLORMSGBOX, WM_CTLCOLORBTN, WM_CTLCOLORDLG, WM_CTLCOLORSTATIC and
// WM_CTLCOLORSCROLLBAR: dialog colours.
LRESULT OnFaceColour(HWND, Window&, UINT, WPARAM wParam, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// WM_CTLCOLOREDIT and WM_CTLCOLORLISTBOX: the colours of text fields and lists.
LRESULT OnFieldColour(HWND, Window&, UINT, WPARAM wParam, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

// Each entry maps one message to its handler for every window whose procedure falls through to
// DefWindowProcA. Adding or changing an entry changes that default for all of them.
constexpr auto kDefaultMessages = MessageTable<Window>({
    {WM_NCCREATE, OnNcCreate},
    {WM_NCCALCSIZE, Nothing},
    {WM_NCDESTROY, Nothing},
    {WM_DESTROY, Nothing},
    {WM_CREATE, Nothing},
    {WM_NCHITTEST, OnNcHitTest},
    {WM_NCPAINT, OnNcPaint},
    {WM_NCACTIVATE, OnNcActivate},
    {WM_SETTEXT, OnSetText},
    {WM_GETTEXT, OnGetText},
    {WM_GETTEXTLENGTH, OnGetTextLength},
    {WM_PAINT, OnPaint},
    {WM_ERASEBKGND, OnEraseBackground},
    {WM_WINDOWPOSCHANGED, OnWindowPosChanged},
    {WM_ACTIVATE, OnActivate},
    {WM_MOUSEACTIVATE, OnMouseActivate},
    {WM_SETCURSOR, Nothing},
    {WM_CLOSE, OnClose},
    {WM_NCLBUTTONDOWN, OnNcButtonDown},
    {WM_SYSCOMMAND, OnSystemCommand},
    {WM_SYSKEYDOWN, OnSysKeyDown},
    {WM_GETICON, OnGetIcon},
    {WM_SETICON, OnSetIcon},
    {WM_QUERYDRAGICON, OnQueryDragIcon},
    {WM_CTLCOLORMSGBOX, OnFaceColour},
    {WM_CTLCOLORBTN, OnFaceColour},
    {WM_CTLCOLORDLG, OnFaceColour},
    {WM_CTLCOLORSTATIC, OnFaceColour},
    {WM_CTLCOLORSCROLLBAR, OnFaceColour},
    {WM_CTLCOLOREDIT, OnFieldColour},
    {WM_CTLCOLORLISTBOX, OnFieldColour},
    {WM_PRINTCLIENT, Nothing},
    {WM_SHOWWINDOW, Nothing},
    {WM_GETFONT, Nothing},
    {WM_SETFONT, Nothing},
    {WM_NOTIFY, Nothing},
    {WM_COPYDATA, Nothing},
    {WM_DRAWITEM, Nothing},
    {WM_CANCELMODE, Nothing},
});

}  // namespace

}  // namespace vexmira::ui

using namespace vexmira::ui;

// Any message not in the table is answered 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Own(window);
  // A handle that Own does not resolve gets 0, and no handler runs.
  if (w == nullptr) return 0;
  if (const auto handler = FindMessageHandler(kDefaultMessages, message))
    return handler(window, *w, message, wParam, lParam);
  return 0;
}
