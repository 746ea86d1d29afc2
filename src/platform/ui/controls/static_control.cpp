// The static class: text, frames, bitmaps and icons.
//
// A static is transparent to the mouse (presses reach its parent) unless it
// has SS_NOTIFY. A bitmap (icon) static created with a resource id as its
// text loads and owns that bitmap (icon); one given by STM_SETIMAGE or
// STM_SETICON is the caller's. Icons are drawn blended over the background
// at their own size, in the top-left corner or centred with SS_CENTERIMAGE.

#include "platform/ui/controls/builtin_classes.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/paint_functions.h"
#include "platform/ui/static_control.h"
#include "platform/ui/system_commands.h"

namespace vexmira::ui {

namespace {

// bitmap and icon are what gets drawn and returned. ownBitmap and ownIcon hold only images the
// control loaded itself from a resource id.
struct StaticData : WindowExtension {
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  UniqueBitmap ownBitmap;
  HICON icon = nullptr;
  UniqueIcon ownIcon;
};

DWORD Type(HWND w) { return static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE)) & SS_TYPEMASK; }

// Resizes the window to the bitmap's size, keeping its position. A null bitmap, SS_CENTERIMAGE or
// the 0x40 style bit leaves the size alone.
void FitToBitmap(HWND w, HBITMAP bitmap) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE));
  if (bitmap == nullptr || (style & SS_CENTERIMAGE) != 0 || (style & 0x40) != 0) return;
  BITMAP info{};
  if (GetObjectA(bitmap, sizeof info, &info) == 0) return;
  SetWindowPos(w, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintBitmap(HWND w, HDC dc, StaticData& d, RECT r, HBRUSH brush) {
  FillRect(dc, &r, brush);
  if (d.bitmap == nullptr) return;
  BITMAP info{};
  if (GetObjectA(d.bitmap, sizeof info, &info) == 0) return;
  int x = 0;
  int y = 0;
  // Centring can give negative offsets. A 40-wide bitmap in a 100-wide control starts at x 30,
  // while a 140-wide one starts at -20 and is cropped equally on both sides.
  if (GetWindowLongPtrA(w, GWL_STYLE) & SS_CENTERIMAGE) {
    x = (RectWidth(r) - info.bmWidth) / 2;
    y = (RectHeight(r) - info.bmHeight) / 2;
  }
  UniqueDC memory(CreateCompatibleDC(dc));
  HGDIOBJ old = SelectObject(memory.Get(), d.bitmap);
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory.Get(), 0, 0, SRCCOPY);
  SelectObject(memory.Get(), old);
}

void PaintIcon(HWND w, HDC dc, const StaticData& d, RECT r, HBRUSH brush) {
  FillRect(dc, &r, brush);
  // The surface is used only for the icon's size when centring, and an icon without one leaves
  // just the background. DrawIconEx with zero width and height draws the icon at its own size.
  std::shared_ptr<const Surface> picture = GetIconSurface(d.icon);
  if (!picture) return;
  int x = 0;
  int y = 0;
  if (GetWindowLongPtrA(w, GWL_STYLE) & SS_CENTERIMAGE) {
    x = (RectWidth(r) - picture->Width()) / 2;
    y = (RectHeight(r) - picture->Height()) / 2;
  }
  DrawIconEx(dc, x, y, d.icon, 0, 0, 0, nullptr, DI_NORMAL);
}

