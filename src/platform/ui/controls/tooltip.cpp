// The tooltip class: a small topmost popup that shows a tool's text after
// the pointer rests over the tool, fed by relayed mouse messages.

#include "platform/ui/controls/builtin_classes.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/tooltip_control.h"

namespace vexmira::ui {

namespace {

// Keeps a list of tools, each a rectangle in an owner window's client area or a whole window, and
// shows one tool's text in a popup after the pointer has rested over it. The owner relays its
// mouse messages with TTM_RELAYEVENT, and ToolAt hit-tests each move. A move onto a tool records
// it as pending and starts the one-shot timer, and WM_TIMER then calls Show. pending and shown are
// indices into tools, -1 for none, and Hide clears both.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT kDelayMilliseconds = 500;

struct Tool {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT flags = 0;
  RECT rect{};
  std::string text;
};

struct TooltipData : WindowExtension {
  std::vector<Tool> tools;
  bool active = true;
  int pending = -1;  // tool waiting for the delay
  int shown = -1;
  HFONT font = nullptr;
};

// Returns the first tool, in the order added, under the relayed pointer, or -1. A pt of (0,0) is
// treated as absent, and the point is rebuilt from lParam's client coordinates in m.hwnd. A
// TTF_IDISHWND tool's id is a window handle, tested against that window's screen rectangle. Any
// other tool matches only messages of its own window, with rect in that window's client
// coordinates.
int ToolAt(TooltipData& d, const MSG& m) {
  POINT screen = m.pt;
  if (screen.x == 0 && screen.y == 0) {
    screen = POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    ClientToScreen(m.hwnd, &screen);
  }
  for (size_t i = 0; i < d.tools.size(); ++i) {
    const Tool& t = d.tools[i];
    if (t.flags & TTF_IDISHWND) {
      RECT r;
      GetWindowRect(reinterpret_cast<HWND>(t.id), &r);
      if (PtInRect(&r, screen)) return static_cast<int>(i);
    } else if (t.window == m.hwnd) {
      POINT client = screen;
      ScreenToClient(t.window, &client);
      if (PtInRect(&t.rect, client)) return static_cast<int>(i);
    }
  }
  return -1;
}

void Hide(HWND w, TooltipData& d) {
  KillTimer(w, kShowTimer);
  d.pending = -1;
  if (d.shown >= 0) ShowWindow(w, SW_HIDE);
  d.shown = -1;
}

// Sizes the popup to the text with 4 pixels of margin on each side horizontally and 2 vertically.
// It is placed 20 pixels below the cursor and is not activated.
void Show(HWND w, TooltipData& d, int tool) {
  const std::string& text = d.tools[static_cast<size_t>(tool)].text;
  POINT at;
  GetCursorPos(&at);
  const int width = TextWidth(d.font, text) + 8;
  const int height = TextHeight(d.font) + 4;
  SetWindowPos(w, HWND_TOPMOST, at.x, at.y + 20, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  d.shown = tool;
  Repaint(w);
}

}  // namespace

LRESULT TooltipProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  TooltipData& d = ControlData<TooltipData>(w);
  switch (message) {
    case TTM_ADDTOOLA: {
      const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
      if (info == nullptr) return FALSE;
      Tool t;
      t.window = info->hwnd;
      t.id = info->uId;
      t.flags = info->uFlags;
      t.rect = info->rect;
      // A text given as a resource id is not loaded, so the tool keeps an empty string. Tools with
      // the same window and id are not merged, and ToolAt finds the first.
      if (info->lpszText != nullptr && !IS_INTRESOURCE(info->lpszText)) t.text = info->lpszText;
      d.tools.push_back(t);
      return TRUE;
    }
    case TTM_DELTOOLA: {
      const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
      if (info == nullptr) return 0;
      // Hidden first because erasing shifts the indices held in pending and shown. Every tool
      // matching both window and id is removed.
      Hide(w, d);
      std::erase_if(d.tools, [info](const Tool& t) { return t.window == info->hwnd && t.id == info->uId; });
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
      if (info == nullptr) return 0;
      for (Tool& t : d.tools)
        if (t.window == info->hwnd && t.id == info->uId && info->lpszText != nullptr) t.text = info->lpszText;
      // Repaints even when no tool matched; a tip that is up shows its new text at once but keeps
      // its old size.
      Repaint(w);
      return 0;
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(d.tools.size());
    case TTM_ACTIVATE:
      d.active = wParam != 0;
      if (!d.active) Hide(w, d);
      return 0;
    case TTM_POP:
      Hide(w, d);
      return 0;
    case TTM_RELAYEVENT: {
      const auto* m = reinterpret_cast<const MSG*>(lParam);
      if (m == nullptr || !d.active) return 0;
      if (m->message == WM_MOUSEMOVE) {
        const int tool = ToolAt(d, *m);
        // Each move onto a tool that is not shown clears the pending one and restarts the timer.
        // The tip therefore appears only after 500 ms without a move: moves at 0 and 300 ms put it
        // up at 800 ms.
        if (tool != d.shown) Hide(w, d);
        if (tool >= 0 && tool != d.shown && tool != d.pending) {
          d.pending = tool;
          SetTimer(w, kShowTimer, kDelayMilliseconds, nullptr);
        }
      } else if (m->message == WM_LBUTTONDOWN || m->message == WM_RBUTTONDOWN || m->message == WM_LBUTTONUP) {
        Hide(w, d);
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kShowTimer) {
        // Killed at once so the timer fires a single time per delay.
        KillTimer(w, kShowTimer);
        if (d.pending >= 0 && static_cast<size_t>(d.pending) < d.tools.size()) Show(w, d, d.pending);
        d.pending = -1;
      }
      return 0;
    case WM_SETFONT:
      d.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d.font);
    case WM_NCHITTEST:
      // Pointer input falls through to the window below, so the popup takes no mouse messages from
      // the tool under it.
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      if (dc != nullptr) {
        RECT r;
        GetClientRect(w, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
        FrameRect(dc, &r, GetSysColorBrush(COLOR_INFOTEXT));
        if (d.shown >= 0 && static_cast<size_t>(d.shown) < d.tools.size()) {
          HGDIOBJ old = SelectControlFont(dc, d.font);
          SetBkMode(dc, TRANSPARENT);
          SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
          DrawTextA(dc, d.tools[static_cast<size_t>(d.shown)].text.c_str(), -1, &r,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
          SelectObject(dc, old);
        }
      }
      EndPaint(w, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(w, message, wParam, lParam);
  }
}

}  // namespace vexmira::ui
