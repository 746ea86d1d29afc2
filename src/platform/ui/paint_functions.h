#pragma once
// Painting: update areas, WM_PAINT, and device contexts for windows.
//
// Every top-level window draws into a surface of its own size; children
// draw into their top-level window's surface through contexts clipped to
// what of them can show. What was drawn reaches the presenter when the
// thread next waits for messages (or at once with UpdateWindow).
//
// Paint order: a window paints before its children, and WM_ERASEBKGND
// (sent from BeginPaint when the area was invalidated with erasing) comes
// before the painting. The erase handler's changes to the context (clip,
// objects) are undone before BeginPaint returns.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/ui_handles.h"

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;  // TRUE when the background still needs erasing
  RECT rcPaint{};
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32] = {};
};

// Null rectangle: the whole client area; null window: every window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
// Paints the window now if it has anything to paint, and shows the result.
BOOL UpdateWindow(HWND window);

HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A context for the client area (null window: the screen).
HDC GetDC(HWND window);
// A context for the whole window, frame included.
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

namespace vexmira::ui {

// What a top-level window (or the screen) shows, for tests and tools.
// `pixels` gets width x height values 0xAARRGGBB, rows from the top.
bool ReadWindowPixels(HWND window, std::vector<std::uint32_t>& pixels, int& width, int& height);
// The colour 0x00BBGGRR of one pixel of a window, client coordinates.
COLORREF WindowPixel(HWND window, int x, int y);
bool SaveWindowPng(HWND window, const std::string& path);
// The whole screen as the presenter shows it.
bool SaveScreenPng(const std::string& path);
// Paints everything pending and shows it (what a test calls before reading pixels).
void FlushPainting();

}  // namespace vexmira::ui