void Paint(HWND w, HDC dc) {
  StaticData& d = ControlData<StaticData>(w);
  RECT r;
  GetClientRect(w, &r);
  const DWORD type = Type(w);
  // The parent may choose the background through WM_CTLCOLORSTATIC. The rectangle and frame types
  // ignore it and use system colours, and an owner-drawn static draws nothing here.
  HBRUSH brush = ParentBrush(w, dc, WM_CTLCOLORSTATIC);
  if (brush == nullptr) brush = GetSysColorBrush(COLOR_BTNFACE);
  switch (type) {
    case SS_BITMAP:
      PaintBitmap(w, dc, d, r, brush);
      return;
    case SS_ICON:
      PaintIcon(w, dc, d, r, brush);
      return;
    case SS_BLACKRECT:
      FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      return;
    case SS_GRAYRECT:
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      return;
    case SS_WHITERECT:
      FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
      return;
    case SS_BLACKFRAME:
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      return;
    case SS_ETCHEDFRAME:
      DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
      return;
    case SS_OWNERDRAW:
      return;
    default:
      break;
  }
  FillRect(dc, &r, brush);
  HGDIOBJ old = SelectControlFont(dc, d.font);
  SetBkMode(dc, TRANSPARENT);
  // Disabled text is grey; otherwise the DC's current text colour is kept.
  if (!IsWindowEnabled(w)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  UINT format = DT_EXPANDTABS;
  // The three text alignments wrap words, and any other type becomes one left-aligned line.
  // SS_CENTERIMAGE then forces a single line centred vertically.
  if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
  else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
  else if (type == SS_LEFT) format |= DT_LEFT | DT_WORDBREAK;
  else format |= DT_LEFT | DT_SINGLELINE;
  if (GetWindowLongPtrA(w, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
  if (GetWindowLongPtrA(w, GWL_STYLE) & SS_CENTERIMAGE) format |= DT_VCENTER | DT_SINGLELINE;
  DrawTextA(dc, Any(w)->text.c_str(), -1, &r, format);
  SelectObject(dc, old);
}

}  // namespace

LRESULT StaticProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  StaticData& d = ControlData<StaticData>(w);
  switch (message) {
    case WM_NCCREATE: {
      // A bitmap or icon static whose name is a resource id loads and keeps that image. Returning
      // TRUE skips DefWindowProcA, so the id is never taken as window text.
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs != nullptr && cs->lpszName != nullptr && IS_INTRESOURCE(cs->lpszName) &&
          (static_cast<DWORD>(cs->style) & SS_TYPEMASK) == SS_BITMAP) {
        d.ownBitmap.Reset(LoadBitmapA(cs->hInstance, cs->lpszName));
        d.bitmap = d.ownBitmap.Get();
        return TRUE;
      }
      if (cs != nullptr && cs->lpszName != nullptr && IS_INTRESOURCE(cs->lpszName) &&
          (static_cast<DWORD>(cs->style) & SS_TYPEMASK) == SS_ICON) {
        d.ownIcon.Reset(LoadIconA(cs->hInstance, cs->lpszName));
        d.icon = d.ownIcon.Get();
        return TRUE;
      }
      return DefWindowProcA(w, message, wParam, lParam);
    }
    case WM_CREATE:
      // Sizing waits for WM_CREATE, after WM_NCCREATE has loaded the bitmap.
      if (Type(w) == SS_BITMAP) FitToBitmap(w, d.bitmap);
      return 0;
    case STM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP && wParam != IMAGE_ICON) return 0;
      // An icon request is passed on to STM_SETICON, which returns the earlier icon.
      if (wParam == IMAGE_ICON) return SendMessageA(w, STM_SETICON, static_cast<WPARAM>(lParam), 0);
      // The bitmap the control loaded itself goes with it; one given earlier
      // goes back to whoever gave it.
      HBITMAP previous = d.ownBitmap ? nullptr : d.bitmap;
      d.ownBitmap.Reset();
      d.bitmap = reinterpret_cast<HBITMAP>(lParam);
      FitToBitmap(w, d.bitmap);
      Repaint(w);
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETIMAGE:
      return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(d.icon) : reinterpret_cast<LRESULT>(d.bitmap);
    case STM_SETICON: {
      // The icon the control loaded itself goes with it; one given earlier
      // goes back to whoever gave it.
      HICON previous = d.ownIcon ? nullptr : d.icon;
      d.ownIcon.Reset();
      // Unlike a new bitmap, a new icon does not resize the control.
      d.icon = reinterpret_cast<HICON>(wParam);
      Repaint(w);
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(d.icon);
    case WM_NCHITTEST:
      // Without SS_NOTIFY the static reports itself as transparent to hit tests, so presses reach
      // the window beneath it.
      if ((GetWindowLongPtrA(w, GWL_STYLE) & SS_NOTIFY) == 0) return HTTRANSPARENT;
      return DefWindowProcA(w, message, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (GetWindowLongPtrA(w, GWL_STYLE) & SS_NOTIFY) NotifyParent(w, STN_CLICKED);
      return 0;
    case WM_SETTEXT: {
      // The default handler stores the text first, so the repaint draws the new string.
      const LRESULT r = DefWindowProcA(w, message, wParam, lParam);
      Repaint(w);
      return r;
    }
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      // Messages not handled above get the shared control handling first, with this control's font
      // and painter. Only when it has no answer do they reach DefWindowProcA.
      if (auto answer = CommonControlMessage(w, message, wParam, lParam, d.font, Paint)) return *answer;
      return DefWindowProcA(w, message, wParam, lParam);
  }
}

}  // namespace vexmira::ui
