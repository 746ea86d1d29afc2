#pragma once
// Windows: creation and destruction, the tree, position and size, styles,
// text, visibility, enabling, shapes and the per-window values.
//
// Every call here belongs on the thread that owns the window (the one that
// created it), except IsWindow, which any thread may ask.

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/ui_handles.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_styles.h"

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// WM_CREATE and WM_NCCREATE point lParam at this.
struct CREATESTRUCTA {
  void* lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCTA*;

// WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED point lParam at this.
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

// A child (WS_CHILD) needs a parent and takes `menu` as its id; any other
// window is top-level and `parent`, when given, becomes its owner (the root
// of that window). Null, with the reason in GetLastError, when the class is
// unknown, the parent is not a window, or WM_NCCREATE / WM_CREATE refuse.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
inline HWND CreateWindowA(const char* className, const char* windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// Destroys the window, its children and the windows it owns (WM_DESTROY
// parent first, WM_NCDESTROY children first). The handle is dead afterwards.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND window);
// Screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
// Client coordinates: (0, 0) to the client area's width and height.
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Converts points from one window's client coordinates to another's (null:
// the screen). Returns the offset, x in the low word and y in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

HWND GetParent(HWND window);  // the parent of a child, the owner of a top-level window
HWND SetParent(HWND window, HWND parent);
HWND GetWindow(HWND window, UINT relation);
HWND GetAncestor(HWND window, UINT flags);
HWND GetTopWindow(HWND window);
BOOL IsChild(HWND parent, HWND window);
HWND GetDesktopWindow();
// The first top-level window with the class and title (either may be null).
HWND FindWindowA(const char* className, const char* windowName);
// The deepest visible, enabled window at the screen point, or null.
HWND WindowFromPoint(POINT point);
// The child of `parent` (or the parent itself) under the client point.
HWND ChildWindowFromPoint(HWND parent, POINT point);

LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
inline LONG GetWindowLongA(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrA(window, index)); }
inline LONG SetWindowLongA(HWND window, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}
inline LONG_PTR GetWindowLongPtr(HWND w, int i) { return GetWindowLongPtrA(w, i); }
inline LONG_PTR SetWindowLongPtr(HWND w, int i, LONG_PTR v) { return SetWindowLongPtrA(w, i, v); }
inline LONG GetWindowLong(HWND w, int i) { return GetWindowLongA(w, i); }
inline LONG SetWindowLong(HWND w, int i, LONG v) { return SetWindowLongA(w, i, v); }

BOOL SetWindowTextA(HWND window, const char* text);
int GetWindowTextA(HWND window, char* buffer, int size);
int GetWindowTextLengthA(HWND window);
inline BOOL SetWindowText(HWND w, const char* t) { return SetWindowTextA(w, t); }
inline int GetWindowText(HWND w, char* b, int s) { return GetWindowTextA(w, b, s); }
inline int GetWindowTextLength(HWND w) { return GetWindowTextLengthA(w); }

// Gives the window a shape (window coordinates). The window owns the region
// from then on and deletes it when replaced or when the window goes; null
// gives back the full rectangle. Drawing, hit-testing and the presenter's
// shape follow it.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's shape into `region`; ERROR when it has none.
int GetWindowRgn(HWND window, HRGN region);

BOOL SetPropA(HWND window, const char* name, void* data);
void* GetPropA(HWND window, const char* name);
void* RemovePropA(HWND window, const char* name);

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT CallWindowProc(WNDPROC p, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return CallWindowProcA(p, w, m, wp, lp);
}
inline LRESULT DefWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// Activation: the active top-level window of this thread and the one the
// user works with.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);

BOOL SetWindowIcon(HWND window, HICON icon, BOOL big);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFULLSCREEN = 16;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CXDRAG = 68;
inline constexpr int SM_CYDRAG = 69;
inline constexpr int SM_CMONITORS = 80;
// Sizes of the screen (the presenter's) and of the window layer's parts.
int GetSystemMetrics(int index);
